#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

RegularFileRead Failure(int error) {
  RegularFileRead failure;
  failure.Missing = error == ENOENT || error == ENOTDIR;
  failure.Reason = std::strerror(error);
  return failure;
}

// Why what the path shows is not read; empty for a regular file.
std::string NotRegular(const struct stat &info) {
  if (S_ISREG(info.st_mode)) return "";
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (S_ISLNK(info.st_mode)) return "a link";
  return "not a regular file";
}

}  // namespace

RegularFileRead ReadRegularFile(const std::string &path, std::size_t limit, FileEnd end, Links links) {
  struct stat info;
  if ((links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0)
    return Failure(errno);
  RegularFileRead result;
  if (result.Reason = NotRegular(info); !result.Reason.empty()) return result;
  // O_NONBLOCK: a FIFO put at the path since it was looked at does not stall the open.
  const int noLink = links == Links::Refuse ? O_NOFOLLOW : 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noLink);
  if (fd < 0) return Failure(errno);
  if (::fstat(fd, &info) != 0) {
    result = Failure(errno);
  } else if (result.Reason = NotRegular(info); result.Reason.empty()) {
    result.Size = static_cast<std::uint64_t>(info.st_size);
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(result.Size, limit));
    off_t at = end == FileEnd::End ? static_cast<off_t>(result.Size - count) : 0;
    result.Bytes.resize(count);
    // A file that shrinks meanwhile gives what is left.
    std::size_t got = 0;
    int error = 0;
    while (got < count && error == 0) {
      ssize_t n = ::pread(fd, result.Bytes.data() + got, count - got, at + static_cast<off_t>(got));
      if (n == 0) break;
      if (n > 0)
        got += static_cast<std::size_t>(n);
      else if (errno != EINTR)
        error = errno;
    }
    result.Bytes.resize(got);
    result.Read = error == 0;
    if (error != 0) result = Failure(error);
  }
  ::close(fd);
  return result;
}
