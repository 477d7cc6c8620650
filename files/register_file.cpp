#include "register_file.h"

#include <algorithm>

#include "parser.h"
#include "state.h"
#include "text_encoding.h"

namespace {

// A name is cut to what a register holds, between two characters.
std::string_view NameField(std::string_view line) {
  return line.size() > kRegisterNameStart ? CutAtCharacter(line.substr(kRegisterNameStart), kShortTextCapacity) : "";
}

}  // namespace

std::string RegisterLine(std::string_view valueText, std::string_view name) {
  std::string line(valueText);
  line.resize(std::max(line.size(), kRegisterValueWidth), ' ');
  line += kRegisterNameGap;
  // A line break in a name would shift every later register in the file.
  std::size_t name_start = line.size();
  line += name;
  std::replace_if(line.begin() + static_cast<std::ptrdiff_t>(name_start), line.end(),
                  [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

void SetRegistersFromLines(const std::vector<std::string> &lines) {
  std::size_t count = std::min(lines.size(), kRegisterCount);
  for (std::size_t n = 0; n < count; ++n) {
    std::string_view line = lines[n];
    RegisterSlot &slot = Engine.Registers[n];
    slot.Value = EvaluateText(Text(line.substr(0, kRegisterValueWidth)));
    slot.Name.Assign(NameField(line));
  }
}
