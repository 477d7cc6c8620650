#include "session.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "evaluator.h"
#include "file_names.h"
#include "history_file.h"
#include "line_editor.h"
#include "locale_charset.h"
#include "register_file.h"
#include "short_text.h"
#include "terminal_text.h"
#include "text_encoding.h"
#include "user_folders.h"
#include "window_registers.h"

namespace {

// The window's register file, read as the window reads it at start; its path, or empty when
// there is none to read.
std::string LoadWindowRegisters(const char *startArgument) {
  std::string path = FindWindowRegisterFile(ExecutablePath(startArgument));
  if (path.empty()) return path;
  std::vector<std::string> lines;
  std::string failure = ReadRegisterLines(path, lines);
  if (!failure.empty()) {
    Complain("cannot read the register file " + path + ": " + failure);
    return "";
  }
  SetRegistersFromLines(lines);
  return path;
}

void PutBanner(OutputBuffer &out, std::string_view registerSource) {
  out.Reserve(OutputBuffer::kRecordRoom);
  out.Put("zorbel3-eval " ZORBEL3_VERSION ", ");
  out.Put(IsDegreeMode() ? "degrees, " : "radians, ");
  PutRegisterSource(out, registerSource);
  out.Put("; :help for commands, Ctrl-D to end\n");
}

}  // namespace

int RunSession(const Options &options, const char *startArgument, OutputBuffer &out) {
  TakeKeysInLocaleCharset();
  std::string registerSource = options.RegisterFile != nullptr ? options.RegisterFile : LoadWindowRegisters(startArgument);
  PutBanner(out, registerSource);
  out.Flush();

  HistoryFile history(UserStateFolder());
  LineEditor editor(out, history.Load());
  Evaluator evaluator(options, out,
                      OutputStyle{.ForTerminal = true, .Colours = ColoursWanted(options.NoColor, editor.TakesEscapes())});
  SessionState state{evaluator, out, registerSource};
  std::string line;
  while (!state.ended && editor.Read(line)) {
    // An over-long line is kept and run as the window keeps its entry: cut between two characters.
    std::string_view cleaned = TrimBlanks(CutAtCharacter(line, kShortTextCapacity));
    if (cleaned.empty()) continue;
    // A line break typed into the line (Ctrl-V Ctrl-M) would split it in two in the history file.
    std::string remembered(cleaned);
    LineBreaksToBlanks(remembered);
    if (editor.Keeps(remembered)) {
      editor.Remember(remembered);
      history.Add(remembered);
    }
    if (IsQuitWord(cleaned))
      state.ended = true;
    else if (IsCommand(cleaned))
      RunCommand(cleaned, state);
    else
      evaluator.Run(line, {"the line"});
  }
  // The shell's prompt goes on a line of its own, after Ctrl-D on the prompt's.
  if (!state.ended) out.Put('\n');
  if (!out.Flush()) {
    Complain(std::string("cannot write output: ").append(std::strerror(out.Error())));
    return kExitInputOutput;
  }
  return kExitAllGood;
}
