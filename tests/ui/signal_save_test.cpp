// The real program ended by a signal, or by another program destroying its
// main window, saves its files as closing the window does. It runs as a child
// on this test's own X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data_files.h"
#include "file_test_support.h"
#include "folder_lock.h"
#include "gui_test_env.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace fs = std::filesystem;

namespace {

constexpr const char *kCaption = "Zorbel 3  Ver.4.3a";

Display *XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

unsigned long WindowPid(Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  XGetWindowProperty(XDisplay(), window, XInternAtom(XDisplay(), "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                     &type, &format, &count, &after, &data);
  unsigned long pid = data && count == 1 ? *reinterpret_cast<unsigned long *>(data) : 0;
  if (data) XFree(data);
  return pid;
}

std::string WindowName(Window window) {
  char *name = nullptr;
  std::string text = XFetchName(XDisplay(), window, &name) && name ? name : "";
  if (name) XFree(name);
  return text;
}

// The shown top-level windows of a process, by caption. A window that goes
// away while it is looked at is not shown.
std::vector<std::pair<Window, std::string>> ShownWindowsOf(pid_t pid) {
  Window root = DefaultRootWindow(XDisplay()), parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<std::pair<Window, std::string>> shown;
  if (!XQueryTree(XDisplay(), root, &root, &parent, &children, &count)) return shown;
  gdk_error_trap_push();
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (WindowPid(children[i]) != static_cast<unsigned long>(pid)) continue;
    if (XGetWindowAttributes(XDisplay(), children[i], &attributes) && attributes.map_state == IsViewable)
      shown.emplace_back(children[i], WindowName(children[i]));
  }
  gdk_flush();
  gdk_error_trap_pop();
  if (children) XFree(children);
  return shown;
}

// Whatever fails, a process the test started does not outlive it.
class KilledAtEnd {
public:
  explicit KilledAtEnd(pid_t pid) : pid_(pid) {}
  ~KilledAtEnd() {
    if (kill(pid_, SIGKILL) == 0) waitpid(pid_, nullptr, 0);
  }
  KilledAtEnd(const KilledAtEnd &) = delete;
  KilledAtEnd &operator=(const KilledAtEnd &) = delete;

private:
  pid_t pid_;
};

Window WaitForWindow(pid_t pid, const std::string &caption) {
  Window found = 0;
  gui::PumpUntil(
      [&] {
        for (const auto &[window, name] : ShownWindowsOf(pid))
          if (name == caption) found = window;
        return found != 0;
      },
      10000);
  return found;
}

// What the window manager sends when the user closes a window.
void SendClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(XDisplay(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(XDisplay(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(XDisplay(), window, False, NoEventMask, &event);
  XSync(XDisplay(), False);
}

// `asTestUser`: as an account without a home folder, its HOME unset.
pid_t StartProgram(const std::string &program, const std::string &errors, bool asTestUser = false) {
  pid_t child = fork();
  if (child == 0) {
    int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    if (asTestUser && (unsetenv("HOME") != 0 || unsetenv("XDG_DATA_HOME") != 0 || !BecomeTestUser())) _exit(125);
    // Started from elsewhere: the files still lie beside the program.
    if (chdir("/") != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  return child;
}

// The exit status, or -1 when the program did not end within ten seconds
// (times gui::kTimeScale; it is then killed).
int WaitForExit(pid_t child) {
  int status = 0;
  gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC * gui::kTimeScale;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (g_get_monotonic_time() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    g_usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

// Keys as the user types them, to whichever window has the focus.
void TypeKeys(Window window, const std::vector<KeySym> &keys) {
  XSetInputFocus(XDisplay(), window, RevertToParent, CurrentTime);
  XSync(XDisplay(), False);
  g_usleep(100000);
  for (KeySym key : keys) {
    KeyCode code = XKeysymToKeycode(XDisplay(), key);
    XTestFakeKeyEvent(XDisplay(), code, True, CurrentTime);
    XTestFakeKeyEvent(XDisplay(), code, False, CurrentTime);
  }
  XSync(XDisplay(), False);
}

// Whether `window` answers the window manager's ping within a second, on a
// connection of its own so that the test's toolkit does not take the answer.
bool AnswersPing(Window window) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  constexpr long kStamp = 27;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = kStamp;
  event.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  bool answered = false;
  gint64 end = g_get_monotonic_time() + G_USEC_PER_SEC * gui::kTimeScale;
  while (!answered && g_get_monotonic_time() < end) {
    while (!answered && XPending(display)) {
      XEvent reply;
      XNextEvent(display, &reply);
      answered = reply.type == ClientMessage && reply.xclient.window == root &&
                 static_cast<Atom>(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == kStamp;
    }
    g_usleep(10000);
  }
  XCloseDisplay(display);
  return answered;
}

double SecondsSince(gint64 start) { return static_cast<double>(g_get_monotonic_time() - start) / G_USEC_PER_SEC; }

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

// The box of a window waiting for the lock ends the program without saving,
// as the error box's "End program" does; closing the box does the same.
TEST(SignalSave, TheWaitingBoxEndsTheProgramWithoutSaving) {
  ScratchDirectory dir;
  fs::create_directory(dir / "bin");
  const std::string program = dir / "bin/zorbel3", history = dir / "bin/zorbel3.SAV";
  fs::copy_file(ZORBEL3_BINARY, program);
  WriteBytes(history, "1+1\n");
  FolderLock held(dir / "bin");
  ASSERT_TRUE(held.Held());

  pid_t child = StartProgram(program, dir / "stderr");
  KilledAtEnd ender(child);
  Window window = WaitForWindow(child, kCaption);
  ASSERT_NE(window, 0u);
  TypeKeys(window, {XK_2, XK_minus, XK_1, XK_Return});
  g_usleep(300000);
  SendClose(window);
  Window box = WaitForWindow(child, "Zorbel 3");
  ASSERT_NE(box, 0u) << "no box says what the window waits for";
  SendClose(box);
  EXPECT_EQ(WaitForExit(child), 1);
  EXPECT_EQ(ReadBytes(history), "1+1\n");
  EXPECT_EQ(EntriesOf(dir / "bin"), (std::vector<std::string>{"zorbel3", "zorbel3.SAV"}));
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
