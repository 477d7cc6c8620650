// zorbel3-eval: evaluates expressions with the calculator's engine, exactly as the main window's
// Enter key does, and prints what the result field would show; in a terminal, a calculator of
// its own with line editing and history.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "evaluator.h"
#include "io.h"
#include "locale_charset.h"
#include "options.h"
#include "register_file.h"
#include "session.h"
#include "state.h"
#include "window_registers.h"

namespace {

[[noreturn]] void UsageFailure(const std::string &message) {
  Complain(message);
  std::exit(kExitUsage);
}

// The register file named on the command line, read as the window reads it at start; one that
// cannot be read, or is none, is a usage error.
void LoadRegisters(const char *path) {
  std::string buffer;
  std::string shown(InUtf8(path, buffer));
  std::vector<std::string> lines;
  std::string failure = ReadRegisterLines(path, lines);
  if (!failure.empty()) UsageFailure("cannot read register file " + shown + ": " + failure);
  if (!HoldRegisterValues(lines))
    UsageFailure(shown + " is not a register file: none of its first ten lines begins with a value");
  SetRegistersFromLines(lines);
}

}  // namespace

int main(int argc, char **argv) {
  UseLocaleCharset();
  Options options = ParseOptions(argc, argv);
  InitEngine();
  if (options.RegisterFile != nullptr) LoadRegisters(options.RegisterFile);
  if (options.Radians) Engine.AngleFactor = 1;

  // JSON is UTF-8 whatever the locale.
  static OutputBuffer out(STDOUT_FILENO, options.Json);
  bool toTerminal = isatty(STDOUT_FILENO);
  if (options.Expressions.empty() && !options.Json && toTerminal && isatty(STDIN_FILENO))
    return RunSession(options, argv[0], out);

  // The first answer that cannot be written ends the run: nothing more is read or evaluated.
  Evaluator evaluator(options, out, OutputStyle{.ForTerminal = toTerminal});
  bool allGood = true;
  std::string converted;
  if (!options.Expressions.empty()) {
    std::size_t number = 0;
    for (const char *expression : options.Expressions) {
      if (out.Failed()) break;
      allGood = evaluator.Run(InUtf8(expression, converted), {"argument", ++number}) && allGood;
    }
  } else {
    static LineReader input(STDIN_FILENO, out);
    std::string_view line;
    std::size_t number = 0;
    while (!out.Failed() && input.Next(line))
      allGood = evaluator.Run(InUtf8(line, converted), {"line", ++number}) && allGood;
    if (input.Failed()) {
      int error = errno;
      out.Flush();
      Complain(std::string("cannot read standard input: ").append(std::strerror(error)));
      return kExitInputOutput;
    }
  }
  if (!out.Flush()) {
    Complain(std::string("cannot write output: ").append(std::strerror(out.Error())));
    return kExitInputOutput;
  }
  return allGood ? kExitAllGood : kExitSomeFailed;
}
