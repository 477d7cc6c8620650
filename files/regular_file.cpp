#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

FileRead Failure(int error) {
  const bool missing = error == ENOENT || error == ENOTDIR;
  return {false, missing, missing ? "" : std::strerror(error)};
}

}  // namespace

FileRead ReadRegularFile(const std::string &path, std::size_t limit, std::string &contents) {
  contents.clear();
  // O_NONBLOCK: a FIFO without a writer would hold the open forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Failure(errno);
  FileRead result{true, false, ""};
  struct stat info;
  if (::fstat(fd, &info) != 0)
    result = Failure(errno);
  else if (S_ISDIR(info.st_mode))
    result = Failure(EISDIR);
  else if (!S_ISREG(info.st_mode))
    result = {false, false, std::string(kNotRegularFile)};
  else
    contents.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
  char buffer[65536];
  while (result.Read) {
    // One byte beyond the limit tells a file that holds more.
    const std::size_t wanted = limit - contents.size();
    const ssize_t n = ::read(fd, buffer, wanted < sizeof buffer ? wanted + 1 : sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) result = Failure(errno);
      continue;
    }
    const auto got = static_cast<std::size_t>(n);
    contents.append(buffer, std::min(got, wanted));
    if (got > wanted) {
      result.Longer = true;
      break;
    }
  }
  ::close(fd);
  if (!result.Read) contents.clear();
  return result;
}
