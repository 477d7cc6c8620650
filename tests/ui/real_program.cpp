/*
 * Works the real program from outside over X11. StartProgram forks and runs it with its standard
 * error sent to a file. WaitForWindow polls the viewable top-level windows whose _NET_WM_PID is
 * the child's until one has the wanted caption. The key helpers inject events through the XTest
 * extension, and SendClose and AnswersPing send window-manager client messages. WaitForExit and
 * KilledAtEnd reap the child. All helpers use GDK's default display except AnswersPing, which
 * reads replies on its own connection.
 */
#include <gtest/gtest.h>

#include "real_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_test_support.h"
#include "gui_test_env.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace program {

Display *XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

namespace {

// Reads one CARDINAL from _NET_WM_PID; Xlib returns format-32 data as longs. A window without the
// property, or with another count, gives 0.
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
  // An unnamed window, or a failed fetch, gives an empty caption.
  std::string text = XFetchName(XDisplay(), window, &name) && name ? name : "";
  if (name) XFree(name);
  return text;
}

}  // namespace

std::vector<std::pair<Window, std::string>> ShownWindowsOf(pid_t pid) {
  Window root = DefaultRootWindow(XDisplay()), parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<std::pair<Window, std::string>> shown;
  if (!XQueryTree(XDisplay(), root, &root, &parent, &children, &count)) return shown;
  // Errors from windows that vanish between the tree query and the later reads are trapped and
  // dropped. gdk_flush lets them arrive before the trap is popped.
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

KilledAtEnd::~KilledAtEnd() {
  // The blocking wait follows only a successful kill, so the destructor does not wait on a process
  // it could not signal.
  if (kill(pid_, SIGKILL) == 0) waitpid(pid_, nullptr, 0);
}

Window WaitForWindow(pid_t pid, const std::string &caption) {
  Window found = 0;
  // Gives PumpUntil a 10000 timeout. If several windows share the caption, the last one in the
  // list wins, and 0 is returned when none appears.
  gui::PumpUntil(
      [&] {
        for (const auto &[window, name] : ShownWindowsOf(pid))
          if (name == caption) found = window;
        return found != 0;
      },
      10000);
  return found;
}

void SendClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(XDisplay(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(XDisplay(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // Sent to the window itself with no event mask, which delivers it to the window's owner. XSync
  // pushes the message out before returning.
  XSendEvent(XDisplay(), window, False, NoEventMask, &event);
  XSync(XDisplay(), False);
}

pid_t StartProgram(const std::string &program, const std::string &errors, bool asTestUser) {
  pid_t child = fork();
  if (child == 0) {
    int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    // Runs only in the child. Exit codes 125, 126 and 127 tell apart a failed account switch, a
    // failed chdir and a failed exec.
    if (asTestUser && (unsetenv("HOME") != 0 || unsetenv("XDG_DATA_HOME") != 0 || !BecomeTestUser())) _exit(125);
    // Started from elsewhere: the files still lie beside the program.
    if (chdir("/") != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  return child;
}

int WaitForExit(pid_t child) {
  int status = 0;
  // Polls every 10 ms. On timeout the child is killed and reaped so that it leaves no zombie, and
  // -1 is returned, as it is for a child ended by a signal.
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

namespace {

void FocusOn(Window window) {
  XSetInputFocus(XDisplay(), window, RevertToParent, CurrentTime);
  XSync(XDisplay(), False);
  // The pause gives the program time to see the focus change before keys arrive.
  g_usleep(100000);
}

}  // namespace

void TypeKeys(Window window, const std::vector<KeySym> &keys) {
  FocusOn(window);
  SendKeys(keys);
}

void SendKeys(const std::vector<KeySym> &keys) {
  for (KeySym key : keys) {
    // Each key is pressed and released before the next, with its keycode taken from the server's
    // current keyboard map.
    KeyCode code = XKeysymToKeycode(XDisplay(), key);
    XTestFakeKeyEvent(XDisplay(), code, True, CurrentTime);
    XTestFakeKeyEvent(XDisplay(), code, False, CurrentTime);
  }
  XSync(XDisplay(), False);
}

void PressTogether(Window window, const std::vector<KeySym> &keys) {
  FocusOn(window);
  // Presses the keys in order and releases them in reverse, so keys given first, such as
  // modifiers, are held around the later ones.
  for (KeySym key : keys) XTestFakeKeyEvent(XDisplay(), XKeysymToKeycode(XDisplay(), key), True, CurrentTime);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key)
    XTestFakeKeyEvent(XDisplay(), XKeysymToKeycode(XDisplay(), *key), False, CurrentTime);
  XSync(XDisplay(), False);
}

bool AnswersPing(Window window) {
  // Uses its own connection, listening for substructure events on the root, where the ping reply
  // is sent. Only a client message on the root that carries the ping atom and this stamp counts as
  // an answer. It drains waiting events, then sleeps 10 ms between checks.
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

// Microseconds on the monotonic clock since start, given as seconds.
double SecondsSince(gint64 start) { return static_cast<double>(g_get_monotonic_time() - start) / G_USEC_PER_SEC; }

}  // namespace program
