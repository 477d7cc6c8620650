#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io.h"

// Reads the lines of an interactive session from the terminal after a prompt. libedit is
// loaded here, when a session starts, so the piped mode never pays for it; it gives cursor
// keys, Home and End, Up and Down through earlier lines, Ctrl-R to search them, Tab to
// complete the language's words, and Ctrl-C to drop the line typed (ending the session on an
// empty line). Without libedit the lines are read plainly, which is said once on standard
// error.
class LineEditor {
public:
  // `earlierLines`, oldest first, are there to recall from the start.
  LineEditor(OutputBuffer &out, const std::vector<std::string> &earlierLines);
  ~LineEditor();
  LineEditor(const LineEditor &) = delete;
  LineEditor &operator=(const LineEditor &) = delete;

  // Sends the answers `out` holds, shows the prompt and reads one line, without its line end;
  // false at the end of the session.
  bool Read(std::string &line);

  // A line entered, for recall.
  void Remember(const std::string &line);

  struct State;

private:
  std::unique_ptr<State> state_;
};
