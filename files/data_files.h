#pragma once

#include <string>
#include <vector>

#include "data_merge.h"
#include "data_places.h"

// The calculator's lasting state outside the engine: the history, newest
// first, and the register list as shown, in the two files at their places.
struct DataFileLines {
  std::vector<std::string> History;
  std::vector<std::string> RegisterLines;
};

// Reads both files, silently empty where one cannot be read, makes every
// line valid UTF-8 for the widgets (ValidUtf8Line) and sets the registers
// from the register lines.
DataFileLines LoadDataFiles(const DataPlaces &places);

// Reads a register file as the window does at start, its lines made valid
// UTF-8 the same way, and sets the registers from it; false, with the
// registers unchanged, when it cannot be read.
bool LoadRegisterFile(const std::string &path);

// Saves a window's lines `now`, given what it read at start (`read`) and the
// registers it stored or named since. Makes the user's folder where the
// files go there, then saves each file on its own, under a lock on its
// folder around reading, merging and replacing: the lines each file holds
// at that moment take what this window did (MergeHistory,
// MergeRegisterLines), so two windows closed in any order lose nothing. The
// history is saved when it holds an entry (an empty one leaves the file of
// an earlier run alone), the register lines always. A file that is there
// but cannot be read is never replaced. Temporary files that cut-off saves
// left beside a file are removed first. Throws std::runtime_error naming
// every file that failed and why, after saving the others. Closing the main
// window and ending by a signal both save this way.
void SaveDataFiles(const DataPlaces &places, const DataFileLines &now, const DataFileLines &read = {},
                   RegisterSet stored = {});
