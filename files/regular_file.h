#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reading a file that anything may have put where a program keeps its own: only a regular
// file is read (a FIFO would stall the reading, a device such as /dev/zero never end it), and
// only as much of it as such a file holds, so that no file, however large, delays a start or
// fills the memory. A device is never opened, as opening some acts (a tape rewinds).

// Which end of a longer file is read: its start (the first lines), or its end (the newest
// lines of a file that grows at its end).
enum class FileEnd { Start, End };

// Whether a link at the path is followed to the file it leads to, or only a file that is no
// link is read.
enum class Links { Follow, Refuse };

struct RegularFileRead {
  bool Read = false;       // Bytes holds the file, or the part of it `limit` allows
  bool Missing = false;    // nothing is there, nor the folder it would lie in
  std::string Reason;      // why it was not read, as the system says it
  std::string Bytes;
  std::uint64_t Size = 0;  // the whole file's length, more than Bytes holds when it was cut
};

// At most `limit` bytes of the regular file at `path`, from its start or its end.
RegularFileRead ReadRegularFile(const std::string &path, std::size_t limit, FileEnd end = FileEnd::Start,
                                Links links = Links::Follow);
