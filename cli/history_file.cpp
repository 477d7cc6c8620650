#include "history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "folder_lock.h"
#include "io.h"
#include "regular_file.h"
#include "text_encoding.h"
#include "text_file.h"
#include "user_folders.h"

namespace {

// The newest kHistoryLimit lines.
void KeepNewest(std::vector<std::string> &lines) {
  if (lines.size() > kHistoryLimit)
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
}

// How long a line waits for another session's rewrite before it goes to the end of the file
// without the lock: no longer than a key press is felt to take.
constexpr std::chrono::milliseconds kLockWait{50};
constexpr int kRewriteAttempts = 4;

[[noreturn]] void ThrowFileError(std::string_view action, const std::string &path, std::string_view reason) {
  throw std::runtime_error("Unable to " + std::string(action) + " file \"" + path + "\": " + std::string(reason));
}

[[noreturn]] void ThrowFileError(const std::string &path, int error) {
  ThrowFileError("write", path, std::strerror(error));
}

// Throws, saying why, unless the path holds a regular file of the history's own, or nothing:
// a save would write over whatever a link there leads to.
void RefuseOtherFile(const std::string &path) {
  const std::string file = ReplaceableFile(path);
  if (file != path)
    ThrowFileError("write", path, "it links to \"" + file + "\", and the history is never written through a link");
}

// The lines of the file, as far as its last kHistoryFileBound bytes hold them. Throws,
// naming the file and why, when something is there that is no file of the history's own or
// cannot be read.
struct StoredLines {
  std::vector<std::string> Lines;
  bool Utf16 = false;
  bool Oversized = false;  // the file holds more than was read
};

StoredLines ReadNewest(const std::string &path) {
  RefuseOtherFile(path);
  std::string bytes;
  FileRead read = ReadRegularFile(path, kHistoryFileBound, bytes, FileEnd::End, Links::Refuse);
  if (read.Missing) return {};
  if (!read.Read) ThrowFileError("read", path, read.Reason);
  StoredLines stored;
  stored.Oversized = read.Longer;
  if (stored.Oversized) {
    // A UTF-16 file keeps its byte-order mark and whole characters.
    std::string start;
    if (ReadRegularFile(path, 2, start, FileEnd::Start, Links::Refuse).Read && IsUtf16Text(start)) {
      if ((read.Size - bytes.size()) % 2 != 0) bytes.erase(0, 1);
      bytes.insert(0, start);
    }
  }
  stored.Utf16 = IsUtf16Text(bytes);
  stored.Lines = TextLines(std::move(bytes));
  // The first line read of a longer file is the end of a line.
  if (stored.Oversized && !stored.Lines.empty()) stored.Lines.erase(stored.Lines.begin());
  return stored;
}

// The history file opened to add lines at its end, made when it is not there. Only a
// regular file, and never through a link: a FIFO or a device at the path is never written
// to, nor whatever a link put there since the file was looked at leads to.
class AppendFile {
public:
  explicit AppendFile(const std::string &path)
      : fd_(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW,
                   0600)) {
    if (fd_ < 0) ThrowFileError(path, errno);
    struct stat info;
    if (::fstat(fd_, &info) != 0) ThrowFileError(path, errno);
    if (!S_ISREG(info.st_mode)) ThrowFileError(path, EINVAL);
    size_ = info.st_size;
  }
  ~AppendFile() { ::close(fd_); }
  AppendFile(const AppendFile &) = delete;
  AppendFile &operator=(const AppendFile &) = delete;

  // The file's last line, and whether a line end follows it; read from the last kEndRead
  // bytes alone, as a longer line is none that a session wrote.
  bool ReadLastLine(std::string &line, bool &ended) const {
    char end[kEndRead];
    off_t from = size_ > static_cast<off_t>(kEndRead) ? size_ - static_cast<off_t>(kEndRead) : 0;
    ssize_t n = ::pread(fd_, end, static_cast<std::size_t>(size_ - from), from);
    if (n < 0) return false;
    std::string_view tail(end, static_cast<std::size_t>(n));
    ended = tail.empty() || tail.back() == '\n' || tail.back() == '\r';
    // One line end, as the file is read: the empty lines before it count.
    tail.remove_suffix(tail.ends_with("\r\n") ? 2 : ended && !tail.empty() ? 1 : 0);
    std::size_t start = tail.find_last_of("\r\n");
    if (start != std::string_view::npos)
      line.assign(tail.substr(start + 1));
    else
      line.assign(from == 0 ? tail : "");
    return true;
  }

  bool Write(std::string_view data) const {
    while (!data.empty()) {
      ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

private:
  static constexpr std::size_t kEndRead = 1024;
  int fd_;
  off_t size_ = 0;
};

// Waits until what was written to `path` is on the disk; a failure here loses nothing that
// is not lost anyway.
void Sync(const std::string &path, int flags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool RecallableLine(std::string_view stored, std::string &line) {
  // No line editor holds a NUL: its lines are C strings.
  if (stored.find('\0') != std::string_view::npos) return false;
  line = ValidUtf8Line(stored);
  return IsValidUtf8(stored) || line.find(kReplacementCharacter) == std::string::npos;
}

HistoryFile::HistoryFile(std::string folder)
    : folder_(std::move(folder)), path_(folder_.empty() ? "" : folder_ + "/" + std::string(kHistoryFileName)) {}

HistoryFile::~HistoryFile() {
  if (!written_) return;
  Sync(path_, O_NOFOLLOW);
  Sync(folder_, O_DIRECTORY);
}

std::vector<std::string> HistoryFile::Load() {
  StoredLines stored;
  if (path_.empty()) {
    Complain(std::string(kNoHomeFolder) + ": the lines of this session are not kept");
    kept_ = false;
  } else {
    // A file that is there but cannot be read is never taken for a missing one and overwritten.
    try {
      stored = ReadNewest(path_);
    } catch (const std::exception &failure) {
      Complain(std::string("history not kept: ") + failure.what());
      kept_ = false;
    }
  }
  utf16_ = stored.Utf16;
  oversized_ = stored.Oversized;
  fileLines_ = stored.Lines.size();
  std::vector<std::string> lines;
  lines.reserve(stored.Lines.size());
  std::string line;
  for (const std::string &text : stored.Lines)
    if (RecallableLine(text, line)) lines.push_back(line);
  KeepNewest(lines);
  return lines;
}

void HistoryFile::Add(std::string_view line) {
  if (!kept_) return;
  pending_.emplace_back(line);
  KeepNewest(pending_);
  try {
    MakeUserFolder(folder_);
    // A session that holds the lock longer, stopped or slow, keeps this one
    // waiting no more than a moment: the line then goes to the end without
    // the lock, which one write to a file opened for appending does whole.
    // Rewriting and cleaning up wait for a line that gets the lock.
    FolderLock lock(folder_, WaitAtMost(kLockWait));
    RefuseOtherFile(path_);
    if (lock.Held()) RemoveSaveLeftovers(path_);
    if (lock.Held() && utf16_) Rewrite();
    // UTF-8 added to a UTF-16 file would not read back: the lines wait.
    if (!utf16_) Append();
    if (lock.Held() && (oversized_ || fileLines_ > kHistoryLimit + kHistoryMargin)) Rewrite();
    failing_ = false;
  } catch (const std::exception &failure) {
    if (!failing_) Complain(std::string("history not saved: ") + failure.what());
    failing_ = true;
  }
}

// The pending lines as one record at the end of the file. A line repeated right after
// itself is kept once.
void HistoryFile::Append() {
  AppendFile file(path_);
  std::string last;
  bool ended = true;
  if (!file.ReadLastLine(last, ended)) ThrowFileError(path_, errno);
  std::string record = ended ? "" : "\n";
  std::size_t added = 0;
  for (const std::string &line : pending_) {
    if (line == last) continue;
    record.append(line).append("\n");
    last = line;
    ++added;
  }
  if (added != 0 && !file.Write(record)) ThrowFileError(path_, errno);
  pending_.clear();
  fileLines_ += added;
  written_ = written_ || added != 0;
}

// The file rewritten as UTF-8 with its newest kHistoryLimit lines, lines of every session
// counted, and replaced whole as the window replaces its files. A line that a session added
// without the lock meanwhile makes it read the file again; one that keeps coming leaves the
// rewrite to a later line.
void HistoryFile::Rewrite() {
  for (int attempt = 0; attempt < kRewriteAttempts; ++attempt) {
    const FileStamp read = StampOf(path_);
    std::vector<std::string> lines = ReadNewest(path_).Lines;
    KeepNewest(lines);
    if (SaveTextLinesOver(path_, lines, read)) {
      fileLines_ = lines.size();
      utf16_ = false;
      oversized_ = false;
      return;
    }
  }
}
