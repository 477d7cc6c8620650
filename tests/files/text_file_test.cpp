#include "text_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_test_support.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

std::string SaveError(const std::string &path, const Lines &lines) {
  try {
    SaveTextLines(path, lines);
  } catch (const std::runtime_error &error) {
    return error.what();
  }
  return "";
}

// For a death-test child: prints what the save threw and ends.
[[noreturn]] void ReportSave(const std::string &path, const Lines &lines) {
  std::fputs(SaveError(path, lines).c_str(), stderr);
  std::_Exit(0);
}

// Writes past `bytes` then fail with EFBIG instead of ending the process.
void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

Lines ManyLines() { return Lines(2000, "a line long enough to grow the file"); }

class TextFile : public testing::Test {
protected:
  ScratchDirectory dir_;
  std::string file_ = dir_ / "calc.SAV";
};

TEST_F(TextFile, LoadsLinesWhateverTheLineEnds) {
  struct Case {
    std::string bytes;
    Lines want;
  };
  const Case cases[] = {
      {"", {}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"2+3", {"2+3"}},
      {"2+3\n", {"2+3"}},
      {"2+3\nsin(30)", {"2+3", "sin(30)"}},
      {"2+3\r\nsin(30)\r\n", {"2+3", "sin(30)"}},
      {"2+3\rsin(30)\r", {"2+3", "sin(30)"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"\xEF\xBB\xBF" "2+3\n", {"2+3"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\n", {""}},
      {"a\xEF\xBB\xBF\n", {"a\xEF\xBB\xBF"}},
      {"\xEF\xBB" "a\n", {"\xEF\xBB" "a"}},
      {"30° ;π·r² \t\n", {"30° ;π·r² \t"}},
      {std::string("\xFF\xFE" "2\0+\0\xC0\x03\r\0\n\0\xB2\0", 14), {"2+π", "²"}},
      {std::string("\xFE\xFF\0a\0\r\xD8\x3D\xDE\x00", 10), {"a", "\xF0\x9F\x98\x80"}},
      {std::string("\xFF\xFE\x00\xD8" "a\0" "\x00\xDC" "b", 9), {"\uFFFDa\uFFFD\uFFFD"}},
  };
  for (const Case &c : cases) {
    WriteBytes(file_, c.bytes);
    Lines lines{"stale"};
    EXPECT_TRUE(LoadTextLines(file_, lines)) << testing::PrintToString(c.bytes);
    EXPECT_EQ(lines, c.want) << testing::PrintToString(c.bytes);
  }
}

TEST_F(TextFile, SavesEveryLineWithLineFeedAndLoadsItBack) {
  struct Case {
    Lines lines;
    std::string want;
  };
  const Case cases[] = {
      {{}, ""},
      {{""}, "\n"},
      {{"", ""}, "\n\n"},
      {{"2+3"}, "2+3\n"},
      {{"2+3", "", "  sin(30°) ;€ "}, "2+3\n\n  sin(30°) ;€ \n"},
  };
  for (const Case &c : cases) {
    SaveTextLines(file_, c.lines);
    EXPECT_EQ(ReadBytes(file_), c.want);
    Lines lines;
    EXPECT_TRUE(LoadTextLines(file_, lines));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(dir_.Entries(), Lines{"calc.SAV"});
  }
}

TEST_F(TextFile, LoadFailsOnMissingFileAndDirectory) {
  fs::create_directory(dir_ / "dir.SAV");
  for (const std::string &path : {file_, dir_ / "dir.SAV", dir_ / "calc.SAV/x"}) {
    Lines lines{"stale"};
    EXPECT_FALSE(LoadTextLines(path, lines)) << path;
    EXPECT_TRUE(lines.empty()) << path;
  }
}

TEST_F(TextFile, LoadFailsOnUnreadableFile) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  WriteBytes(file_, "2+3\n");
  fs::permissions(file_, fs::perms::none);
  EXPECT_EXIT(
      {
        Lines lines{"stale"};
        bool loaded = BecomeTestUser() && LoadTextLines(file_, lines);
        std::_Exit(!loaded && lines.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(TextFile, SaveFailureNamesFileAndReason) {
  WriteBytes(dir_ / "plain", "x");
  fs::create_directory(dir_ / "dir.SAV");
  struct Case {
    std::string path, want;
  };
  const Case cases[] = {
      {dir_ / "missing/calc.SAV",
       "Unable to create file \"" + dir_ / "missing/calc.SAV" + "\": No such file or directory"},
      {dir_ / "plain/calc.SAV", "Unable to create file \"" + dir_ / "plain/calc.SAV" + "\": Not a directory"},
      {dir_ / "dir.SAV", "Unable to write file \"" + dir_ / "dir.SAV" + "\": Is a directory"},
  };
  for (const Case &c : cases) EXPECT_EQ(SaveError(c.path, {"2+3"}), c.want);
  EXPECT_EQ(dir_.Entries(), (Lines{"dir.SAV", "plain"}));
}

TEST_F(TextFile, FailedWriteLeavesOldFileIntact) {
  WriteBytes(file_, "old\n");
  EXPECT_EXIT(
      {
        LimitFileSize(4096);
        ReportSave(file_, ManyLines());
      },
      testing::ExitedWithCode(0), Literally("Unable to write file \"" + file_ + "\": File too large"));
  EXPECT_EQ(ReadBytes(file_), "old\n");
  EXPECT_EQ(dir_.Entries(), Lines{"calc.SAV"});
}

// The umask shapes a new file only; a replaced file keeps its permissions.
TEST_F(TextFile, SaveKeepsPermissionsOfOldFile) {
  constexpr fs::perms kShared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::group_write;
  constexpr fs::perms kUmasked = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read;
  mode_t old_mask = ::umask(022);
  WriteBytes(file_, "old\n");
  fs::permissions(file_, kShared);
  SaveTextLines(file_, {"new"});
  std::string fresh = dir_ / "fresh.SAV";
  SaveTextLines(fresh, {"new"});
  ::umask(old_mask);
  EXPECT_EQ(fs::status(file_).permissions(), kShared);
  EXPECT_EQ(fs::status(fresh).permissions(), kUmasked);
}

TEST_F(TextFile, SaveThroughLinkReplacesLinkedFile) {
  fs::create_directory(dir_ / "data");
  struct Case {
    std::string target;  // as the link holds it
    std::string file;    // where the contents must land
  };
  const Case cases[] = {
      {dir_ / "data/absolute.SAV", dir_ / "data/absolute.SAV"},
      {"data/relative.SAV", dir_ / "data/relative.SAV"},
      {"data/dangling.SAV", dir_ / "data/dangling.SAV"},
  };
  for (const Case &c : cases) {
    if (!c.file.ends_with("dangling.SAV")) WriteBytes(c.file, "old\n");
    fs::create_symlink(c.target, file_);
    SaveTextLines(file_, {"new"});
    EXPECT_TRUE(fs::is_symlink(file_)) << c.target;
    EXPECT_EQ(ReadBytes(c.file), "new\n") << c.target;
    fs::remove(file_);
  }
  EXPECT_EQ(dir_.Entries(), Lines{"data"});
  EXPECT_EQ(EntriesOf(dir_ / "data").size(), 3u);
}

TEST_F(TextFile, LinkLoopFailsWithReason) {
  fs::create_symlink("calc.SAV", file_);
  EXPECT_EQ(SaveError(file_, {"x"}), "Unable to create file \"" + file_ + "\": Too many levels of symbolic links");
}

// A directory that takes no new file, as beside an executable installed by
// root: a writable file there is overwritten in place, a read-only one fails.
TEST_F(TextFile, ClosedDirectoryOverwritesWritableFileInPlace) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  std::string closed = dir_ / "closed";
  fs::create_directory(closed);
  std::string writable = closed + "/calc.SAV", read_only = closed + "/calc.RAV";
  WriteBytes(writable, "a much longer old contents\n");
  WriteBytes(read_only, "old\n");
  fs::permissions(read_only, fs::perms::owner_read);
  ASSERT_TRUE(GiveToTestUser(writable));
  ASSERT_TRUE(GiveToTestUser(read_only));
  CloseFolder(closed);

  EXPECT_EXIT(if (BecomeTestUser()) ReportSave(writable, {"new"}), testing::ExitedWithCode(0), "^$");
  EXPECT_EQ(ReadBytes(writable), "new\n");
  EXPECT_EXIT(if (BecomeTestUser()) ReportSave(read_only, {"new"}), testing::ExitedWithCode(0),
              Literally("Unable to create file \"" + read_only + "\": Permission denied"));
  EXPECT_EQ(ReadBytes(read_only), "old\n");
  EXPECT_EXIT(if (BecomeTestUser()) ReportSave(closed + "/new.SAV", {"new"}), testing::ExitedWithCode(0),
              Literally("Unable to create file \"" + closed + "/new.SAV\": Permission denied"));
  EXPECT_EQ(EntriesOf(closed), (Lines{"calc.RAV", "calc.SAV"}));
}

}  // namespace

namespace {

// A save replaces a regular file, or makes one where nothing is; whatever
// else lies at the name, or at the end of its links, stays as it is.
TEST_F(TextFile, OnlyRegularFilesOfTheUsersOwnAreReplaced) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string link;  // what calc.SAV links to; empty: calc.SAV is the FIFO itself
    std::string reason;
  };
  const Case cases[] = {
      {"", "Not a regular file"},
      {"fifo", "it links to \"" + dir_ / "fifo" + "\": Not a regular file"},
      {dir_ / "folder", "it links to \"" + dir_ / "folder" + "\": Is a directory"},
      {"/dev/null", "it links to \"/dev/null\": Not a regular file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.link);
    if (c.link.empty())
      fs::rename(dir_ / "fifo", file_);
    else
      fs::create_symlink(c.link, file_);
    EXPECT_EQ(SaveError(file_, {"7*6"}), "Unable to write file \"" + file_ + "\": " + c.reason);
    EXPECT_EQ(fs::symlink_status(file_).type(), c.link.empty() ? fs::file_type::fifo : fs::file_type::symlink);
    if (c.link.empty())
      fs::rename(file_, dir_ / "fifo");
    else
      fs::remove(file_);
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(dir_.Entries(), (Lines{"fifo", "folder"}));
}

// A link that another user put beside a program that root runs, or one to
// another user's file, chooses nothing that the save overwrites.
TEST_F(TextFile, LinksAndLinkedFilesOfAnotherUserAreLeft) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
  WriteBytes(dir_ / "theirs", "theirs\n");
  ASSERT_TRUE(GiveToTestUser(dir_ / "theirs"));
  WriteBytes(dir_ / "mine", "mine\n");
  struct Case {
    std::string link;
    bool linkIsTheirs;
    std::string reason;
  };
  const Case cases[] = {
      {"theirs", false, "it links to \"" + dir_ / "theirs" + "\": a file of another user"},
      {"mine", true, "a link of another user"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.link, file_);
    if (c.linkIsTheirs) {
      ASSERT_EQ(::lchown(file_.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(SaveError(file_, {"7*6"}), "Unable to write file \"" + file_ + "\": " + c.reason);
    EXPECT_TRUE(fs::is_symlink(file_));
    fs::remove(file_);
  }
  EXPECT_EQ(ReadBytes(dir_ / "theirs"), "theirs\n");
  EXPECT_EQ(ReadBytes(dir_ / "mine"), "mine\n");
}

// Where the folder takes no new files, the save writes over the old file;
// room for the new contents is taken first, so a disk that has none leaves
// the old file whole. The disk is full by a limit on the file size here, and
// on a small file system of its own when the test may mount one.
TEST_F(TextFile, InPlaceSaveOnAFullDiskKeepsTheOldFile) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  const std::string closed = dir_ / "closed", file = closed + "/calc.SAV";
  fs::create_directory(closed);
  const std::string old = "old\n";
  WriteBytes(file, old);
  ASSERT_TRUE(GiveToTestUser(file));
  CloseFolder(closed);
  EXPECT_EXIT(
      {
        LimitFileSize(4096);
        if (BecomeTestUser()) ReportSave(file, ManyLines());
      },
      testing::ExitedWithCode(0), Literally("Unable to write file \"" + file + "\": File too large"));
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(EntriesOf(closed), Lines{"calc.SAV"});
}

TEST_F(TextFile, InPlaceSaveOnAFullFileSystemKeepsTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const std::string disk = dir_ / "disk";
  fs::create_directory(disk);
  if (::mount("zorbel3-test", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
    GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
  const std::string file = disk + "/calc.SAV", filler = disk + "/filler";
  const std::string old(8192, 'o');
  WriteBytes(file, old);
  ASSERT_TRUE(GiveToTestUser(file));
  // What room is left goes to a file of root's.
  WriteBytes(filler, std::string(1 << 20, 'f'));
  EXPECT_EXIT(if (BecomeTestUser()) ReportSave(file, ManyLines()), testing::ExitedWithCode(0),
              Literally("Unable to write file \"" + file + "\": No space left on device"));
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(EntriesOf(disk), (Lines{"calc.SAV", "filler"}));
  ::umount(disk.c_str());
}

}  // namespace

namespace {

// As the next start does, as the user whose copy it is: true when the old
// contents were put back.
bool PutBackAsTestUser(const std::string &file) {
  pid_t child = ::fork();
  if (child == 0) std::_Exit(BecomeTestUser() && PutBackCutOffSave(file).What == PutBack::Done ? 0 : 1);
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save in place killed again and again, 0 to 1 ms after it began to write
// over the file: whatever the crash left, the next start finds the old
// contents or the new, never a mix, and no copy is left in the state folder.
TEST_F(TextFile, InPlaceSaveCutOffByACrashIsPutBack) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  constexpr int kCrashes = 20;
  constexpr int kLatestKillUs = 1000;
  const std::string closed = dir_ / "closed", file = closed + "/calc.SAV", state = dir_ / "state";
  fs::create_directory(closed);
  fs::create_directory(state);
  ASSERT_TRUE(GiveToTestUser(state));
  ScopedEnvironment stateHome("XDG_STATE_HOME", state.c_str());
  const Lines newLines = Numbered(kNewCrashLine, kCrashLines);
  const std::string oldBytes = Joined(Numbered(kOldCrashLine, kCrashLines)), newBytes = Joined(newLines);
  WriteBytes(file, oldBytes);
  ASSERT_TRUE(GiveToTestUser(file));
  CloseFolder(closed);
  int mixed = 0, putBack = 0, finished = 0;
  for (int crash = 0; crash < kCrashes; ++crash) {
    SCOPED_TRACE(crash);
    WriteBytes(file, oldBytes);
    finished += CrashInPlaceSave(file, newLines, state, kLatestKillUs * crash / kCrashes);
    const std::string left = ReadBytes(file);
    const bool wasMixed = left != oldBytes && left != newBytes;
    mixed += wasMixed;
    const bool mended = PutBackAsTestUser(file);
    putBack += mended;
    EXPECT_EQ(mended, wasMixed);
    const std::string now = ReadBytes(file);
    EXPECT_TRUE(now == (wasMixed ? oldBytes : left)) << "neither old nor new: " << now.size() << " bytes";
    if (fs::exists(state + "/zorbel3")) {
      EXPECT_EQ(EntriesOf(state + "/zorbel3"), Lines{}) << "a copy left behind";
    }
  }
  std::printf("%d crashes: %d left the file neither old nor new, %d put back; %d saves finished first\n", kCrashes,
              mixed, putBack, finished);
}

}  // namespace

namespace {

// Whatever lies where the copy of a file's old contents is kept, a start
// reads no further than a copy says it reaches, leaves it as it is and says
// why it is none; the file stays as it was, and no link is written through.
TEST_F(TextFile, AnythingButAWholeCopyIsNamedAndLeftAsItIs) {
  const std::string state = dir_ / "state", other = dir_ / "other";
  ScopedEnvironment stateHome("XDG_STATE_HOME", state.c_str());
  fs::create_directories(state + "/zorbel3");
  WriteBytes(file_, "1+1\n");
  WriteBytes(other, "other\n");
  const std::string copy = InPlaceCopyName(file_);
  const std::string notACopy = "not a whole copy of a file's contents";
  // A copy's first line: the new and the old length and checksum, the
  // file's inode and the length of its path, which follows, then the old
  // contents.
  const std::string head = "4 0000000000000000 4 0000000000000000 0 " + std::to_string(file_.size()) + "\n";
  struct Case {
    const char *what;
    std::function<void()> make;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0); }, "Not a regular file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", copy); }, "a link"},
      {"a link to another file", [&] { fs::create_symlink(other, copy); }, "a link"},
      {"a link to nowhere", [&] { fs::create_symlink(dir_ / "nowhere", copy); }, "a link"},
      {"100 MB of garbage",
       [&] {
         WriteBytes(copy, "garbage");
         ASSERT_EQ(::truncate(copy.c_str(), off_t{100} << 20), 0);
       },
       notACopy},
      {"a folder", [&] { fs::create_directory(copy); }, "Is a directory"},
      {"longer than its first line says", [&] { WriteBytes(copy, head + file_ + "1+1\nmore"); }, notACopy},
      {"shorter than its first line says", [&] { WriteBytes(copy, head + file_ + "1+"); }, notACopy},
  };
  if (::geteuid() == 0)
    cases.push_back({"a copy of another user",
                     [&] {
                       WriteBytes(copy, head + file_ + "1+1\n");
                       ASSERT_TRUE(GiveToTestUser(copy));
                     },
                     "a file of another user"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const std::string before = KindOf(copy);
    const PutBack found = PutBackCutOffSave(file_);
    EXPECT_EQ(found.What, PutBack::CopyUnread);
    EXPECT_EQ(found.Copy, copy);
    EXPECT_EQ(found.Reason, c.reason);
    EXPECT_EQ(KindOf(copy), before);
    EXPECT_EQ(ReadBytes(file_), "1+1\n");
    EXPECT_EQ(ReadBytes(other), "other\n");
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    fs::remove_all(copy);
  }
}

}  // namespace
