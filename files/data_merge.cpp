#include "data_merge.h"

#include <algorithm>

#include "history_rule.h"

namespace {

// Whether `now` from index `added` on is what the history rule left of `read`
// after `added` insertions: each pushed out the entry at the limit, so the
// entries of `read` from there back to limit - added are gone.
bool LeftOfRead(const std::vector<std::string> &read, const std::vector<std::string> &now, std::size_t added) {
  const std::size_t limit = kHistoryLimit;
  const std::size_t keptTop = std::min(read.size(), limit > added ? limit - added : 0);
  const std::size_t tail = std::min(read.size(), limit);
  if (now.size() - added != keptTop + (read.size() - tail)) return false;
  auto rest = now.begin() + static_cast<std::ptrdiff_t>(added);
  return std::equal(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(keptTop), rest) &&
         std::equal(read.begin() + static_cast<std::ptrdiff_t>(tail), read.end(),
                    rest + static_cast<std::ptrdiff_t>(keptTop));
}

// How many entries at the top of `now` the window added since it read the
// file: the fewest that explain the rest. A list that no run of entries
// explains is taken as added whole; entries the file holds then change
// nothing.
std::size_t AddedCount(const std::vector<std::string> &read, const std::vector<std::string> &now) {
  for (std::size_t added = 0; added <= now.size() && added <= static_cast<std::size_t>(kHistoryLimit); ++added)
    if (LeftOfRead(read, now, added)) return added;
  return now.size();
}

}  // namespace

std::vector<std::string> MergeHistory(const std::vector<std::string> &read, const std::vector<std::string> &now,
                                      const std::vector<std::string> &current) {
  if (current == read) return now;
  std::vector<std::string> merged = current;
  for (std::size_t n = AddedCount(read, now); n-- > 0;) AddHistoryEntry(merged, now[n]);
  return merged;
}

std::vector<std::string> MergeRegisterLines(const std::vector<std::string> &read, const std::vector<std::string> &now,
                                            RegisterSet stored, const std::vector<std::string> &current) {
  if (current == read) return now;
  if (stored.none()) return current;
  // Storing rebuilds the list as one line per register.
  std::vector<std::string> merged(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(std::min(now.size(), kRegisterCount)));
  for (std::size_t n = 0; n < merged.size() && n < current.size(); ++n)
    if (!stored[n]) merged[n] = current[n];
  return merged;
}
