#include "text_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "text_encoding.h"
#include "user_folders.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
// As many links as the kernel itself follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameAttempts = 100;

FileStamp StampFrom(const struct stat &info) {
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

FileStamp StampOfOpen(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 ? StampFrom(info) : FileStamp{};
}

// A UTF-16 byte-order mark, as an editor saving "Unicode" on Windows writes
// it, makes the file UTF-16; anything else is taken as UTF-8.
bool IsUtf16(std::string_view bytes) {
  return bytes.starts_with(kUtf16LittleEndianMark) || bytes.starts_with(kUtf16BigEndianMark);
}

std::string Utf8Contents(std::string contents) {
  std::string_view bytes = contents;
  if (!IsUtf16(bytes)) return contents;
  return Utf16ToUtf8(bytes.substr(2), bytes.starts_with(kUtf16BigEndianMark));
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

[[noreturn]] void ThrowFileError(std::string_view action, const fs::path &path, std::string_view reason) {
  throw std::runtime_error("Unable to " + std::string(action) + " file \"" + path.string() + "\": " +
                           std::string(reason));
}

[[noreturn]] void ThrowFileError(std::string_view action, const fs::path &path, int error) {
  ThrowFileError(action, path, std::strerror(error));
}

// Why a save leaves `file`, met at the end of `path`'s links, as it is.
[[noreturn]] void Refuse(const fs::path &path, const fs::path &file, std::string_view what) {
  if (file == path) ThrowFileError("write", path, what);
  ThrowFileError("write", path, "it links to \"" + file.string() + "\": " + std::string(what));
}

// A save's temporary file beside `target` is named this with a number added.
std::string TemporaryPrefix(const fs::path &target) { return "." + target.filename().string() + "."; }

bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Creates a file of its own beside `target` under a name no other file has;
// returns the descriptor, or -1 with errno set.
int CreateFileBeside(const fs::path &target, mode_t mode, fs::path &name) {
  std::random_device random;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    name = target;
    name.replace_filename(TemporaryPrefix(target) + std::to_string(random()));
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

// FNV-1a: tells a whole file from a cut-off one, with no adversary to fool.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3u;
  return hash;
}

bool ReadFrom(int fd, std::string &contents) {
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    contents.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// The copy of a file's old contents that an in-place save keeps while it
// writes: in the user's state folder, named after the file's path, with the
// new contents' length and checksum, so that a start after a crash tells
// whether the write was finished. Its first line holds the new length and
// checksum, the old ones, the file's inode and the length of the path; the
// path and the old contents follow.
struct InPlaceCopy {
  std::size_t NewSize = 0;
  std::uint64_t NewSum = 0;
  std::size_t OldSize = 0;
  std::uint64_t OldSum = 0;
  // The file's inode: a file replaced anew since is another one.
  unsigned long long Inode = 0;
  std::string Path;
  std::string Old;
};

// The first line of a copy: six numbers, at most this long.
constexpr std::size_t kCopyHeadLimit = 128;

std::string CopyText(const InPlaceCopy &copy) {
  char head[kCopyHeadLimit];
  std::snprintf(head, sizeof head, "%zu %016llx %zu %016llx %llu %zu\n", copy.NewSize,
                static_cast<unsigned long long>(copy.NewSum), copy.OldSize,
                static_cast<unsigned long long>(copy.OldSum), copy.Inode, copy.Path.size());
  return head + copy.Path + copy.Old;
}

// Beyond the length of any file, so that a copy's length adds up without overflow.
constexpr std::size_t kCopyOldLimit = std::numeric_limits<std::size_t>::max() / 2;
constexpr std::string_view kNotACopy = "not a whole copy of a file's contents";

// The numbers of the first line of a copy, and the copy's whole length.
bool ParseCopyHead(const std::string &text, InPlaceCopy &copy, std::size_t &pathSize, std::size_t &length) {
  unsigned long long newSum = 0, oldSum = 0;
  int headSize = 0;
  if (std::sscanf(text.c_str(), "%zu %16llx %zu %16llx %llu %zu\n%n", &copy.NewSize, &newSum, &copy.OldSize,
                  &oldSum, &copy.Inode, &pathSize, &headSize) != 6 ||
      headSize == 0 || pathSize > PATH_MAX || copy.OldSize > kCopyOldLimit)
    return false;
  copy.NewSum = newSum;
  copy.OldSum = oldSum;
  length = static_cast<std::size_t>(headSize) + pathSize + copy.OldSize;
  return true;
}

// False for anything but a whole copy.
bool ParseCopy(const std::string &text, InPlaceCopy &copy) {
  std::size_t pathSize = 0, length = 0;
  if (!ParseCopyHead(text, copy, pathSize, length) || text.size() != length) return false;
  const std::string_view rest = std::string_view(text).substr(length - pathSize - copy.OldSize);
  copy.Path = rest.substr(0, pathSize);
  copy.Old = rest.substr(pathSize);
  return Checksum(copy.Old) == copy.OldSum;
}

// Reads the copy `name` no further than the length its first line gives. A
// save makes its copy anew each time, so a link, a file of another user or
// anything but a whole copy is none of the program's: `Reason` says what it
// is instead. Missing: there is no copy.
FileRead ReadCopy(const std::string &name, InPlaceCopy &copy) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) return {false, errno == ENOENT, std::strerror(errno)};
  if (S_ISLNK(info.st_mode)) return {false, false, "a link"};
  if (info.st_uid != ::geteuid()) return {false, false, "a file of another user"};
  std::string text;
  FileRead read = ReadRegularFile(name, kCopyHeadLimit, text);
  std::size_t pathSize = 0, length = 0;
  if (read.Read && read.Longer && ParseCopyHead(text, copy, pathSize, length))
    read = ReadRegularFile(name, length, text);
  if (read.Read && (read.Longer || !ParseCopy(text, copy))) return {false, false, std::string(kNotACopy)};
  return read;
}

// Writes the copy whole and synced before the first byte of the file is
// written over; returns its name, or "" where it cannot be kept, as for a user
// without a home folder, and the save goes on without it.
std::string KeepInPlaceCopy(int fd, const fs::path &target, std::string_view old, std::string_view contents) {
  const std::string name = InPlaceCopyName(target);
  if (name.empty()) return "";
  try {
    MakeUserFolder(fs::path(name).parent_path());
  } catch (const std::runtime_error &) {
    return "";
  }
  const InPlaceCopy copy{contents.size(), Checksum(contents), old.size(), Checksum(old),
                         static_cast<unsigned long long>(StampOfOpen(fd).Inode), fs::absolute(target).string(),
                         std::string(old)};
  fs::path temporary;
  int copyFd = CreateFileBeside(name, 0600, temporary);
  if (copyFd < 0) return "";
  if (WriteContents(copyFd, CopyText(copy)) != 0 || ::rename(temporary.c_str(), name.c_str()) != 0 ||
      SyncDirectoryOf(name) != 0) {
    ::unlink(temporary.c_str());
    return "";
  }
  return name;
}

// Where the directory takes no new file but the file itself may be written,
// the only way left to save is over the old contents. The room the new
// contents need is taken before their first byte is written, so that a full
// disk fails with the old file whole; a copy of the old contents is kept
// meanwhile, so that a crash midway loses nothing (PutBackCutOffSave).
// Returns false, leaving the file as it is, when it no longer has the stamp
// `expected`.
bool OverwriteInPlace(const fs::path &target, std::string_view contents, const FileStamp *expected) {
  // Opened for reading too: the old contents are copied, and where the file
  // system cannot reserve room itself, the reservation reads the file to
  // leave its bytes as they are.
  int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) ThrowFileError("create", target, errno);
  if (expected && !(StampOfOpen(fd) == *expected)) {
    ::close(fd);
    return false;
  }
  std::string old;
  if (!ReadFrom(fd, old)) {
    int error = errno;
    ::close(fd);
    ThrowFileError("write", target, error);
  }
  // Before the reservation, which may lengthen the file already.
  const std::string copy = KeepInPlaceCopy(fd, target, old, contents);
  int error = contents.empty() ? 0 : ::posix_fallocate(fd, 0, static_cast<off_t>(contents.size()));
  if (error != 0)
    ::close(fd);
  else
    error = WriteContents(fd, contents);
  if (error != 0) {
    if (!copy.empty()) PutBackCutOffSave(target);
    ThrowFileError("write", target, error);
  }
  if (!copy.empty()) ::unlink(copy.c_str());
  return true;
}

bool DirectoryRefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

std::string InPlaceCopyName(const std::string &file) {
  const std::string folder = UserStateFolder();
  if (folder.empty()) return "";
  char name[32];
  std::snprintf(name, sizeof name, "in-place-%016llx",
                static_cast<unsigned long long>(Checksum(fs::absolute(file).string())));
  return folder + "/" + name;
}

TextRead ReadTextLines(const std::string &path, std::vector<std::string> &lines) {
  lines.clear();
  std::string contents;
  TextRead result{ReadRegularFile(path, kWholeFile, contents)};
  if (!result.Read) return result;
  result.Utf16 = IsUtf16(contents);
  lines = TextLines(std::move(contents));
  return result;
}

std::vector<std::string> TextLines(std::string contents) { return SplitLines(Utf8Contents(std::move(contents))); }

bool IsUtf16Text(std::string_view contents) { return IsUtf16(contents); }

bool LoadTextLines(const std::string &path, std::vector<std::string> &lines) {
  return ReadTextLines(path, lines).Read;
}

namespace {

// Saves as SaveTextLines does; with `expected`, only while the file still has
// that stamp just before it is replaced. Returns whether it was replaced.
bool Save(const std::string &path, const std::vector<std::string> &lines, const FileStamp *expected) {
  const std::string contents = JoinLines(lines);
  const fs::path target = ReplaceableFile(path);
  struct stat old;
  const bool replaces = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t mode = replaces ? old.st_mode & 07777 : 0666;

  fs::path temporary;
  int fd = CreateFileBeside(target, mode, temporary);
  if (fd < 0) {
    if (!replaces || !DirectoryRefusesNewFiles(errno)) ThrowFileError("create", target, errno);
    return OverwriteInPlace(target, contents, expected);
  }
  // The umask may have taken bits from the old file's permissions; a file
  // system without permissions refuses, and the save goes on regardless.
  if (replaces) (void)::fchmod(fd, mode);
  int error = WriteContents(fd, contents);
  if (error == 0 && expected && !(StampOf(target.string()) == *expected)) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    ThrowFileError("write", target, error);
  }
  if (int sync_error = SyncDirectoryOf(target)) ThrowFileError("write", target, sync_error);
  return true;
}

}  // namespace

void SaveTextLines(const std::string &path, const std::vector<std::string> &lines) { Save(path, lines, nullptr); }

bool SaveTextLinesOver(const std::string &path, const std::vector<std::string> &lines, const FileStamp &stamp) {
  return Save(path, lines, &stamp);
}

FileStamp StampOf(const std::string &path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? StampFrom(info) : FileStamp{};
}

PutBack PutBackCutOffSave(const std::string &path) {
  std::string file;
  try {
    file = ReplaceableFile(path);
  } catch (const std::runtime_error &) {
    return {};
  }
  const std::string name = InPlaceCopyName(file);
  if (name.empty()) return {};
  RemoveSaveLeftovers(name);
  InPlaceCopy copy;
  const FileRead read = ReadCopy(name, copy);
  if (read.Missing) return {};
  if (!read.Read) return {PutBack::CopyUnread, name, read.Reason};
  if (copy.Path != fs::absolute(file).string()) return {};
  // A file that cannot be written now keeps its copy for a start that can.
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {PutBack::NotPutBack, name, std::strerror(errno)};
  std::string now;
  if (!ReadFrom(fd, now)) {
    const int error = errno;
    ::close(fd);
    return {PutBack::NotPutBack, name, std::strerror(error)};
  }
  const bool whole = (now.size() == copy.NewSize && Checksum(now) == copy.NewSum) ||
                     (now.size() == copy.OldSize && Checksum(now) == copy.OldSum);
  // A file replaced anew since is another one.
  if (whole || StampOfOpen(fd).Inode != copy.Inode) {
    ::close(fd);
    ::unlink(name.c_str());
    return {};
  }
  if (const int error = WriteContents(fd, copy.Old)) return {PutBack::NotPutBack, name, std::strerror(error)};
  ::unlink(name.c_str());
  return {PutBack::Done, name, ""};
}

// A save replaces the file a link points to, not the link, so a data file
// that the user keeps elsewhere and links beside the program stays linked.
// Links and files of another user are not followed: whoever may put a link
// beside a program that root or another user runs would otherwise choose
// what that save overwrites.
std::string ReplaceableFile(const std::string &path) {
  fs::path file = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info;
    if (::lstat(file.c_str(), &info) != 0) {
      // Nothing there yet: the save makes it, or says why it cannot.
      if (errno == ENOENT || errno == ENOTDIR) return file;
      ThrowFileError("create", file, errno);
    }
    const bool own = info.st_uid == ::geteuid();
    if (S_ISLNK(info.st_mode)) {
      if (!own) Refuse(path, file, "a link of another user");
      std::error_code error;
      fs::path target = fs::read_symlink(file, error);
      if (error) ThrowFileError("create", file, error.value());
      file = file.parent_path() / target;
      continue;
    }
    if (S_ISDIR(info.st_mode)) Refuse(path, file, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode)) Refuse(path, file, kNotRegularFile);
    if (file != fs::path(path) && !own) Refuse(path, file, "a file of another user");
    return file;
  }
  ThrowFileError("create", path, ELOOP);
}

void RemoveSaveLeftovers(const std::string &file) {
  const fs::path target = file;
  const std::string prefix = TemporaryPrefix(target);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code error;
  for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename();
    if (!name.starts_with(prefix) || !IsNumber(std::string_view(name).substr(prefix.size()))) continue;
    struct stat info;
    if (::lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlink(entry.path().c_str());
  }
}
