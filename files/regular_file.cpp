#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

FileRead Failure(int error) {
  FileRead failure;
  failure.Missing = error == ENOENT || error == ENOTDIR;
  failure.Reason = std::strerror(error);
  return failure;
}

// Why what the path shows is not read; empty for a regular file.
std::string NotRegular(const struct stat &info) {
  if (S_ISREG(info.st_mode)) return "";
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (S_ISLNK(info.st_mode)) return "a link";
  return std::string(kNotRegularFile);
}

FileRead NotRead(std::string reason) {
  FileRead notRead;
  notRead.Reason = std::move(reason);
  return notRead;
}

// Reads on from where `fd` stands, up to `limit` bytes; `Longer` when more
// follow, found by asking for one byte beyond the limit, so that a file that
// grew since it was looked at is cut where asked too.
FileRead ReadOn(int fd, std::size_t limit, std::string &contents) {
  FileRead result;
  result.Read = true;
  char buffer[65536];
  for (;;) {
    const std::size_t wanted = limit - contents.size();
    const ssize_t n = ::read(fd, buffer, wanted < sizeof buffer ? wanted + 1 : sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure(errno);
    }
    const auto got = static_cast<std::size_t>(n);
    contents.append(buffer, std::min(got, wanted));
    if (got > wanted) {
      result.Longer = true;
      break;
    }
  }
  return result;
}

FileRead ReadOpened(int fd, std::size_t limit, std::string &contents, FileEnd end) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return Failure(errno);
  if (std::string reason = NotRegular(info); !reason.empty()) return NotRead(reason);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  std::uint64_t skipped = 0;
  if (end == FileEnd::End && size > limit) {
    skipped = size - limit;
    if (::lseek(fd, static_cast<off_t>(skipped), SEEK_SET) < 0) return Failure(errno);
  }
  contents.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size - skipped, limit)));
  FileRead result = ReadOn(fd, limit, contents);
  result.Longer = result.Longer || skipped > 0;
  result.Size = size;
  return result;
}

}  // namespace

FileRead ReadRegularFile(const std::string &path, std::size_t limit, std::string &contents, FileEnd end,
                         Links links) {
  contents.clear();
  struct stat info;
  if ((links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0)
    return Failure(errno);
  if (std::string reason = NotRegular(info); !reason.empty()) return NotRead(reason);
  // O_NONBLOCK: a FIFO put at the path since it was looked at does not stall
  // the open; O_NOFOLLOW, nor does a link put there.
  const int noLink = links == Links::Refuse ? O_NOFOLLOW : 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noLink);
  if (fd < 0) return Failure(errno);
  FileRead result = ReadOpened(fd, limit, contents, end);
  ::close(fd);
  if (!result.Read) contents.clear();
  return result;
}
