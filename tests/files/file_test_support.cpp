/*
 * Helpers for the file tests. They give a scratch folder that is removed with everything in it,
 * byte-exact reads and writes, and environment variables that hold for one scope. They also let a
 * test run code as an unprivileged account when started as root, and stop a save partway through.
 * The privilege helpers act only when the process runs as root; otherwise they return success and
 * change nothing. Dropping privileges cannot be undone, so callers do it in a forked child or
 * death test.
 */
#include "file_test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "text_file.h"

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "zorbel3-files-XXXXXX").string();
  // mkdtemp fills in the X's in place, which is why the pattern is a writable std::string whose
  // result is then taken as the path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
  path_ = pattern;
  // Tests that run as an unprivileged user must reach their files.
  fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code error;
  // Tests make folders read-only, so owner rights are first given back to each one so that
  // remove_all can delete what is inside them. The error_code overloads keep the destructor from
  // throwing.
  for (const fs::directory_entry &entry : fs::recursive_directory_iterator(path_, error))
    if (entry.is_directory(error)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

std::vector<std::string> ScratchDirectory::Entries() const { return EntriesOf(path_); }

std::vector<std::string> EntriesOf(const std::string &directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry &entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  // Sorted so that comparisons with expected lists do not depend on the order the folder lists its
  // entries.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string &path, const std::string &bytes) {
  // Binary mode writes the bytes with no newline translation; a file that cannot be opened is
  // silently left unwritten.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string KindOf(const std::string &path) {
  struct stat info;
  // lstat describes a link itself rather than what it points to.
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  // The mode and size as plain numbers, with the link target added for a symbolic link, so two
  // states can be compared as strings.
  std::string kind = std::to_string(info.st_mode) + " " + std::to_string(info.st_size);
  if (S_ISLNK(info.st_mode)) kind += " -> " + fs::read_symlink(path).string();
  return kind;
}

namespace {

constexpr uid_t kTestUser = 65534;
constexpr gid_t kTestGroup = 65534;

}  // namespace

bool BecomeTestUser() {
  // A process that is not root is taken to be the test user already, so nothing changes.
  if (::geteuid() != 0) return true;
  // Supplementary groups and the group go before the user, because once setuid drops root the
  // process can no longer change them.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kTestGroup) == 0 && ::setuid(kTestUser) == 0;
}

bool PermissionsHold(const ScratchDirectory &dir) {
  std::string probe = dir / "probe";
  WriteBytes(probe, "");
  fs::permissions(probe, fs::perms::none);
  pid_t child = ::fork();
  // The child exits 0 only if it became the test user and was still refused the unreadable probe;
  // the parent keeps its privileges either way.
  if (child == 0) std::_Exit(BecomeTestUser() && ::access(probe.c_str(), R_OK) != 0 ? 0 : 1);
  int status = 0;
  bool hold = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  fs::remove(probe);
  return hold;
}

bool GiveToTestUser(const std::string &path) {
  // Ownership changes only under root; for anyone else the files already belong to the test user,
  // so this reports success.
  return ::geteuid() != 0 || ::chown(path.c_str(), kTestUser, kTestGroup) == 0;
}

void CloseFolder(const std::string &folder) {
  // Removes every write bit, and all of the group's rights, leaving read and search for the owner
  // and others.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
}

bool TakeFromTestUser(const std::string &folder) {
  bool taken = true;
  for (const std::string &name : EntriesOf(folder))
    taken = ::lchown((folder + "/" + name).c_str(), ::geteuid(), ::getegid()) == 0 && taken;
  return taken;
}

std::string Literally(const std::string &text) {
  std::string pattern;
  for (char c : text) {
    // Each regex metacharacter gets a backslash, so gtest's regex matches the text character for
    // character.
    if (std::strchr("[].^$*+?(){}|\\", c)) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

ScopedEnvironment::ScopedEnvironment(const char *name, const char *value) : name_(name) {
  // The old value is copied into old_, since the pointer from getenv may not stay valid once
  // setenv runs.
  const char *old = std::getenv(name);
  wasSet_ = old != nullptr;
  if (old) old_ = old;
  // A null value unsets the variable for the scope, and the destructor puts back either the old
  // value or the unset state.
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (wasSet_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

bool CrashInPlaceSave(const std::string &file, const std::vector<std::string> &lines, const std::string &stateFolder,
                      int delayUs) {
  // A copy that an earlier crash left would be taken for this save's.
  fs::remove_all(stateFolder + "/zorbel3");
  // The save has begun to write over the file once its first bytes change.
  std::string before(64, '\0'), now(64, '\0');
  // `head` keeps how many bytes the first read got, so a file that grows from empty or shrinks
  // also counts as changed.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  const ssize_t head = ::pread(fd, before.data(), before.size(), 0);
  pid_t saver = ::fork();
  if (saver == 0) {
    try {
      // Setting XDG_STATE_HOME points the save's state copy into stateFolder. Errors are swallowed
      // so the child always reaches _Exit.
      if (::setenv("XDG_STATE_HOME", stateFolder.c_str(), 1) == 0 && BecomeTestUser()) SaveTextLines(file, lines);
    } catch (const std::runtime_error &) {
    }
    std::_Exit(0);
  }
  auto writing = [&] { return ::pread(fd, now.data(), now.size(), 0) != head || now != before; };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Spins until the save starts overwriting the file, the saver ends by itself, or ten seconds
  // pass.
  while (!writing() && ::waitpid(saver, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end) {
  }
  ::close(fd);
  ::usleep(static_cast<useconds_t>(delayUs));
  ::kill(saver, SIGKILL);
  int status = 0;
  ::waitpid(saver, &status, 0);
  // True when the saver finished before the kill landed; false when SIGKILL cut it short.
  return WIFEXITED(status);
}

bool CutOffInPlaceSave(const std::string &file, const std::string &old, const std::vector<std::string> &lines,
                       const std::string &stateFolder) {
  // Whether the kill lands mid-write depends on timing, so up to 20 tries are made. Each try
  // starts from `old`, and the loop stops at the first file that is neither the old text nor the
  // new one.
  constexpr int kAttempts = 20;
  const std::string joined = Joined(lines);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    WriteBytes(file, old);
    CrashInPlaceSave(file, lines, stateFolder, 0);
    const std::string left = ReadBytes(file);
    if (left != old && left != joined) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string> &lines) {
  std::string text;
  // Every line ends with a newline, so Joined({"a", "b"}) is "a\nb\n", and an empty list gives an
  // empty string.
  for (const std::string &line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> Numbered(const std::string &text, int count) {
  std::vector<std::string> lines;
  // Numbered("r", 3) gives r0, r1, r2.
  for (int n = 0; n < count; ++n) lines.push_back(text + std::to_string(n));
  return lines;
}
