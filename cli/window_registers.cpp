#include "window_registers.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "data_places.h"
#include "parser.h"
#include "register_file.h"
#include "regular_file.h"
#include "state.h"
#include "text_encoding.h"
#include "text_file.h"

namespace fs = std::filesystem;

namespace {

// The window's program seen from this program's folder, as the build derives them from where
// it puts both programs: installed, and in the build tree.
constexpr std::string_view kWindowPrograms[] = {ZORBEL3_WINDOW_INSTALLED, ZORBEL3_WINDOW_BUILT};

// Far more than the ten lines the window writes, each a value, a gap and a name.
constexpr std::size_t kRegisterFileStart = 1 << 16;

}  // namespace

std::string FindWindowRegisterFile(const std::string &thisProgram) {
  fs::path folder = fs::path(thisProgram).parent_path();
  for (std::string_view relative : kWindowPrograms) {
    std::string window = (folder / relative).lexically_normal().string();
    if (::access(window.c_str(), F_OK) != 0) continue;
    std::string registers = FindDataPlaces(window).Registers.Load;
    return ::access(registers.c_str(), F_OK) == 0 ? registers : "";
  }
  return "";
}

std::string ReadRegisterLines(const std::string &path, std::vector<std::string> &lines) {
  std::string bytes;
  FileRead read = ReadRegularFile(path, kRegisterFileStart, bytes);
  if (!read.Read) return read.Reason;
  lines = TextLines(std::move(bytes));
  for (std::string &line : lines)
    if (!IsValidUtf8(line) || line.find('\0') != std::string::npos) line = ValidUtf8Line(line);
  return "";
}

bool HoldRegisterValues(const std::vector<std::string> &lines) {
  return std::any_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), kRegisterCount)),
                     [](const std::string &line) {
                       Text value(std::string_view(line).substr(0, kRegisterValueWidth));
                       std::uint16_t status = StatusFatal;
                       Evaluate(value, status);
                       return status == StatusValue;
                     });
}
