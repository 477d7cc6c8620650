#pragma once

#include <string>
#include <vector>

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

// Makes the user's folder where the files go there, writes the history when
// it holds an entry (an empty one leaves the file of an earlier run alone),
// then the register lines, always. Throws at the first folder or file that
// fails, so a failed history leaves the register file unwritten; throws the
// reason at once where nothing can be kept (DataPlaces::NotKept). Closing the
// main window and ending by a signal both save this way.
void SaveDataFiles(const DataPlaces &places, const DataFileLines &lines);
