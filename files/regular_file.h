#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Reading a file that anything may have put where a program keeps its own:
// only a regular file is read (a FIFO would stall the reading, a device such
// as /dev/zero never end it), and only as far as the reader asks, so that no
// file, however large, delays a start or fills the memory. A device is never
// opened, as opening some acts (a tape rewinds).

inline constexpr std::string_view kNotRegularFile = "Not a regular file";

// No bound: the file is read whole, however long.
inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// Which end of a longer file is read: its start (the first lines), or its end
// (the newest lines of a file that grows at its end).
enum class FileEnd { Start, End };

// Whether a link at the path is followed to the file it leads to, or only a
// file that is no link is read.
enum class Links { Follow, Refuse };

// What reading a file found: its bytes were read, or nothing is there (nor
// the folder it would lie in), or it is there and `Reason` says why it was
// not read; `Reason` also says, as the system does, why nothing is there.
// `Longer`: the file holds more than was asked for, and only the asked-for
// end of it was read. `Size`: the whole file's length when it was opened.
struct FileRead {
  bool Read = false;
  bool Missing = false;
  std::string Reason;
  bool Longer = false;
  std::uint64_t Size = 0;
};

// Reads at most `limit` bytes of the regular file at `path`, from its start
// or its end, into `contents`; a FIFO, a device or a folder is neither read
// nor waited for. `contents` is emptied when nothing was read.
FileRead ReadRegularFile(const std::string &path, std::size_t limit, std::string &contents,
                         FileEnd end = FileEnd::Start, Links links = Links::Follow);
