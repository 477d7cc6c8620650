#pragma once

#include <string>
#include <string_view>
#include <vector>

// A register line: columns 1 to 25 hold the value, then four blanks, then
// from column 30 the register's name. The register list shows these lines and
// the register file holds one a line, register 0 first.
inline constexpr std::size_t kRegisterValueWidth = 25;
inline constexpr std::string_view kRegisterNameGap = "    ";
inline constexpr std::size_t kRegisterNameStart = kRegisterValueWidth + kRegisterNameGap.size();

// The line of a register whose value reads `valueText`. A shorter value text
// is padded so that the name still starts in column 30 and reads back.
std::string RegisterLine(std::string_view valueText, std::string_view name);

// Sets registers 0 to 9 from the first ten lines: the value is the first 25
// characters evaluated (0 when they are no valid expression), the name the
// line from column 30 on. Registers without a line keep what they hold.
void SetRegistersFromLines(const std::vector<std::string> &lines);
