#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// Reading a file that may be anything: only a regular file is read, and only
// as far as the reader asks, so that a FIFO, a device such as /dev/zero or a
// file grown huge never holds up or fills the program that reads it.

inline constexpr std::string_view kNotRegularFile = "Not a regular file";

// No bound: the file is read whole, however long.
inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// What reading a file found: its bytes were read, or nothing is there (nor
// the folder it would lie in), or it is there and `Reason` says why it was
// not read. `Longer`: the file holds more than was asked for, and only its
// first bytes were read.
struct FileRead {
  bool Read = false;
  bool Missing = false;
  std::string Reason;
  bool Longer = false;
};

// Reads the first `limit` bytes of the file at `path` (through its links)
// into `contents`, all of it when it is shorter, when it is a regular file;
// a FIFO, a device or a folder is neither read nor waited for. `contents`
// is emptied when nothing was read.
FileRead ReadRegularFile(const std::string &path, std::size_t limit, std::string &contents);
