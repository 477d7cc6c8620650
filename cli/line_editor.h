#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io.h"

// Reads the lines of an interactive session from the terminal after a prompt. libedit is
// loaded here, when a session starts, so the piped mode never pays for it; it gives cursor
// keys, Home and End, Up and Down through earlier lines, Ctrl-R to search them, Tab to
// complete the language's words, and Ctrl-C to drop the line typed (ending the session on an
// empty line); a paste comes as lines typed, and Ctrl-C while they are answered drops the
// rest; a resized window shows the line afresh. Without libedit the lines are read with the
// terminal's own editing, which is said once on standard error; Ctrl-C and Ctrl-D act as with
// libedit. Lines read are UTF-8, whatever the terminal's character set. Whatever signal stops
// or ends the program, the terminal is given back as it was found (TerminalGuard).
class LineEditor {
public:
  // `earlierLines`, oldest first, are there to recall from the start.
  LineEditor(OutputBuffer &out, const std::vector<std::string> &earlierLines);
  ~LineEditor();
  LineEditor(const LineEditor &) = delete;
  LineEditor &operator=(const LineEditor &) = delete;

  // Sends the answers `out` holds, shows the prompt and reads one line, without its line end;
  // false at the end of the session. The lines of a paste after its first are each shown after
  // a prompt and handed out in turn.
  bool Read(std::string &line);

  // Whether a line read may be kept for recall. Without libedit, a line that holds keys the
  // terminal could not edit with (arrows, Home, Ctrl-A: control characters) is answered but
  // not kept: recalled, it would replay those keys.
  bool Keeps(std::string_view line) const;

  // A line entered, for recall.
  void Remember(const std::string &line);

  // Whether the terminal takes escape sequences: not when TERM is unset, empty, "dumb" or
  // names a terminal that the terminal database does not know, or one of another kind of
  // control. Paste marking and a resize's redraw are for one that does.
  bool TakesEscapes() const;

  struct State;

private:
  std::unique_ptr<State> state_;
};
