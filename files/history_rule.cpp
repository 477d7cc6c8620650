/*
 * Keeps the entry-line history newest first, free of entries that differ only in case, and drops
 * one old entry for each one added past the limit.
 */
#include "history_rule.h"

#include <algorithm>

#include "short_text.h"
#include "tokenizer.h"

bool HistoryHolds(const std::vector<std::string> &history, std::string_view entry) {
  const Text key = UpperCaseText(Text(entry));
  return std::any_of(history.begin(), history.end(),
                     [&](const std::string &line) { return UpperCaseText(Text(line)) == key; });
}

void AddHistoryEntry(std::vector<std::string> &history, std::string_view entry) {
  if (HistoryHolds(history, entry)) return;
  history.emplace(history.begin(), entry);
  // With 36 entries, a new one makes 37 and index 36 goes; a history loaded with 40 grows to 41
  // and falls back to 40.
  if (history.size() > static_cast<std::size_t>(kHistoryLimit)) history.erase(history.begin() + kHistoryLimit);
}
