// The real program ended by a signal, or by another program destroying its
// main window, saves its files as closing the window does. It runs as a child
// on this test's own X server.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data_files.h"
#include "file_test_support.h"
#include "folder_lock.h"
#include "gui_test_env.h"
#include "real_program.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace program;

namespace {

// Another program destroys the window instead of asking it to close, as
// `xdotool windowclose` does.
void DestroyFromOutside(Window window) {
  XDestroyWindow(XDisplay(), window);
  XSync(XDisplay(), False);
}

// The program ends as on a signal, too, when another program destroys its
// main window: kDestroyed stands for that in the table.
constexpr int kDestroyed = 0;

TEST(SignalSave, EndingByASignalSavesTheFilesLikeClosingTheWindow) {
  struct Case {
    const char *what;
    int signal;  // or kDestroyed
    bool viaLink;            // started through a symbolic link in another folder
    bool registerFileFails;  // the register file's name is taken by a folder
    bool closeFirst;         // the signal comes while the error box of a failed close is open
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, false, false, false},
      {"SIGHUP", SIGHUP, false, false, false},
      {"SIGINT", SIGINT, false, false, false},
      {"SIGTERM, started through a link", SIGTERM, true, false, false},
      {"SIGTERM, the register file fails", SIGTERM, false, true, false},
      {"SIGTERM while the error box is open", SIGTERM, false, true, true},
      {"destroyed from outside", kDestroyed, false, false, false},
      {"destroyed from outside, the register file fails", kDestroyed, false, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    fs::create_directory(dir / "bin");
    const std::string program = dir / "bin/zorbel3";
    fs::copy_file(ZORBEL3_BINARY, program);
    WriteBytes(dir / "bin/zorbel3.SAV", "\xEF\xBB\xBF" "1+1\r\n2*3\r\n");
    if (c.registerFileFails)
      fs::create_directory(dir / "bin/zorbel3.RAV");
    else
      WriteBytes(dir / "bin/zorbel3.RAV", "r0\r\n");
    std::string started = program;
    if (c.viaLink) {
      fs::create_directory(dir / "link");
      started = dir / "link/zorbel3";
      fs::create_symlink(program, started);
    }

    pid_t child = StartProgram(started, dir / "stderr");
    Window window = WaitForWindow(child, kCaption);
    ASSERT_NE(window, 0u);
    if (c.closeFirst) {
      SendClose(window);
      ASSERT_NE(WaitForWindow(child, "Zorbel 3"), 0u) << "no error box";
    }
    gint64 start = g_get_monotonic_time();
    if (c.signal == kDestroyed)
      DestroyFromOutside(window);
    else
      kill(child, c.signal);
    int status = WaitForExit(child);
    double seconds = static_cast<double>(g_get_monotonic_time() - start) / G_USEC_PER_SEC;
    std::printf("%s: ended after %.3f s\n", c.what, seconds);
    EXPECT_LT(seconds, 5.0) << "ended only after the program was waited for";

    // Written anew, so without the mark and the CRs.
    EXPECT_EQ(ReadBytes(dir / "bin/zorbel3.SAV"), "1+1\n2*3\n");
    if (c.registerFileFails) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(ReadBytes(dir / "stderr"),
                "zorbel3: Unable to write file \"" + dir / "bin/zorbel3.RAV" + "\": Is a directory\n");
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ReadBytes(dir / "bin/zorbel3.RAV"), "r0\n");
      EXPECT_EQ(ReadBytes(dir / "stderr"), "");
    }
    EXPECT_EQ(EntriesOf(dir / "bin"), (std::vector<std::string>{"zorbel3", "zorbel3.RAV", "zorbel3.SAV"}));
  }
}

// Another saver holds the lock on the files' folder and is stopped there
// (Ctrl+Z, a debugger, a hung network file system), having read the history
// file. A window closed meanwhile stays alive and says what it waits for; a
// signal ends it within seconds with its line saved; and the stopped saver,
// resumed, does not undo that line.
TEST(SignalSave, AWindowWaitingForAStoppedSaverStaysAliveAndASignalEndsIt) {
  ScratchDirectory dir;
  fs::create_directory(dir / "bin");
  const std::string program = dir / "bin/zorbel3", history = dir / "bin/zorbel3.SAV";
  fs::copy_file(ZORBEL3_BINARY, program);
  WriteBytes(history, "1+1\n");
  WriteBytes(dir / "bin/zorbel3.RAV", "r0\n");

  pid_t saver = fork();
  if (saver == 0) {
    bool stopped = false;
    SaveDataFile({history, history}, [&](const std::vector<std::string> &current) {
      if (!std::exchange(stopped, true)) raise(SIGSTOP);
      return MergeHistory({"1+1"}, {"7*6", "1+1"}, current);
    });
    _exit(0);
  }
  KilledAtEnd saverEnder(saver);
  int status = 0;
  ASSERT_EQ(waitpid(saver, &status, WUNTRACED), saver);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the saver did not stop holding the lock";

  pid_t child = StartProgram(program, dir / "stderr");
  KilledAtEnd ender(child);
  Window window = WaitForWindow(child, kCaption);
  ASSERT_NE(window, 0u);
  TypeKeys(window, {XK_2, XK_minus, XK_1, XK_Return});
  g_usleep(300000);
  gint64 closed = g_get_monotonic_time();
  SendClose(window);
  EXPECT_TRUE(AnswersPing(window)) << "the waiting window does not answer the window manager";
  Window box = WaitForWindow(child, "Zorbel 3");
  ASSERT_NE(box, 0u) << "no box says what the window waits for";
  std::printf("the box came after %.3f s\n", SecondsSince(closed));
  EXPECT_LT(SecondsSince(closed), 3.0);
  EXPECT_TRUE(AnswersPing(window)) << "the window does not answer the window manager beside its box";

  gint64 signalled = g_get_monotonic_time();
  kill(child, SIGTERM);
  EXPECT_EQ(WaitForExit(child), 0);
  std::printf("ended %.3f s after SIGTERM\n", SecondsSince(signalled));
  EXPECT_LT(SecondsSince(signalled), 5.0);
  EXPECT_EQ(ReadBytes(history), "2-1\n1+1\n");
  EXPECT_EQ(ReadBytes(dir / "stderr"), "");

  kill(saver, SIGCONT);
  ASSERT_EQ(waitpid(saver, &status, 0), saver);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes(history), "7*6\n2-1\n1+1\n") << "the resumed saver undid the window's line";
  EXPECT_EQ(EntriesOf(dir / "bin"), (std::vector<std::string>{"zorbel3", "zorbel3.RAV", "zorbel3.SAV"}));
}

// A window closed while another program holds the lock on its files' folder,
// with a line entered before the close and one typed on while it waits.
class WaitingWindow {
public:
  WaitingWindow() {
    fs::create_directory(dir_ / "bin");
    fs::copy_file(ZORBEL3_BINARY, dir_ / "bin/zorbel3");
    WriteBytes(History(), "1+1\n");
    held_.emplace(dir_ / "bin");
    child_ = StartProgram(dir_ / "bin/zorbel3", dir_ / "stderr");
    ender_.emplace(child_);
  }

  // Returns the box that says what the window waits for, or 0.
  Window CloseAndTypeOn() {
    if (!held_->Held()) return 0;
    Window window = WaitForWindow(child_, kCaption);
    if (window == 0) return 0;
    TypeKeys(window, {XK_2, XK_minus, XK_1, XK_Return});
    SendClose(window);
    // Sent with the close, so that the window takes them before its box
    // comes, however busy the machine.
    SendKeys({XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_4, XK_0, XK_minus, XK_2, XK_Return});
    EXPECT_TRUE(AnswersPing(window)) << "the waiting window does not answer";
    return WaitForWindow(child_, kBoxTitle);
  }
  // The other program is done with the folder.
  void FreeTheLock() { held_.reset(); }

  pid_t Child() const { return child_; }
  std::string History() const { return dir_ / "bin/zorbel3.SAV"; }
  std::string Errors() const { return ReadBytes(dir_ / "stderr"); }
  std::vector<std::string> Files() const { return EntriesOf(dir_ / "bin"); }

private:
  ScratchDirectory dir_;
  std::optional<FolderLock> held_;
  pid_t child_ = 0;
  std::optional<KilledAtEnd> ender_;
};

// What a user does with a box out of habit keeps waiting: Enter, typing on,
// Space, Escape, closing it. Each is taken before the box answers the next ping,
// and the box is still there. Once the other program is done, the window
// saves every line it showed, the one entered while it waited too, and ends.
TEST(SignalSave, TheWaitingBoxKeepsWaitingWhateverHabitDoesAndALineEnteredMeanwhileIsSaved) {
  struct Habit {
    const char *what;
    std::function<void(Window)> act;
  };
  const Habit habits[] = {
      {"Enter", [](Window box) { TypeKeys(box, {XK_Return}); }},
      {"typing on, 1e5 and Enter", [](Window box) { TypeKeys(box, {XK_1, XK_e, XK_5, XK_Return}); }},
      {"Space", [](Window box) { TypeKeys(box, {XK_space}); }},
      {"Escape", [](Window box) { TypeKeys(box, {XK_Escape}); }},
      {"the box closed", [](Window box) { SendClose(box); }},
  };
  WaitingWindow waiting;
  Window box = waiting.CloseAndTypeOn();
  ASSERT_NE(box, 0u) << "no box says what the window waits for";
  for (const Habit &habit : habits) {
    SCOPED_TRACE(habit.what);
    habit.act(box);
    ASSERT_TRUE(AnswersPing(box)) << "the box is gone";
    EXPECT_EQ(WaitForWindow(waiting.Child(), kBoxTitle), box);
  }
  waiting.FreeTheLock();
  EXPECT_EQ(WaitForExit(waiting.Child()), 0);
  EXPECT_EQ(ReadBytes(waiting.History()), "40-2\n2-1\n1+1\n");
  EXPECT_EQ(waiting.Errors(), "");
}

// Only the box's own choice, reached by Tab or by its mnemonic, ends the
// program without saving.
TEST(SignalSave, TheWaitingBoxEndsWithoutSavingOnlyWhenTheUserChoosesSo) {
  struct Way {
    const char *what;
    std::function<void(Window)> act;
  };
  const Way ways[] = {
      {"Alt+E", [](Window box) { PressTogether(box, {XK_Alt_L, XK_e}); }},
      {"Shift+Tab, then Enter",
       [](Window box) {
         PressTogether(box, {XK_Shift_L, XK_Tab});
         SendKeys({XK_Return});
       }},
  };
  for (const Way &way : ways) {
    SCOPED_TRACE(way.what);
    WaitingWindow waiting;
    Window box = waiting.CloseAndTypeOn();
    ASSERT_NE(box, 0u) << "no box says what the window waits for";
    way.act(box);
    EXPECT_EQ(WaitForExit(waiting.Child()), 1);
    EXPECT_EQ(ReadBytes(waiting.History()), "1+1\n");
    EXPECT_EQ(waiting.Files(), (std::vector<std::string>{"zorbel3", "zorbel3.SAV"}));
  }
}

// An account without a home folder, for whom the program's folder is
// another's: the first close says once why nothing is kept, the next one
// ends, and nothing is written anywhere.
TEST(SignalSave, WithoutAHomeTheFirstCloseSaysThatNothingIsKept) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become an account without a home folder";
  if (fs::exists("/nonexistent")) GTEST_SKIP() << "the test account has a home folder";
  ScratchDirectory dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(dir / "bin");
  const std::string program = dir / "bin/zorbel3";
  fs::copy_file(ZORBEL3_BINARY, program);
  WriteBytes(dir / "bin/zorbel3.RAV", "r0\n");
  fs::permissions(dir / "bin/zorbel3.RAV", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  pid_t child = StartProgram(program, dir / "stderr", true);
  // Whatever fails, the program does not outlive the test.
  KilledAtEnd ender(child);
  Window window = WaitForWindow(child, kCaption);
  ASSERT_NE(window, 0u);
  SendClose(window);
  Window box = WaitForWindow(child, "Zorbel 3");
  ASSERT_NE(box, 0u) << "no word at the first close";
  // The box's text, as the screen reader reads it, is beyond this test; its
  // words come from the place rule, tested with the files.
  SendClose(box);
  ASSERT_TRUE(gui::PumpUntil([&] { return ShownWindowsOf(child).size() == 1; }, 5000)) << "the box stays";
  SendClose(window);
  EXPECT_EQ(WaitForExit(child), 0) << "the second close ends the program";
  EXPECT_EQ(ReadBytes(dir / "stderr"), "");
  EXPECT_EQ(EntriesOf(dir / "bin"), (std::vector<std::string>{"zorbel3", "zorbel3.RAV"}));
  EXPECT_EQ(ReadBytes(dir / "bin/zorbel3.RAV"), "r0\n");
  EXPECT_FALSE(fs::exists("/nonexistent"));
}

}  // namespace
