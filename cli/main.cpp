// zorbel3-eval: evaluates expressions with the calculator's engine, exactly as the main window's
// Enter key does, and prints what the result field would show; in a terminal, a calculator of
// its own with line editing and history.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "data_files.h"
#include "evaluator.h"
#include "io.h"
#include "options.h"
#include "session.h"
#include "state.h"

namespace {

// The register file as the window reads it at start.
void LoadRegisters(const char *path) {
  if (!LoadRegisterFile(path)) {
    Complain(std::string("cannot read register file ").append(path));
    std::exit(kExitUsage);
  }
}

}  // namespace

int main(int argc, char **argv) {
  Options options = ParseOptions(argc, argv);
  InitEngine();
  if (options.RegisterFile != nullptr) LoadRegisters(options.RegisterFile);
  if (options.Radians) Engine.AngleFactor = 1;

  static OutputBuffer out(STDOUT_FILENO);
  bool toTerminal = isatty(STDOUT_FILENO);
  if (options.Expressions.empty() && !options.Json && toTerminal && isatty(STDIN_FILENO))
    return RunSession(options, argv[0], out);

  Evaluator evaluator(options, out, OutputStyle{.ForTerminal = toTerminal});
  bool allGood = true;
  if (!options.Expressions.empty()) {
    std::size_t number = 0;
    for (const char *expression : options.Expressions)
      allGood = evaluator.Run(expression, {"argument", ++number}) && allGood;
  } else {
    static LineReader input(STDIN_FILENO, out);
    std::string_view line;
    std::size_t number = 0;
    while (input.Next(line)) allGood = evaluator.Run(line, {"line", ++number}) && allGood;
    if (input.Failed()) {
      int error = errno;
      out.Flush();
      Complain(std::string("cannot read standard input: ").append(std::strerror(error)));
      return kExitInputOutput;
    }
  }
  if (!out.Flush()) {
    Complain(std::string("cannot write output: ").append(std::strerror(errno)));
    return kExitInputOutput;
  }
  return allGood ? kExitAllGood : kExitSomeFailed;
}
