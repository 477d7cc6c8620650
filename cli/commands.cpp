/*
 * Runs the colon commands of the interactive session from one table, kCommands, which gives each
 * command its names, value syntax, help text, function and the words Tab may offer. RunCommand
 * splits a line into a lower-cased name and value, finds the row and calls its function; a false
 * return makes it print the usage. The functions change the engine's angle factor or the
 * evaluator's display settings, write lines to the session's output, or set the ended flag. Help
 * and completion read the same table, so a new row appears in both.
 */
#include "commands.h"

#include <algorithm>
#include <span>
#include <string>

#include "format.h"
#include "options.h"
#include "state.h"
#include "terminal_text.h"

namespace {

// Names start this many columns past the widest register value.
constexpr std::size_t kNameGap = 4;  // as in the window's register lines

// A command's work on its value (empty when none was given); false when the value is not one
// it takes.
using CommandRun = bool (*)(std::string_view value, SessionState &session);

struct Command {
  std::string_view name;
  std::string_view value;  // what it takes, as :help shows it; empty for nothing
  std::string_view help;
  CommandRun run;
  std::span<const std::string_view> words;  // the values it takes, where they are words
  std::span<const std::string_view> otherNames;  // names it answers to as well
};

// ASCII only: other bytes, including those of UTF-8 characters, pass unchanged.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char &c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

void PutLine(OutputBuffer &out, std::string_view text) {
  out.Reserve(OutputBuffer::kRecordRoom);
  PutShown(out, text);
  out.Put('\n');
}

// Degrees and radians are only the engine's AngleFactor, DegreeFactor or 1; IsDegreeMode reads
// that field, so any factor other than 1 counts as degrees.
bool Degrees(std::string_view value, SessionState &) {
  if (!value.empty()) return false;
  Engine.AngleFactor = Engine.DegreeFactor;
  return true;
}

bool Radians(std::string_view value, SessionState &) {
  if (!value.empty()) return false;
  Engine.AngleFactor = 1;
  return true;
}

// A command given without its value shows the one in force.
bool SetMode(std::string_view value, SessionState &session) {
  DisplayMode &mode = session.evaluator.Settings().Mode;
  if (!value.empty()) return ParseMode(value, mode);
  PutLine(session.out, ModeName(mode));
  return true;
}

// Shared by :precision and :digits, each passing the settings field it changes; checking the range
// is left to ParseDisplayField.
bool SetDisplayField(std::string_view value, int &field, OutputBuffer &out) {
  if (!value.empty()) return ParseDisplayField(value, field);
  PutLine(out, std::to_string(field));
  return true;
}

bool SetPrecision(std::string_view value, SessionState &session) {
  return SetDisplayField(value, session.evaluator.Settings().Precision, session.out);
}

bool SetDigits(std::string_view value, SessionState &session) {
  return SetDisplayField(value, session.evaluator.Settings().Digits, session.out);
}

// Index 0 is off and 1 on, so the bool in force indexes it directly; the same array gives Tab the
// words for :comma.
constexpr std::string_view kSwitchWords[] = {"off", "on"};

bool SetComma(std::string_view value, SessionState &session) {
  bool &swap = session.evaluator.Settings().SwapSeparators;
  if (value.empty()) {
    PutLine(session.out, kSwitchWords[swap]);
    return true;
  }
  // RunCommand has already lower-cased the value, so ON and Off are taken too.
  if (value != kSwitchWords[0] && value != kSwitchWords[1]) return false;
  swap = value == kSwitchWords[1];
  return true;
}

// Columns on screen: every byte but those that continue a UTF-8 character ("€" is one).
std::size_t Columns(std::string_view text) {
  // Counts bytes whose top two bits are not 10: the three bytes of "€" are one lead byte and two
  // continuation bytes, so it counts 1.
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Each register's number, its value as a result is written now, and its name, which begins in
// the same column on every line.
bool ListRegisters(std::string_view value, SessionState &session) {
  if (!value.empty()) return false;
  // First pass formats every value and finds the widest; the second pads each line to it.
  std::string values[kRegisterCount];
  std::size_t width = 0;
  for (std::size_t n = 0; n < kRegisterCount; ++n) {
    values[n] = FormatResultText(Engine.Registers[n].Value, session.evaluator.Settings()).view();
    width = std::max(width, Columns(values[n]));
  }
  for (std::size_t n = 0; n < kRegisterCount; ++n) {
    std::string line = std::to_string(n) + "  " + values[n];
    std::string_view name = Engine.Registers[n].Name.view();
    // Padding is width minus this value's columns plus kNameGap: widest 7, this one 3, gives 4 + 4
    // = 8 blanks; an unnamed register's line ends at its value.
    if (!name.empty()) line.append(width - Columns(values[n]) + kNameGap, ' ').append(name);
    PutLine(session.out, line);
  }
  return true;
}

bool Quit(std::string_view value, SessionState &session) {
  if (!value.empty()) return false;
  session.ended = true;
  return true;
}

// The names of :quit; the first ones, alone on a line, end the session too, as they end a shell.
constexpr std::string_view kQuitNames[] = {"quit", "exit", "q"};
// Only quit and exit are taken alone on a line by IsQuitWord; q works only as :q.
constexpr std::size_t kQuitWordCount = 2;

bool Help(std::string_view value, SessionState &session);

// The order here is the order :help lists the commands and Tab offers their names; :quit's other
// names are the rest of kQuitNames, so :exit and :q find it.
constexpr Command kCommands[] = {
    {"deg", "", "angles in degrees", Degrees, {}, {}},
    {"rad", "", "angles in radians", Radians, {}, {}},
    {"mode", "NAME", "results written general, exponential, fixed, dotted or dollar", SetMode, kModeNames, {}},
    {"precision", "N", "significant digits (general, exponential), 2 to 17", SetPrecision, {}, {}},
    {"digits", "N", "decimals (fixed, dotted, dollar) or exponent digits, 2 to 17", SetDigits, {}, {}},
    {"comma", "on|off", "decimal comma: \".\" and \",\" swapped in results", SetComma, kSwitchWords, {}},
    {"registers", "", "the ten registers: number, value as results are written, name", ListRegisters, {}, {}},
    {"help", "", "this list", Help, {}, {}},
    {kQuitNames[0], "", "end the session, as Ctrl-D does", Quit, {}, std::span(kQuitNames).subspan(1)},
};

std::string Usage(const Command &command) {
  std::string usage = ":" + std::string(command.name);
  if (!command.value.empty()) usage.append(" ").append(command.value);
  return usage;
}

// The command of that name, in lower case; null for none.
const Command *FindCommand(std::string_view name) {
  // Names compare exactly, so callers lower-case first; the first matching row wins.
  for (const Command &command : kCommands)
    if (command.name == name || std::ranges::find(command.otherNames, name) != command.otherNames.end())
      return &command;
  return nullptr;
}

// What :help says of a command: what it does, and its other names.
std::string Description(const Command &command) {
  std::string description(command.help);
  for (std::size_t n = 0; n < command.otherNames.size(); ++n)
    description.append(n == 0 ? " (also :" : ", :").append(command.otherNames[n]);
  if (!command.otherNames.empty()) description += ')';
  return description;
}

bool Help(std::string_view value, SessionState &session) {
  if (!value.empty()) return false;
  OutputBuffer &out = session.out;
  PutLine(out, "Commands last to the end of the session; given without its value, a command");
  PutLine(out, "shows the one in force:");
  std::size_t width = 0;
  // The widest usage, ":comma on|off" at 13, sets the column: with the two-blank indent, resizing
  // to width + 4 starts every description two blanks past it.
  for (const Command &command : kCommands) width = std::max(width, Usage(command).size());
  for (const Command &command : kCommands) {
    std::string line = "  " + Usage(command);
    line.resize(width + 4, ' ');
    PutLine(out, line.append(Description(command)));
  }
  const DisplaySettings &settings = session.evaluator.Settings();
  std::string now = std::string("Now: ") + (IsDegreeMode() ? "deg" : "rad") + ", mode " +
                    std::string(ModeName(settings.Mode)) + ", precision " + std::to_string(settings.Precision) +
                    ", digits " + std::to_string(settings.Digits) + ", comma " +
                    (settings.SwapSeparators ? "on" : "off") + ";";
  PutLine(out, now);
  // The register source goes straight into the buffer, not through PutLine, so the period written
  // after it ends that line.
  out.Reserve(OutputBuffer::kRecordRoom);
  PutRegisterSource(out, session.registerSource);
  out.Put(".\n");
  PutLine(out, "Tab completes a word; Up, Down and Ctrl-R recall earlier lines.");
  PutLine(out, "Ctrl-C drops the line typed, or the rest of a paste. Ctrl-D ends, and so do");
  PutLine(out, "quit or exit alone on a line and Ctrl-C on an empty one (twice right after a");
  PutLine(out, "paste).");
  return true;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsCommand(std::string_view line) { return line.starts_with(':'); }

// The line is lower-cased first, so QUIT and Exit match; q alone does not, being past
// kQuitWordCount.
bool IsQuitWord(std::string_view line) {
  auto words = std::span(kQuitNames).first(kQuitWordCount);
  return std::ranges::find(words, LowerCase(line)) != words.end();
}

bool IsDegreeMode() { return Engine.AngleFactor != 1; }

void RunCommand(std::string_view line, SessionState &session) {
  // substr(1) drops the colon; the name runs to the first blank or tab and the value is the
  // trimmed rest, e.g. ": Mode  Fixed" gives "mode" and "fixed".
  std::string_view words = TrimBlanks(line.substr(1));
  std::size_t blank = words.find_first_of(" \t");
  std::string name = LowerCase(words.substr(0, blank));
  std::string value = LowerCase(blank == std::string_view::npos ? "" : TrimBlanks(words.substr(blank)));
  const Command *command = FindCommand(name);
  if (command == nullptr) {
    // Buffered output is flushed before the complaint so the lines on standard output and standard
    // error come out in order.
    session.out.Flush();
    Complain("unknown command :" + name + " (:help lists the commands)");
    return;
  }
  if (!command->run(value, session)) {
    session.out.Flush();
    Complain("usage: " + Usage(*command) + " (" + std::string(command->help) + ")");
  }
}

void PutRegisterSource(OutputBuffer &out, std::string_view registerSource) {
  out.Reserve(OutputBuffer::kRecordRoom);
  if (registerSource.empty()) {
    out.Put("no register file");
    return;
  }
  out.Put("registers from ");
  PutShown(out, registerSource);
}

// Each name followed by its command's other names, e.g. quit, exit, q.
std::vector<std::string_view> CommandNames() {
  std::vector<std::string_view> names;
  for (const Command &command : kCommands) {
    names.push_back(command.name);
    names.insert(names.end(), command.otherNames.begin(), command.otherNames.end());
  }
  return names;
}

std::span<const std::string_view> CommandValueWords(std::string_view name) {
  // Lower-cased here, so :MODE offers the mode words; an unknown name gives an empty span.
  const Command *command = FindCommand(LowerCase(name));
  return command == nullptr ? std::span<const std::string_view>() : command->words;
}
