// zorbel3-eval: evaluates expressions with the calculator's engine, exactly as the main window's
// Enter key does, and prints what the result field would show.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "format.h"
#include "io.h"
#include "json.h"
#include "parser.h"
#include "register_file.h"
#include "state.h"
#include "text_file.h"
#include "tokenizer.h"

namespace {

constexpr int kExitAllGood = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kProgram = "zorbel3-eval";
constexpr std::string_view kNoMessageError = "=== Error ===";
constexpr std::string_view kErrorPrefix = "Err";

constexpr std::string_view kHelp =
    "Usage: zorbel3-eval [OPTIONS] [EXPRESSION ...]\n"
    "Evaluates each EXPRESSION with the Zorbel 3 calculator's engine, as its entry line does on\n"
    "Enter, and prints the result field's text: the formatted value, or \"Err\" and the error\n"
    "messages. Without EXPRESSION arguments, reads standard input, one expression a line.\n"
    "A good result becomes the last result, \"$\", of the next expression.\n"
    "\n"
    "Options:\n"
    "  --rad               angles in radians (default: degrees)\n"
    "  --mode MODE         display mode: general, exponential, fixed, dotted or dollar,\n"
    "                      or 0 to 4 (default: general)\n"
    "  --precision TEXT    significant digits in general and exponential mode, read like the\n"
    "                      window's precision field and held to 2..17; empty means 17\n"
    "                      (default: 17)\n"
    "  --digits TEXT       decimals in fixed, dotted and dollar mode, exponent digits in\n"
    "                      exponential mode; same rules (default: 4)\n"
    "  --comma             decimal comma: swap \".\" and \",\" in results\n"
    "  --registers FILE    load the ten registers from a register file of the window (.RAV);\n"
    "                      the file is never written\n"
    "  --json              one JSON object a line per expression: input, status, value (hex\n"
    "                      float), result, error, rest\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "  --                  what follows are expressions, even if they begin with \"--\"\n"
    "Options may also be written --option=VALUE. An expression may begin with one \"-\".\n"
    "\n"
    "Exit status: 0 when every expression evaluated to a value, 1 when one did not,\n"
    "2 for a usage error.\n";

// ORDER DISPLAY MODES
constexpr std::string_view kModeNames[] = {"general", "exponential", "fixed", "dotted", "dollar"};
static_assert(std::size(kModeNames) == kDisplayModeCount);

struct Options {
  bool Radians = false;
  bool Json = false;
  DisplayMode Mode = ModeGeneral;
  std::string_view PrecisionText = "17";
  std::string_view DigitsText = "4";
  bool Comma = false;
  const char *RegisterFile = nullptr;
  std::span<char *> Expressions;
};

void Complain(std::string_view message) {
  std::string line(kProgram);
  line.append(": ").append(message).append("\n");
  (void)!write(STDERR_FILENO, line.data(), line.size());
}

[[noreturn]] void UsageError(std::string_view message, std::string_view detail) {
  Complain(std::string(message).append(detail).append(" (see --help)"));
  std::exit(kExitUsage);
}

[[noreturn]] void PrintAndExit(std::string_view text) {
  OutputBuffer out(STDOUT_FILENO);
  out.Put(text);
  std::exit(out.Flush() ? kExitAllGood : kExitSomeFailed);
}

bool ParseMode(std::string_view text, DisplayMode &mode) {
  for (int i = 0; i < kDisplayModeCount; ++i) {
    if (text == kModeNames[i] || (text.size() == 1 && text[0] == '0' + i)) {
      mode = static_cast<DisplayMode>(i);
      return true;
    }
  }
  return false;
}

// Options and expressions may mix; expressions keep their order. argv is rearranged so the
// expressions stand together after the program name.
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
    } else if (name == "--comma") {
      noValue();
      options.Comma = true;
    } else if (name == "--mode") {
      std::string_view mode = takeValue();
      if (!ParseMode(mode, options.Mode)) UsageError("bad display mode: ", mode);
    } else if (name == "--precision") {
      options.PrecisionText = takeValue();
    } else if (name == "--digits") {
      options.DigitsText = takeValue();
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

// The register file as the window reads it at start.
void LoadRegisters(const char *path) {
  std::vector<std::string> lines;
  if (!LoadTextLines(path, lines)) {
    Complain(std::string("cannot read register file ").append(path));
    std::exit(kExitUsage);
  }
  SetRegistersFromLines(lines);
}

class Evaluator {
public:
  Evaluator(const Options &options, OutputBuffer &out) : json_(options.Json), out_(out) {
    settings_.Mode = options.Mode;
    settings_.Precision = DisplayFieldValue(options.PrecisionText);
    settings_.Digits = DisplayFieldValue(options.DigitsText);
    settings_.SwapSeparators = options.Comma;
  }

  // The Enter key's road for one expression; returns false when it was evaluated without a value.
  bool Run(std::string_view expression) {
    Text text(expression);  // cut to 255 bytes
    TrimText(text);
    out_.Reserve(OutputBuffer::kRecordRoom);
    if (text.empty()) {
      if (json_) out_.Put(R"({"input": "", "status": null, "value": null, "result": "", "error": "", "rest": ""})");
      out_.Put('\n');
      return true;
    }
    if (json_) input_ = text;
    std::uint16_t status = 0;
    Float80 value = Evaluate(text, status);
    bool good = status == StatusValue;
    if (good) {
      Engine.LastResult = value;
      result_ = FormatResultText(value, settings_);
    }
    if (json_) {
      out_.Put(R"({"input": )");
      PutJsonString(out_, input_);
      out_.Put(R"(, "status": )");
      PutStatus(status);
      out_.Put(R"(, "value": ")");
      PutHexFloat(out_, value);
      out_.Put(R"(", "result": )");
      PutResult(good, true);
      out_.Put(R"(, "error": )");
      PutJsonString(out_, Engine.ErrorText);
      out_.Put(R"(, "rest": )");
      PutJsonString(out_, text);
      out_.Put('}');
    } else {
      PutResult(good, false);
    }
    out_.Put('\n');
    return good;
  }

private:
  void PutStatus(std::uint16_t status) {
    if (status >= 10) out_.Put(static_cast<char>('0' + status / 10));
    out_.Put(static_cast<char>('0' + status % 10));
  }

  // The result field: the formatted value, "Err" and the messages, or the bare error mark.
  void PutResult(bool good, bool asJson) {
    if (good) {
      asJson ? PutJsonString(out_, result_) : out_.Put(result_.view());
    } else if (Engine.ErrorText.empty()) {
      asJson ? PutJsonString(out_, kNoMessageError) : out_.Put(kNoMessageError);
    } else if (asJson) {
      std::string_view messages = Engine.ErrorText;
      char field[kErrorPrefix.size() + kShortTextCapacity];
      std::memcpy(field, kErrorPrefix.data(), kErrorPrefix.size());
      std::memcpy(field + kErrorPrefix.size(), messages.data(), messages.size());
      PutJsonString(out_, std::string_view(field, kErrorPrefix.size() + messages.size()));
    } else {
      out_.Put(kErrorPrefix);
      out_.Put(Engine.ErrorText.view());
    }
  }

  bool json_;
  OutputBuffer &out_;
  DisplaySettings settings_;
  Text input_;   // the cleaned expression, for JSON
  Text result_;
};

}  // namespace

int main(int argc, char **argv) {
  Options options = ParseOptions(argc, argv);
  InitEngine();
  if (options.RegisterFile != nullptr) LoadRegisters(options.RegisterFile);
  if (options.Radians) Engine.AngleFactor = 1;

  static OutputBuffer out(STDOUT_FILENO);
  Evaluator evaluator(options, out);
  bool allGood = true;
  if (!options.Expressions.empty()) {
    for (const char *expression : options.Expressions) allGood = evaluator.Run(expression) && allGood;
  } else {
    static LineReader input(STDIN_FILENO);
    std::string_view line;
    while (input.Next(line)) allGood = evaluator.Run(line) && allGood;
    if (input.Failed()) {
      int error = errno;
      out.Flush();
      Complain(std::string("cannot read standard input: ").append(std::strerror(error)));
      return kExitUsage;
    }
  }
  if (!out.Flush()) {
    Complain(std::string("cannot write output: ").append(std::strerror(errno)));
    return kExitSomeFailed;
  }
  return allGood ? kExitAllGood : kExitSomeFailed;
}
