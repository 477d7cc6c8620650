// Two windows' saves meeting in one file: what a window read at start, the
// entries it added since and the file's lines at its save, all arbitrary. The
// merged history keeps what the window added and what the file held, repeats
// nothing the file did not repeat and stays within the history's limit; the
// merged register lines take exactly the stored registers from the window.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data_merge.h"
#include "history_rule.h"
#include "require.h"

namespace {

using Lines = std::vector<std::string>;

// The input's sections, split at NUL bytes, each split into lines at LF.
std::vector<Lines> Sections(std::string_view bytes) {
  std::vector<Lines> sections(1, Lines(1));
  for (char byte : bytes) {
    if (byte == '\0')
      sections.emplace_back(1);
    else if (byte == '\n')
      sections.back().emplace_back();
    else
      sections.back().back() += byte;
  }
  sections.resize(std::max<std::size_t>(sections.size(), 3));
  return sections;
}

bool RepeatsNothing(const Lines &lines) {
  for (std::size_t n = 0; n < lines.size(); ++n)
    if (HistoryHolds(Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(n)), lines[n])) return false;
  return true;
}

void CheckHistory(const Lines &read, const Lines &added, const Lines &current) {
  // The window's history: what it read, with its entries added by the rule.
  Lines now = read;
  bool newestOnTop = false;
  for (const std::string &entry : added) {
    newestOnTop = !HistoryHolds(now, entry);
    AddHistoryEntry(now, entry);
  }
  const Lines merged = MergeHistory(read, now, current);
  if (current == read) {
    Require(merged == now);
    return;
  }
  Require(merged.size() <= std::max(current.size(), static_cast<std::size_t>(kHistoryLimit)));
  if (RepeatsNothing(current)) Require(RepeatsNothing(merged));
  // The newest entry the window added goes on top, or stays where the file has it.
  if (newestOnTop) Require(HistoryHolds(merged, added.back()));
  // Each added entry pushes the file's lines down by one at most.
  for (std::size_t n = 0; n + now.size() < static_cast<std::size_t>(kHistoryLimit) && n < current.size(); ++n)
    Require(std::find(merged.begin(), merged.end(), current[n]) != merged.end());
}

void CheckRegisters(const Lines &read, const Lines &now, RegisterSet stored, const Lines &current) {
  const Lines merged = MergeRegisterLines(read, now, stored, current);
  if (current == read) {
    Require(merged == now);
    return;
  }
  if (stored.none()) {
    Require(merged == current);
    return;
  }
  Require(merged.size() == std::min(now.size(), kRegisterCount));
  for (std::size_t n = 0; n < merged.size(); ++n)
    Require(merged[n] == (stored[n] || n >= current.size() ? now[n] : current[n]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return 0;
  const RegisterSet stored(static_cast<unsigned long>(data[0] | data[1] << 8));
  const std::vector<Lines> sections =
      Sections(std::string_view(reinterpret_cast<const char *>(data) + 2, size - 2));
  CheckHistory(sections[0], sections[1], sections[2]);
  CheckRegisters(sections[0], sections[1], stored, sections[2]);
  return 0;
}
