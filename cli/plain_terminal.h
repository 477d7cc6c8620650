#pragma once

#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

// Without libedit the terminal's own line editing serves (Backspace, Ctrl-U, Ctrl-W), with
// Ctrl-C turned from a signal into a second line end, so that the line typed can be dropped
// and an empty one can end the session, as with libedit. The terminal's settings come back
// when the session ends; a signal that stops or ends the program meanwhile gives them back
// through the session's TerminalGuard.
class PlainTerminal {
public:
  PlainTerminal();
  ~PlainTerminal();
  PlainTerminal(const PlainTerminal &) = delete;
  PlainTerminal &operator=(const PlainTerminal &) = delete;

  // One line after `prompt`, without its line end; false at the end of the session.
  bool Read(std::string_view prompt, std::string &line);

private:
  termios original_{};
  bool changed_ = false;
  cc_t interrupt_ = _POSIX_VDISABLE;
};
