#include <glib-unix.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Unit1.h"
#include "Unit2.h"
#include "state.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xlib.h>

namespace {

// How long a program told to end waits for another one's save in the same
// folder before it saves without the lock: a session ending gives it little
// more than a few seconds.
constexpr std::chrono::milliseconds kEndingLockWait{2000};

// Saves as closing the window does and ends the program at once. No window
// is left to report a failure in: it goes to standard error and to the exit
// status. The windows are not taken down: the display may be gone already,
// and a toolkit waiting for it would never end. It may come while a close
// waits for the lock, from within that wait: it ends the program, so that
// save never goes on.
[[noreturn]] void SaveFilesAndEnd() {
  int status = EXIT_SUCCESS;
  try {
    if (Form1) Form1->SaveFiles(WaitAtMost(kEndingLockWait));
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s: %s\n", g_get_prgname(), error.what());
    status = EXIT_FAILURE;
  }
  std::fflush(nullptr);
  std::_Exit(status);
}

// A signal (a logout, kill, Ctrl+C in the terminal) ends the program, even
// from within the error box of a failed close. One that comes while the main
// window is being created waits for the event loop.
gboolean OnEndSignal(gpointer) { SaveFilesAndEnd(); }

// The display went away, as when the X server ends before the program.
int OnDisplayLost(Display *) { SaveFilesAndEnd(); }

}  // namespace

int main(int argc, char **argv) {
  InitEngine();
  Application.Initialize(argc, argv, {&kForm1Description, &kForm2Description});
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) g_unix_signal_add(signal, OnEndSignal, nullptr);
  XSetIOErrorHandler(OnDisplayLost);
  // Another program may destroy the main window instead of asking it to close
  // (`xdotool windowclose`, some docks and session tools): the program could
  // never be closed then, so it ends as on a signal.
  Application.OnMainFormDestroyed(SaveFilesAndEnd);
  Application.CreateForm(Form1);
  Application.CreateForm(Form2);
  Application.Run();
  return 0;
}
