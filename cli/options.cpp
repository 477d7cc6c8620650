#include "options.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: zorbel3-eval [OPTIONS] [EXPRESSION ...]\n"
    "Evaluates each EXPRESSION with the Zorbel 3 calculator's engine, as its entry line does on\n"
    "Enter, and prints the result field's text: the formatted value, or \"Err\" and the error\n"
    "messages. Without EXPRESSION arguments, reads standard input, one expression a line,\n"
    "and answers each line as soon as it has read it.\n"
    "A good result becomes the last result, \"$\", of the next expression. An expression\n"
    "longer than 255 bytes is answered by its first 255, as the window answers it, and\n"
    "said on standard error to be cut.\n"
    "\n"
    "Started in a terminal without EXPRESSION arguments, it is an interactive calculator:\n"
    "line editing, Tab to complete the language's words (after \":\", the commands and the\n"
    "mode names), Up, Down and Ctrl-R to recall earlier lines (kept in\n"
    "$XDG_STATE_HOME/zorbel3/eval_history, by default\n"
    "~/.local/state/zorbel3/eval_history), results in the window's colours, and commands\n"
    "on lines that begin with \":\" (:help lists them). The registers are read from the\n"
    "window's register file, found as the installed or built window finds it: beside its\n"
    "program when you may write that folder (never for root in an installation), else in\n"
    "$XDG_DATA_HOME/zorbel3/ (by default ~/.local/share/zorbel3/) or, while you have none\n"
    "there, the window's starting file (beside its program, or in /etc/zorbel3/ for the\n"
    "Debian package). It is never written. Ctrl-D, or Ctrl-C on an empty line, ends.\n"
    "  > 2*(12.7+8)*pi\n"
    "  130.06193585861744\n"
    "  > :mode fixed\n"
    "  > 1/3\n"
    "  0.3333\n"
    "\n"
    "Options:\n"
    "  --rad               angles in radians (default: degrees)\n"
    "  --mode MODE         display mode: general, exponential, fixed, dotted or dollar,\n"
    "                      in any letter case, or 0 to 4 (default: general)\n"
    "  --precision N       significant digits in general and exponential mode, 2 to 17\n"
    "                      (default: 17)\n"
    "  --digits N          decimals in fixed, dotted and dollar mode, exponent digits in\n"
    "                      exponential mode, 2 to 17 (default: 4)\n"
    "  --comma             decimal comma: swap \".\" and \",\" in results\n"
    "  --registers FILE    load the ten registers from a register file of the window (.RAV);\n"
    "                      the file is never written\n"
    "  --json              one JSON object a line per expression: input, status, value (hex\n"
    "                      float), result, error, rest, and \"cut\": true for a cut one;\n"
    "                      never interactive\n"
    "  --no-color          no colours in the interactive mode (nor when NO_COLOR is set)\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "  --                  what follows are expressions, even if they begin with \"--\"\n"
    "Options may also be written --option=VALUE. An expression may begin with one \"-\".\n"
    "\n"
    "On a terminal, control characters and bytes that are no valid UTF-8 are shown as \\xHH.\n"
    "\n"
    "Exit status: 0 when every expression evaluated to a value, 1 when one did not or\n"
    "was cut, 2 for a usage error, 3 when output cannot be written or input read; an\n"
    "interactive session ends with 0. man zorbel3-eval tells more.\n";

[[noreturn]] void UsageError(std::string_view message, std::string_view detail) {
  Complain(std::string(message).append(detail).append(" (see --help)"));
  std::exit(kExitUsage);
}

[[noreturn]] void PrintAndExit(std::string_view text) {
  OutputBuffer out(STDOUT_FILENO);
  out.Put(text);
  if (out.Flush()) std::exit(kExitAllGood);
  Complain(std::string("cannot write output: ").append(std::strerror(errno)));
  std::exit(kExitInputOutput);
}

}  // namespace

Options ParseOptions(int argc, char **argv) {
  Options options;
  int expressions = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || !arg.starts_with("--")) {
      argv[1 + expressions++] = argv[i];
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::string_view value;
    bool hasValue = false;
    if (std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    auto takeValue = [&] {
      if (hasValue) return value;
      if (i + 1 >= argc) UsageError("missing value for ", name);
      return std::string_view(argv[++i]);
    };
    auto noValue = [&] {
      if (hasValue) UsageError("no value is taken by ", name);
    };
    if (name == "--help") {
      noValue();
      PrintAndExit(kHelp);
    } else if (name == "--version") {
      noValue();
      PrintAndExit("zorbel3-eval " ZORBEL3_VERSION "\n");
    } else if (name == "--rad") {
      noValue();
      options.Radians = true;
    } else if (name == "--json") {
      noValue();
      options.Json = true;
    } else if (name == "--no-color") {
      noValue();
      options.NoColor = true;
    } else if (name == "--comma") {
      noValue();
      options.Comma = true;
    } else if (name == "--mode") {
      std::string_view mode = takeValue();
      if (!ParseMode(mode, options.Mode)) UsageError("bad display mode: ", mode);
    } else if (name == "--precision" || name == "--digits") {
      std::string_view field = takeValue();
      if (!ParseDisplayField(field, name == "--precision" ? options.Precision : options.Digits))
        UsageError(std::string(name).append(" takes a whole number from 2 to 17, not "), field);
    } else if (name == "--registers") {
      std::string_view file = takeValue();
      if (file.empty()) UsageError("missing value for ", name);
      options.RegisterFile = file.data();
    } else {
      UsageError("unknown option ", name);
    }
  }
  options.Expressions = std::span<char *>(argv + 1, static_cast<std::size_t>(expressions));
  return options;
}

bool ParseMode(std::string_view text, DisplayMode &mode) {
  auto sameLetter = [](char typed, char letter) {
    return (typed >= 'A' && typed <= 'Z' ? static_cast<char>(typed - 'A' + 'a') : typed) == letter;
  };
  for (int i = 0; i < kDisplayModeCount; ++i) {
    std::string_view name = kModeNames[i];
    if (std::ranges::equal(text, name, sameLetter) || (text.size() == 1 && text[0] == '0' + i)) {
      mode = static_cast<DisplayMode>(i);
      return true;
    }
  }
  return false;
}

std::string_view ModeName(DisplayMode mode) { return kModeNames[mode]; }

bool ParseDisplayField(std::string_view text, int &field) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < kMinDisplayField || value > kMaxDisplayField) return false;
  field = value;
  return true;
}
