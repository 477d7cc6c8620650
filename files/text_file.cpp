#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "text_encoding.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameAttempts = 100;

bool ReadWholeFile(const std::string &path, std::string &contents) {
  // O_NONBLOCK keeps a FIFO at the path from stalling the open; only a
  // regular file is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      ok = errno == EINTR;
      continue;
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// A UTF-16 byte-order mark, as an editor saving "Unicode" on Windows writes
// it, makes the file UTF-16; anything else is taken as UTF-8.
std::string Utf8Contents(std::string contents) {
  std::string_view bytes = contents;
  if (bytes.starts_with(kUtf16LittleEndianMark)) return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with(kUtf16BigEndianMark)) return Utf16ToUtf8(bytes.substr(2), true);
  return contents;
}

std::vector<std::string> SplitLines(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::vector<std::string> lines;
  // Counted first, so that a file of a million lines is not moved around as
  // the vector grows.
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                         std::count(text.begin(), text.end(), '\r')) + 1);
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    lines.emplace_back(text.substr(0, end));
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    text.remove_prefix(next);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string> &lines) {
  std::string contents;
  for (const std::string &line : lines) {
    contents += line;
    contents += '\n';
  }
  return contents;
}

[[noreturn]] void ThrowFileError(std::string_view action, const fs::path &path, int error) {
  throw std::runtime_error("Unable to " + std::string(action) + " file \"" + path.string() +
                           "\": " + std::strerror(error));
}

// A save replaces the file a link points to, not the link, so a data file
// that the user keeps elsewhere and links beside the program stays linked.
fs::path FollowLinks(fs::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    fs::path target = fs::read_symlink(path, error);
    if (error) ThrowFileError("create", path, error.value());
    path = path.parent_path() / target;
  }
  ThrowFileError("create", path, ELOOP);
}

// Creates a file of its own beside `target` under a name no other file has;
// returns the descriptor, or -1 with errno set.
int CreateFileBeside(const fs::path &target, mode_t mode, fs::path &name) {
  std::random_device random;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = target;
    name.replace_filename("." + target.filename().string() + "." + std::to_string(random()));
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes `contents` from the start of the file, cuts what an older and
// longer contents left behind, syncs and closes. Returns 0 or the errno.
int WriteContents(int fd, std::string_view contents) {
  int error = 0;
  if (!WriteAll(fd, contents) || ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0 ||
      ::fsync(fd) != 0)
    error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Makes the rename itself survive a crash. Some file systems cannot sync a
// directory (EINVAL); the new file is in place all the same.
int SyncDirectoryOf(const fs::path &file) {
  fs::path directory = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

// Where the directory takes no new file but the file itself may be written,
// the only way left to save is over the old contents.
void OverwriteInPlace(const fs::path &target, std::string_view contents) {
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) ThrowFileError("create", target, errno);
  if (int error = WriteContents(fd, contents)) ThrowFileError("write", target, error);
}

bool DirectoryRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

bool LoadTextLines(const std::string &path, std::vector<std::string> &lines) {
  lines.clear();
  std::string contents;
  if (!ReadWholeFile(path, contents)) return false;
  lines = SplitLines(Utf8Contents(std::move(contents)));
  return true;
}

void SaveTextLines(const std::string &path, const std::vector<std::string> &lines) {
  const std::string contents = JoinLines(lines);
  const fs::path target = FollowLinks(path);
  struct stat old;
  const bool replaces = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t mode = replaces ? old.st_mode & 07777 : 0666;

  fs::path temporary;
  int fd = CreateFileBeside(target, mode, temporary);
  if (fd < 0) {
    if (!replaces || !DirectoryRefusesNewFiles(errno)) ThrowFileError("create", target, errno);
    OverwriteInPlace(target, contents);
    return;
  }
  // The umask may have taken bits from the old file's permissions; a file
  // system without permissions refuses, and the save goes on regardless.
  if (replaces) (void)::fchmod(fd, mode);
  int error = WriteContents(fd, contents);
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    ThrowFileError("write", target, error);
  }
  if (int sync_error = SyncDirectoryOf(target)) ThrowFileError("write", target, sync_error);
}
