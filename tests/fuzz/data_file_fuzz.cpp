// A history or register file of arbitrary bytes: it loads into lines without
// line ends that the widgets can be given as valid UTF-8, sets the registers
// within their bounds, and what is saved from those lines loads back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "register_file.h"
#include "require.h"
#include "state.h"
#include "text_encoding.h"
#include "text_file.h"


namespace {

std::string ScratchPath(const char *name) {
  return "/dev/shm/zorbel3-fuzz-" + std::to_string(::getpid()) + "-" + name;
}

void WriteFile(const std::string &path, const std::uint8_t *data, std::size_t size) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr);
  Require(std::fwrite(data, 1, size, file) == size);
  Require(std::fclose(file) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool initialised = (InitEngine(), true);
  (void)initialised;
  static const std::string input_path = ScratchPath("in.RAV");
  static const std::string output_path = ScratchPath("out.RAV");

  WriteFile(input_path, data, size);
  std::vector<std::string> lines;
  Require(LoadTextLines(input_path, lines));
  std::size_t bytes = 0;
  for (const std::string &line : lines) {
    Require(line.find_first_of("\r\n") == std::string::npos);
    Require(IsValidUtf8(ValidUtf8Line(line)));
    bytes += line.size() + 1;
  }
  // A UTF-16 file grows by half at most, two bytes becoming three; any
  // other file only loses its line ends.
  Require(bytes <= size * 3 / 2 + 3);

  SetRegistersFromLines(lines);
  for (const RegisterSlot &slot : Engine.Registers) Require(slot.Name.size() <= kShortTextCapacity);

  std::vector<std::string> register_lines;
  for (const RegisterSlot &slot : Engine.Registers)
    register_lines.push_back(RegisterLine(" 0.0000000000000000E+0000", slot.Name.view()));
  register_lines.insert(register_lines.end(), lines.begin(), lines.end());
  SaveTextLines(output_path, register_lines);
  std::vector<std::string> reloaded;
  Require(LoadTextLines(output_path, reloaded));
  // A first line that starts with a byte-order mark loses it on reading, as
  // any file would; everything else comes back byte for byte.
  if (!register_lines.empty() && register_lines[0].starts_with("\xEF\xBB\xBF"))
    register_lines[0].erase(0, 3);
  Require(reloaded == register_lines);
  return 0;
}
