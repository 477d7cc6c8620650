#pragma once

#include <string>
#include <string_view>
#include <vector>

// The entry line's history, newest first, and how an expression joins it.

// A new entry pushes out the one at this index.
inline constexpr int kHistoryLimit = 36;

// Whether `history` holds `entry` but for the case of a to z, each text cut
// to what an entry line holds.
bool HistoryHolds(const std::vector<std::string> &history, std::string_view entry);

// Puts `entry` on top unless the history holds it already, where the older
// entry keeps its place and its case. One out for one in: a history loaded
// longer than the limit keeps its length.
void AddHistoryEntry(std::vector<std::string> &history, std::string_view entry);
