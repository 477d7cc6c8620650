/*
 * Turns the command line into an Options value. ParseOptions walks argv once, moving expressions
 * to the front in their order and looking each option up in kOptionRules by its long or one-letter
 * form; the rule's apply function stores the value. An unknown name, a missing or unwanted value,
 * or a false apply ends the run through UsageError with kExitUsage, while --help and --version
 * print through PrintAndExit and never return. ParseMode and ParseDisplayField check values and
 * rest on ParseWholeNumber.
 */
#include "options.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io.h"
#include "locale_charset.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: zorbel3-eval [OPTIONS] [EXPRESSION ...]\n"
    "Evaluates each EXPRESSION with the Zorbel 3 calculator's engine, as its entry\n"
    "line does on Enter, and prints the result field's text: the formatted value,\n"
    "or \"Err\" and the error messages. Without EXPRESSION arguments, reads standard\n"
    "input, one expression a line, and answers each line as soon as it has read it.\n"
    "A good result becomes the last result, \"$\", of the next expression. An\n"
    "expression longer than 255 bytes is answered by its first 255, as the window\n"
    "answers it, and said on standard error to be cut.\n"
    "\n"
    "Started in a terminal without EXPRESSION arguments, it is an interactive\n"
    "calculator: line editing, Tab to complete the language's words (after \":\",\n"
    "the commands and the mode names), Up, Down and Ctrl-R to recall earlier lines\n"
    "(kept in $XDG_STATE_HOME/zorbel3/eval_history, by default\n"
    "~/.local/state/zorbel3/eval_history), results in the window's colours, and\n"
    "commands on lines that begin with \":\" (:help lists them). The registers are\n"
    "read from the window's register file, found as the installed or built window\n"
    "finds it: beside its program when you may write that folder (never for root\n"
    "in an installation), else in $XDG_DATA_HOME/zorbel3/ (by default\n"
    "~/.local/share/zorbel3/) or, while you have none there, the window's starting\n"
    "file (beside its program, or in /etc/zorbel3/ for the Debian package). It is\n"
    "never written. Ctrl-D, :quit or quit, or Ctrl-C on an empty line, ends.\n"
    "  > 2*(12.7+8)*pi\n"
    "  130.06193585861744\n"
    "  > :mode fixed\n"
    "  > 1/3\n"
    "  0.3333\n"
    "\n"
    "Options:\n"
    "  --rad             angles in radians (default: degrees)\n"
    "  --mode MODE       display mode: general, exponential, fixed, dotted or\n"
    "                    dollar, in any letter case, or 0 to 4 (default: general)\n"
    "  --precision N     significant digits in general and exponential mode, 2 to\n"
    "                    17 (default: 17)\n"
    "  --digits N        decimals in fixed, dotted and dollar mode, exponent digits\n"
    "                    in exponential mode, 2 to 17 (default: 4)\n"
    "  --comma           decimal comma: swap \".\" and \",\" in results\n"
    "  --registers FILE  load the ten registers from a register file of the window\n"
    "                    (.RAV); the file is never written\n"
    "  --json            one JSON object a line per expression: input, status,\n"
    "                    value (hex float), result, error, rest, and \"cut\": true\n"
    "                    for a cut one; never interactive\n"
    "  --no-color        no colours in the interactive mode (nor when NO_COLOR is\n"
    "                    set)\n"
    "  -h, --help        show this help and exit\n"
    "  -v, --version     show the version and exit\n"
    "  --                what follows are expressions, even if they begin with \"--\"\n"
    "Options may also be written --option=VALUE. An expression may begin with one\n"
    "\"-\".\n"
    "\n"
    "Expressions are read, and answers written, in the locale's character set;\n"
    "JSON is UTF-8. On a terminal, control characters and bytes that are no valid\n"
    "UTF-8 are shown as \\xHH.\n"
    "\n"
    "Exit status: 0 when every expression evaluated to a value, 1 when one did not\n"
    "or was cut, 2 for a usage error, 3 when output cannot be written (the first\n"
    "failed write ends the run) or input read; an interactive session ends with 0,\n"
    "or 3. man zorbel3-eval tells more.\n";

// Every command-line fault ends here, on standard error, with kExitUsage (2).
[[noreturn]] void UsageError(std::string_view message) {
  Complain(std::string(message).append(" (see --help)"));
  std::exit(kExitUsage);
}

// Only a successful Flush gives status 0; a failed write reports the saved errno and exits with
// kExitInputOutput (3).
[[noreturn]] void PrintAndExit(std::string_view text) {
  OutputBuffer out(STDOUT_FILENO);
  out.Put(text);
  if (out.Flush()) std::exit(kExitAllGood);
  Complain(std::string("cannot write output: ").append(std::strerror(out.Error())));
  std::exit(kExitInputOutput);
}

// What an option does with its value (empty for one that takes none); false for a value it
// does not take.
using ApplyOption = bool (*)(std::string_view value, Options &options);

// An empty `takes` both marks an option without a value and selects the "no value" wording in
// ParseOptions' messages.
struct OptionRule {
  std::string_view name;
  std::string_view letter;  // the one-letter form of habit, "" for none
  std::string_view takes;   // what its value must be, as a message says it; "" for no value
  ApplyOption apply;
};

// Fails the build when a limit changes while kDisplayField and the help still say 2 to 17.
static_assert(kMinDisplayField == 2 && kMaxDisplayField == 17, "the help and the messages say 2 to 17");
constexpr std::string_view kDisplayField = "a whole number from 2 to 17";

// For --help and --version the lambdas never return, so they declare bool explicitly; without it
// they would deduce void and not convert to ApplyOption.
constexpr OptionRule kOptionRules[] = {
    {"--rad", "", "", [](std::string_view, Options &options) {
       options.Radians = true;
       return true;
     }},
    {"--mode", "", "general, exponential, fixed, dotted or dollar, or 0 to 4",
     [](std::string_view value, Options &options) { return ParseMode(value, options.Mode); }},
    {"--precision", "", kDisplayField,
     [](std::string_view value, Options &options) { return ParseDisplayField(value, options.Precision); }},
    {"--digits", "", kDisplayField,
     [](std::string_view value, Options &options) { return ParseDisplayField(value, options.Digits); }},
    {"--comma", "", "", [](std::string_view, Options &options) {
       options.Comma = true;
       return true;
     }},
    {"--registers", "", "the name of a register file",
     [](std::string_view value, Options &options) {
       // value is the tail of argv[i] after "=" or a whole argv entry, so data() is a
       // NUL-terminated string that lasts as long as argv.
       options.RegisterFile = value.data();
       return !value.empty();
     }},
    {"--json", "", "", [](std::string_view, Options &options) {
       options.Json = true;
       return true;
     }},
    {"--no-color", "", "", [](std::string_view, Options &options) {
       options.NoColor = true;
       return true;
     }},
    {"--help", "-h", "", [](std::string_view, Options &) -> bool { PrintAndExit(kHelp); }},
    {"--version", "-v", "",
     [](std::string_view, Options &) -> bool { PrintAndExit("zorbel3-eval " ZORBEL3_VERSION "\n"); }},
};

const OptionRule *FindOption(std::string_view name) {
  for (const OptionRule &rule : kOptionRules)
    if (rule.name == name || (!rule.letter.empty() && rule.letter == name)) return &rule;
  return nullptr;
}

// What was typed, in the locale's character set, as a message shows it.
std::string Shown(std::string_view typed) {
  // The conversion may live in `buffer`, which dies on return, so the view is copied.
  std::string buffer;
  return std::string(InUtf8(typed, buffer));
}

// A value between quotes, so that an empty one shows.
std::string Quoted(std::string_view value) { return "\"" + Shown(value) + "\""; }

// A whole number from `least` to `most` in decimal digits alone; leading zeros count for
// nothing, however many there are ("007" is 7).
bool ParseWholeNumber(std::string_view text, int least, int most, int &number) {
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return false;
  // Strips leading zeros; for an all-zero text npos is clamped to the size, so "000" leaves no
  // digits and sums to 0.
  std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  // More digits than any limit here has, and than an int holds.
  if (digits.size() > 9) return false;
  // At most nine digits keep value below 1,000,000,000, within int; "17" gives 1*10+7 = 17.
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  if (value < least || value > most) return false;
  number = value;
  return true;
}

}  // namespace

// Expressions are copied down to argv[1], argv[2], and so on; that slot never passes i, so no
// unread argument is overwritten.
Options ParseOptions(int argc, char **argv) {
  Options options;
  int expressions = 0;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // An expression is anything after "--", or an argument that neither begins with "--" nor is
    // exactly -h or -v: "-5" and "-h=x" are expressions, "--5" an unknown option.
    if (optionsEnded || !(arg.starts_with("--") || FindOption(arg) != nullptr)) {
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
    // Only the first "=" splits: "--mode=a=b" has the value "a=b", and "--mode=" has an empty
    // value that still counts as given.
    if (std::size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    const OptionRule *rule = FindOption(name);
    if (rule == nullptr) UsageError("unknown option " + Shown(name));
    // For "--precision=1" this yields '--precision takes a whole number from 2 to 17, not "1"'.
    std::string wanted = Shown(name).append(" takes ").append(rule->takes.empty() ? "no value" : rule->takes);
    if (rule->takes.empty() && hasValue) UsageError(wanted + ", not " + Quoted(value));
    // A separate value is the next argument whatever it looks like, so "--mode --rad" fails as a
    // mode; at the end of argv the value is reported missing.
    if (!rule->takes.empty() && !hasValue) {
      if (i + 1 >= argc) UsageError(wanted);
      value = argv[++i];
    }
    // Options apply in order, so a repeated one keeps its last value.
    if (!rule->apply(value, options)) UsageError(wanted + ", not " + Quoted(value));
  }
  options.Expressions = std::span<char *>(argv + 1, static_cast<std::size_t>(expressions));
  return options;
}

// Names come first, matched case-insensitively in ASCII and at equal length ("Fixed" gives 2);
// otherwise a number from 0 to kDisplayModeCount - 1, so "3" gives 3 and "dol" fails.
bool ParseMode(std::string_view text, DisplayMode &mode) {
  auto sameLetter = [](char typed, char letter) {
    return (typed >= 'A' && typed <= 'Z' ? static_cast<char>(typed - 'A' + 'a') : typed) == letter;
  };
  auto named =
      std::ranges::find_if(kModeNames, [&](std::string_view name) { return std::ranges::equal(text, name, sameLetter); });
  // With no name matched this is the table's size, overwritten by ParseWholeNumber on success and
  // never stored on failure.
  int number = static_cast<int>(named - std::ranges::begin(kModeNames));
  if (named == std::ranges::end(kModeNames) && !ParseWholeNumber(text, 0, kDisplayModeCount - 1, number)) return false;
  mode = static_cast<DisplayMode>(number);
  return true;
}

// `mode` must lie within 0 to kDisplayModeCount - 1, as it indexes kModeNames directly.
std::string_view ModeName(DisplayMode mode) { return kModeNames[mode]; }

bool ParseDisplayField(std::string_view text, int &field) {
  return ParseWholeNumber(text, kMinDisplayField, kMaxDisplayField, field);
}
