// zorbel3-eval's history file of arbitrary bytes: recall gets at most its
// limit of lines, each valid UTF-8 without NUL, and a line added afterwards is
// the newest one that the next session recalls.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "history_file.h"
#include "require.h"
#include "text_encoding.h"

namespace {

constexpr const char *kAdded = "6*7";

std::string ScratchFolder() { return "/dev/shm/zorbel3-fuzz-" + std::to_string(::getpid()) + "-state"; }

void WriteFile(const std::string &path, const std::uint8_t *data, std::size_t size) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  Require(file != nullptr);
  Require(std::fwrite(data, 1, size, file) == size);
  Require(std::fclose(file) == 0);
}

void CheckRecall(const std::vector<std::string> &lines) {
  Require(lines.size() <= kHistoryLimit);
  for (const std::string &line : lines) {
    Require(IsValidUtf8(line));
    Require(line.find('\0') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const std::string folder = ScratchFolder();
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/" + std::string(kHistoryFileName), data, size);
  {
    HistoryFile history(folder);
    CheckRecall(history.Load());
    history.Add(kAdded);
  }
  HistoryFile next(folder);
  const std::vector<std::string> recalled = next.Load();
  CheckRecall(recalled);
  Require(!recalled.empty() && recalled.back() == kAdded);
  return 0;
}
