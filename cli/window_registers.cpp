#include "window_registers.h"

#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "data_places.h"

namespace fs = std::filesystem;

namespace {

// The window's program seen from this program's folder, as the build derives them from where
// it puts both programs: installed, and in the build tree.
constexpr std::string_view kWindowPrograms[] = {ZORBEL3_WINDOW_INSTALLED, ZORBEL3_WINDOW_BUILT};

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
