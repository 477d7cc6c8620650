#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "state.h"

// Two windows of the same user keep one history file and one register file.
// At a save a window takes each file as it is then and adds what it did
// since it read the file at start, so that the other window's work stays.
// A file no other window changed meanwhile gets the window's lines as they
// are, byte for byte what a single window writes.

// The registers a window stored a result in or named.
using RegisterSet = std::bitset<kRegisterCount>;

// The history to write: the entries that `now` has on top of what the window
// read at start, added oldest first to `current`, the file's lines at the
// save, by the history's own rule (AddHistoryEntry).
std::vector<std::string> MergeHistory(const std::vector<std::string> &read, const std::vector<std::string> &now,
                                      const std::vector<std::string> &current);

// The register lines to write: each register in `stored` takes the window's
// line from `now`; every other one keeps its line in `current`, or, where
// the file has none, the window's. A window that stored or named no
// register leaves the file's lines as they are.
std::vector<std::string> MergeRegisterLines(const std::vector<std::string> &read, const std::vector<std::string> &now,
                                            RegisterSet stored, const std::vector<std::string> &current);
