#pragma once

#include <string>
#include <vector>

#include "data_places.h"

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDirectory {
public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory &) = delete;
  ScratchDirectory &operator=(const ScratchDirectory &) = delete;

  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }
  std::vector<std::string> Entries() const;

private:
  std::string path_;
};

// The names in a directory, sorted.
std::vector<std::string> EntriesOf(const std::string &directory);
void WriteBytes(const std::string &path, const std::string &bytes);
std::string ReadBytes(const std::string &path);
// The type, length and link of whatever lies at `path`, to tell whether it
// changed.
std::string KindOf(const std::string &path);

// Tests that need permission bits to count drop to an unprivileged account
// in a child process when they run as root.
// Becomes that account when running as root; true when permission bits now
// count, or already did.
bool BecomeTestUser();
// Whether the test user is stopped by a file of mode 0 (not so under some
// sandboxes, or as root without the account).
bool PermissionsHold(const ScratchDirectory &dir);
// Hands `path` to the test user when running as root; false on failure.
bool GiveToTestUser(const std::string &path);
// Makes `folder` take no new files from the test user, as a folder of
// root's that every user may read and enter.
void CloseFolder(const std::string &folder);
// Hands what the test user made in `folder` to the user running the tests,
// as if that user had made it; false on failure.
bool TakeFromTestUser(const std::string &folder);

// A death test's pattern that matches `text` as it stands.
std::string Literally(const std::string &text);

// Sets an environment variable, or unsets it for nullptr, for as long as it
// lives.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char *name, const char *value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment &) = delete;
  ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
  std::string name_;
  bool wasSet_;
  std::string old_;
};

// The rule of a build that keeps a user's files beside the program where the
// user may write its folder: tests of that rule pass it, so that a build for
// every user, as a distribution's, runs them too.
inline const PlaceRule kBesideTheProgram{false, "lib/zorbel3", ""};

// The bytes of a text file of `lines`, each ended by a line feed.
std::string Joined(const std::vector<std::string> &lines);

// Some megabytes that take a save a moment to write, for a crash in the
// middle of it: long lines, fewer to make and compare, as the sanitized build
// does it slowly.
inline constexpr int kCrashLines = 30000;
inline const std::string kOldCrashLine = "old " + std::string(100, '-') + " ";
inline const std::string kNewCrashLine = "391401401*2+" + std::string(100, '1') + "+";
// `count` lines: `text` followed by each number from 0.
std::vector<std::string> Numbered(const std::string &text, int count);

// A crash in the middle of a save in place: the test user saves `lines` over
// `file` (in a folder that takes no new files) in a child process, with
// `stateFolder` as XDG_STATE_HOME, and the child is killed `delayUs`
// microseconds after it began to write over the file. A copy that an earlier
// crash left in the state folder is removed first. Returns whether the save
// had finished first.
bool CrashInPlaceSave(const std::string &file, const std::vector<std::string> &lines, const std::string &stateFolder,
                      int delayUs);

// Crashes saves in place of `lines` over `file` (CrashInPlaceSave), each
// begun on `old` bytes, until one leaves the file neither old nor new;
// false when none did.
bool CutOffInPlaceSave(const std::string &file, const std::string &old, const std::vector<std::string> &lines,
                       const std::string &stateFolder);
