#include "data_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "file_test_support.h"
#include "folder_lock.h"
#include "state.h"
#include "text_file.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class DataFiles : public testing::Test {
protected:
  void SetUp() override { InitEngine(); }
  // Beside the program, whatever rule the build chose: a distribution's
  // build for every user runs these tests too.
  DataPlaces Places() const { return FindDataPlaces(executable_, kBesideTheProgram); }
  ScratchDirectory dir_;
  std::string executable_ = dir_ / "calc";
};

TEST_F(DataFiles, FirstStartFindsNothingAndSavesRegisterListAlways) {
  DataFileLines lines = LoadDataFiles(Places());
  EXPECT_TRUE(lines.History.empty());
  EXPECT_TRUE(lines.RegisterLines.empty());
  SaveDataFiles(Places(), lines);
  EXPECT_EQ(dir_.Entries(), Lines{"calc.RAV"});
  EXPECT_EQ(ReadBytes(dir_ / "calc.RAV"), "");
}

TEST_F(DataFiles, RoundTripKeepsLinesAndSetsRegisters) {
  DataFileLines saved{{"2*21", "sin(30)"}, Lines(12, " 4.2000000000000000E+0001    answer")};
  SaveDataFiles(Places(), saved);
  DataFileLines loaded = LoadDataFiles(Places());
  EXPECT_EQ(loaded.History, saved.History);
  EXPECT_EQ(loaded.RegisterLines, saved.RegisterLines);
  EXPECT_EQ(Engine.Registers[9].Value, 42);
  EXPECT_EQ(Engine.Registers[9].Name, "answer");
}

TEST_F(DataFiles, EmptyHistoryLeavesEarlierHistoryFile) {
  WriteBytes(dir_ / "calc.SAV", "1+1\n");
  SaveDataFiles(Places(), {{}, {"line"}});
  EXPECT_EQ(ReadBytes(dir_ / "calc.SAV"), "1+1\n");
  EXPECT_EQ(ReadBytes(dir_ / "calc.RAV"), "line\n");
}

std::string SaveError(const std::string &executable, const DataFileLines &now, const DataFileLines &read = {},
                      RegisterSet stored = {}) {
  try {
    SaveDataFiles(FindDataPlaces(executable, kBesideTheProgram), now, read, stored);
  } catch (const std::runtime_error &error) {
    return error.what();
  }
  return "";
}

// A failure of one file keeps the other from nothing; the message names
// every file that failed.
TEST_F(DataFiles, EachFileIsSavedOnItsOwnAndEveryFailureNamed) {
  const std::string history = dir_ / "calc.SAV", registers = dir_ / "calc.RAV";
  struct Case {
    const char *what;
    bool historyFails, registersFail;
  };
  const Case cases[] = {
      {"the history fails", true, false},
      {"the registers fail", false, true},
      {"both fail", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string &file : {history, registers}) fs::remove_all(file);
    if (c.historyFails) fs::create_directory(history);
    if (c.registersFail) fs::create_directory(registers);
    std::string want;
    if (c.historyFails) want = "Unable to write file \"" + history + "\": Is a directory";
    if (c.registersFail) want += std::string(want.empty() ? "" : "\n") + "Unable to write file \"" + registers + "\": Is a directory";
    EXPECT_EQ(SaveError(executable_, {{"2*21"}, {"new"}}), want);
    if (!c.historyFails) {
      EXPECT_EQ(ReadBytes(history), "2*21\n");
    }
    if (!c.registersFail) {
      EXPECT_EQ(ReadBytes(registers), "new\n");
    }
  }
}

// A file that is there but cannot be read would lose its lines if replaced.
TEST_F(DataFiles, AFileThatCannotBeReadIsNeverReplaced) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  const std::string history = dir_ / "calc.SAV", registers = dir_ / "calc.RAV";
  WriteBytes(history, "1234*2 ;kept\n");
  fs::permissions(history, fs::perms::owner_write);
  ASSERT_TRUE(GiveToTestUser(dir_.path()));
  EXPECT_EXIT(
      {
        if (!BecomeTestUser()) std::_Exit(1);
        DataFileLines read = LoadDataFiles(Places());
        std::fputs(SaveError(executable_, {{"7*6"}, {"r0"}}, read).c_str(), stderr);
        std::_Exit(read.History.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0),
      "^" + Literally("Unable to write file \"" + history + "\": it cannot be read (Permission denied), so it is left as it is") + "$");
  // Readable again for this check, as for its owner without root's privilege.
  fs::permissions(history, fs::perms::owner_read, fs::perm_options::add);
  EXPECT_EQ(ReadBytes(history), "1234*2 ;kept\n");
  EXPECT_EQ(ReadBytes(registers), "r0\n");
}

// What a save cut off by a crash left beside the files goes with the next
// save; any other file stays.
TEST_F(DataFiles, TheNextSaveRemovesWhatCutOffSavesLeft) {
  for (const char *name : {".calc.SAV.123", ".calc.RAV.4294967295", ".calc.SAV.", ".calc.SAV.12x", ".calc.SAV.1.bak",
                           ".other.SAV.123", "calc.SAV.123"})
    WriteBytes(dir_ / name, "partial");
  fs::create_directory(dir_ / ".calc.RAV.77");
  fs::create_symlink("calc.SAV", dir_ / ".calc.SAV.5");
  SaveDataFiles(Places(), {{"2*21"}, {"r0"}});
  EXPECT_EQ(dir_.Entries(), (Lines{".calc.RAV.77", ".calc.SAV.", ".calc.SAV.1.bak", ".calc.SAV.12x", ".calc.SAV.5",
                                   ".other.SAV.123", "calc.RAV", "calc.SAV", "calc.SAV.123"}));
}

// Windows that close at the same moment take turns on the files: every
// window's entries and registers are there after the last.
TEST_F(DataFiles, WindowsSavingAtOnceAllGetIn) {
  constexpr int kWindows = 6;
  const Lines registers = Lines(10, " 0.0000000000000000E+0000    ");
  WriteBytes(dir_ / "calc.SAV", "1+1\n");
  WriteBytes(dir_ / "calc.RAV", "");
  const DataFileLines read{{"1+1"}, {}};
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> windows;
  for (int w = 0; w < kWindows; ++w) {
    pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      char byte;
      (void)::read(go[0], &byte, 1);
      DataFileLines now{{"window" + std::to_string(w), "1+1"}, registers};
      now.RegisterLines[static_cast<std::size_t>(w)] = "stored by " + std::to_string(w);
      RegisterSet stored;
      stored.set(static_cast<std::size_t>(w));
      std::_Exit(SaveError(executable_, now, read, stored).empty() ? 0 : 1);
    }
    windows.push_back(child);
  }
  ::close(go[0]);
  ::close(go[1]);  // all start at once
  for (pid_t child : windows) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Lines history, lines;
  ASSERT_TRUE(LoadTextLines(dir_ / "calc.SAV", history));
  ASSERT_TRUE(LoadTextLines(dir_ / "calc.RAV", lines));
  EXPECT_EQ(history.size(), kWindows + 1u);
  EXPECT_EQ(history.back(), "1+1");
  ASSERT_EQ(lines.size(), 10u);
  for (int w = 0; w < kWindows; ++w) {
    EXPECT_NE(std::find(history.begin(), history.end(), "window" + std::to_string(w)), history.end()) << w;
    EXPECT_EQ(lines[static_cast<std::size_t>(w)], "stored by " + std::to_string(w));
  }
  EXPECT_EQ(dir_.Entries(), (Lines{"calc.RAV", "calc.SAV"})) << "a temporary file left behind";
}

// A save does not wait for ever on a window that holds the lock and is
// stopped: once its wait gives up, it saves without the lock.
TEST_F(DataFiles, ASaveWhoseWaitGivesUpSavesWithoutTheLock) {
  WriteBytes(dir_ / "calc.SAV", "1+1\n");
  FolderLock stopped(dir_.path());
  ASSERT_TRUE(stopped.Held());
  int waits = 0;
  LockWait wait = WaitAtMost(std::chrono::milliseconds(100));
  SaveDataFiles(Places(), {{"2*21", "1+1"}, {"r0"}}, {{"1+1"}, {}}, {}, [&] { return ++waits, wait(); });
  EXPECT_GT(waits, 1);
  EXPECT_EQ(ReadBytes(dir_ / "calc.SAV"), "2*21\n1+1\n");
  EXPECT_EQ(ReadBytes(dir_ / "calc.RAV"), "r0\n");
}

// Another save that did not wait for the lock (its wait gave up) replaces the
// file between this save's reading and replacing: this one reads and merges
// again, so the other's entry stays, however the other wrote.
TEST_F(DataFiles, AFileChangedBeforeTheReplaceIsReadAndMergedAgain) {
  struct Case {
    const char *what;
    std::function<void(const std::string &)> write;
  };
  const Case cases[] = {
      {"replaced anew", [](const std::string &file) { SaveTextLines(file, {"other", "1+1"}); }},
      {"written over in place", [](const std::string &file) { WriteBytes(file, "other\n1+1\n"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_ / "calc.SAV";
    WriteBytes(file, "1+1\n");
    int merges = 0;
    SaveDataFile(Places().History, [&](const Lines &current) {
      if (merges++ == 0) c.write(file);
      return MergeHistory({"1+1"}, {"2*21", "1+1"}, current);
    });
    EXPECT_EQ(merges, 2);
    EXPECT_EQ(ReadBytes(file), "2*21\nother\n1+1\n");
    EXPECT_EQ(dir_.Entries(), Lines{"calc.SAV"}) << "a temporary file left behind";
  }
}

}  // namespace

namespace {

// An earlier start saved beside the program in place, as the folder took no
// new files, and a crash cut the save off. The folder still takes none, so
// the files now go to the user's own folder; the start mends the file beside
// the program all the same where it may write it, and otherwise names it and
// where its old contents are kept.
TEST_F(DataFiles, ATornSaveBesideTheProgramIsMendedOrNamedAfterTheFilesMoved) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  const std::string closed = dir_ / "closed", state = dir_ / "state", data = dir_ / "data";
  const std::string executable = closed + "/calc", history = closed + "/calc.SAV";
  for (const std::string &folder : {closed, state, data}) fs::create_directory(folder);
  ASSERT_TRUE(GiveToTestUser(state));
  ASSERT_TRUE(GiveToTestUser(data));
  const std::string oldBytes = Joined(Numbered(kOldCrashLine, kCrashLines));
  const Lines newLines = Numbered(kNewCrashLine, kCrashLines);
  WriteBytes(history, oldBytes);
  ASSERT_TRUE(GiveToTestUser(history));
  CloseFolder(closed);
  ScopedEnvironment stateHome("XDG_STATE_HOME", state.c_str()), dataHome("XDG_DATA_HOME", data.c_str());
  const std::string copy = InPlaceCopyName(history);
  struct Case {
    const char *what;
    bool writable;  // the file itself
    std::string found;
  };
  const Case cases[] = {
      {"the file may be written", true, history + ": put back " + copy},
      {"the file is read-only", false, history + ": not put back (Permission denied) " + copy},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::permissions(history, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(CutOffInPlaceSave(history, oldBytes, newLines, state)) << "no crash came in the middle of the write";
    const std::string torn = ReadBytes(history);
    if (!c.writable) fs::permissions(history, fs::perms::owner_read);
    EXPECT_EXIT(
        {
          if (!BecomeTestUser()) std::_Exit(1);
          const DataPlaces places = FindDataPlaces(executable, kBesideTheProgram);
          if (places.History.Save != data + "/zorbel3/calc.SAV") std::_Exit(2);
          for (const CutOffSave &found : PutBackCutOffSaves(places)) {
            const PutBack &putBack = found.Found;
            const char *what = putBack.What == PutBack::Done ? "put back" : "not put back";
            const std::string reason = putBack.Reason.empty() ? "" : " (" + putBack.Reason + ")";
            std::fprintf(stderr, "%s: %s%s %s\n", found.File.c_str(), what, reason.c_str(), putBack.Copy.c_str());
          }
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), "^" + Literally(c.found) + "\n$");
    // Megabytes: told apart without printing them.
    EXPECT_TRUE(ReadBytes(history) == (c.writable ? oldBytes : torn));
    EXPECT_EQ(fs::exists(copy), !c.writable);
  }
}

}  // namespace
