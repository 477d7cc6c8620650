#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "evaluator.h"
#include "io.h"

// What the commands of a session change and show.
struct SessionState {
  Evaluator &evaluator;
  OutputBuffer &out;
  std::string_view registerSource;  // the register file read, empty for none
  bool ended = false;               // a line asked to end the session
};

// The text without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// A trimmed line that begins with ":" is a command: no expression can begin so.
bool IsCommand(std::string_view line);

// Whether a trimmed line is a word a shell ends with, alone ("quit" or "exit" in any letter
// case): no expression, it ends the session as :quit does.
bool IsQuitWord(std::string_view line);

// Runs the command on the trimmed line; an unknown command or a bad value says so in one line on
// standard error. Changes last to the end of the session, which :quit ends.
void RunCommand(std::string_view line, SessionState &session);

// Whether angles are in degrees: radian mode sets the engine's angle factor to 1.
bool IsDegreeMode();

// Where the registers come from, as the banner and :help say it.
void PutRegisterSource(OutputBuffer &out, std::string_view registerSource);

// What Tab offers on a command line: the commands' names, every one of a command that has
// several, and the words the value of the command named in any letter case may be (none for a
// value that is a number, or for a command that takes none).
std::vector<std::string_view> CommandNames();
std::span<const std::string_view> CommandValueWords(std::string_view name);
