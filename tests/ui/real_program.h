#pragma once

// The real program run as a child on the test's own X server, seen and
// worked from outside as the window manager and the user do.
#include <gtk/gtk.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xlib.h>

namespace program {

inline constexpr const char *kCaption = "Zorbel 3  Ver.4.3a";
// The title of every box the program shows.
inline constexpr const char *kBoxTitle = "Zorbel 3";

Display *XDisplay();

// The shown top-level windows of a process, by caption. A window that goes
// away while it is looked at is not shown.
std::vector<std::pair<Window, std::string>> ShownWindowsOf(pid_t pid);

// Whatever fails, a process the test started does not outlive it.
class KilledAtEnd {
public:
  explicit KilledAtEnd(pid_t pid) : pid_(pid) {}
  ~KilledAtEnd();
  KilledAtEnd(const KilledAtEnd &) = delete;
  KilledAtEnd &operator=(const KilledAtEnd &) = delete;

private:
  pid_t pid_;
};

// The shown window of `pid` with `caption`, once there; 0 when none came
// within ten seconds (times gui::kTimeScale).
Window WaitForWindow(pid_t pid, const std::string &caption);

// What the window manager sends when the user closes a window.
void SendClose(Window window);

// Starts `program` from the root folder, its standard error into `errors`.
// `asTestUser`: as an account without a home folder, its HOME unset.
pid_t StartProgram(const std::string &program, const std::string &errors, bool asTestUser = false);

// The exit status, or -1 when the program did not end within ten seconds
// (times gui::kTimeScale; it is then killed).
int WaitForExit(pid_t child);

// Keys as the user types them, one after another, to `window`, which gets
// the keyboard's focus.
void TypeKeys(Window window, const std::vector<KeySym> &keys);
// The same keys to whichever window has the focus, at once.
void SendKeys(const std::vector<KeySym> &keys);
// Keys held together, as Alt+E, to `window`.
void PressTogether(Window window, const std::vector<KeySym> &keys);

// Whether `window` answers the window manager's ping within a second (times
// gui::kTimeScale). It answers only once it has handled every event sent to
// it before, keys too.
bool AnswersPing(Window window);

double SecondsSince(gint64 start);

}  // namespace program
