#include "terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <string_view>

namespace {

// The signals that end the program by default, but for those of a fault in it (SIGSEGV and
// the like, whose report the sanitizers own), and the stop that a key or kill asks for.
constexpr int kGuardedSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE,
                                   SIGTSTP, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR};

constexpr std::string_view kPasteMarkingOn = "\x1b[?2004h";
constexpr std::string_view kPasteMarkingOff = "\x1b[?2004l";

termios found{};
bool foundModes = false;
struct sigaction foundActions[std::size(kGuardedSignals)];
volatile std::sig_atomic_t pastesMarked = 0;
volatile std::sig_atomic_t answeringPaste = 0;
volatile std::sig_atomic_t pasteInterrupted = 0;
volatile std::sig_atomic_t continued = 0;

void Write(std::string_view text) { (void)!::write(STDOUT_FILENO, text.data(), text.size()); }

void OnSignal(int signal);

void Catch(int signal) {
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  // After a stop the wait for a key ends, so that the line shows afresh.
  action.sa_flags = signal == SIGTSTP ? 0 : SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int other : kGuardedSignals) sigaddset(&action.sa_mask, other);
  ::sigaction(signal, &action, nullptr);
}

void OnSignal(int signal) {
  int error = errno;
  if (signal == SIGINT && answeringPaste) {
    pasteInterrupted = 1;
    errno = error;
    return;
  }
  termios now;
  bool nowModes = ::tcgetattr(STDIN_FILENO, &now) == 0;
  bool marked = pastesMarked;
  if (marked) Write(kPasteMarkingOff);
  if (foundModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &found);
  // The signal's own action: this ends the program, or stops it until it is continued.
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  Catch(signal);
  if (nowModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &now);
  if (marked) Write(kPasteMarkingOn);
  continued = 1;
  errno = error;
}

}  // namespace

TerminalGuard::TerminalGuard() {
  foundModes = ::tcgetattr(STDIN_FILENO, &found) == 0;
  // A signal ignored from the start, as nohup ignores SIGHUP, stays ignored.
  for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i) {
    ::sigaction(kGuardedSignals[i], nullptr, &foundActions[i]);
    if (foundActions[i].sa_handler != SIG_IGN) Catch(kGuardedSignals[i]);
  }
}

TerminalGuard::~TerminalGuard() {
  if (foundModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &found);
  for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i)
    ::sigaction(kGuardedSignals[i], &foundActions[i], nullptr);
}

void TerminalGuard::MarkPastes(bool on) {
  // Marked before it is asked for, and no longer once it is asked off: a signal between
  // turns it off once more rather than not at all.
  if (on) pastesMarked = 1;
  Write(on ? kPasteMarkingOn : kPasteMarkingOff);
  if (!on) pastesMarked = 0;
}

void TerminalGuard::AnswerPaste(bool answering) { answeringPaste = answering; }

bool TerminalGuard::TakePasteInterrupt() {
  bool interrupted = pasteInterrupted;
  pasteInterrupted = 0;
  return interrupted;
}

bool TerminalGuard::TakeContinued() {
  bool wasContinued = continued;
  continued = 0;
  return wasContinued;
}
