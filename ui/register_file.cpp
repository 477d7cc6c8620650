#include "register_file.h"

#include <algorithm>

#include "parser.h"
#include "state.h"

namespace {

// A name is cut to what a register holds; the cut moves back to the start of
// a character so that the name stays valid UTF-8.
std::string_view CutToRegisterName(std::string_view text) {
  std::size_t length = text.size();
  if (length <= kShortTextCapacity) return text;
  length = kShortTextCapacity;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return text.substr(0, length);
}

std::string_view NameField(std::string_view line) {
  return line.size() > kRegisterNameStart ? CutToRegisterName(line.substr(kRegisterNameStart)) : "";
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
