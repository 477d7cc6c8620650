#include "plain_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {

void Apply(const termios &settings) { (void)::tcsetattr(STDIN_FILENO, TCSADRAIN, &settings); }
void Write(std::string_view text) { (void)!::write(STDOUT_FILENO, text.data(), text.size()); }

bool HungUp() {
  pollfd terminal{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
  return ::poll(&terminal, 1, 0) < 0 || (terminal.revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace

PlainTerminal::PlainTerminal() {
  if (::tcgetattr(STDIN_FILENO, &original_) != 0) return;
  termios ours = original_;
  interrupt_ = ours.c_cc[VINTR];
  if (interrupt_ == _POSIX_VDISABLE) return;
  ours.c_cc[VEOL] = interrupt_;
  ours.c_cc[VINTR] = _POSIX_VDISABLE;
  Apply(ours);
  changed_ = true;
}

PlainTerminal::~PlainTerminal() {
  if (changed_) Apply(original_);
}

bool PlainTerminal::Read(std::string_view prompt, std::string &line) {
  Write(prompt);
  line.clear();
  for (;;) {
    char buffer[4096];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // Nothing read: Ctrl-D on an empty line, or a terminal that is gone. On a line with
    // text, Ctrl-D handed over what was typed so far, and the line goes on.
    if (n == 0) {
      if (line.empty() || HungUp()) return false;
      continue;
    }
    line.append(buffer, static_cast<std::size_t>(n));
    if (line.back() == '\n') {
      line.pop_back();
      return true;
    }
    if (interrupt_ != _POSIX_VDISABLE && line.back() == static_cast<char>(interrupt_)) {
      line.pop_back();
      if (line.empty()) return false;
      // The terminal echoed ^C after the line: it stays on the screen, dropped.
      Write("\n");
      Write(prompt);
      line.clear();
    }
  }
}
