#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data_merge.h"
#include "data_places.h"
#include "folder_lock.h"
#include "text_file.h"

// The calculator's lasting state outside the engine: the history, newest
// first, and the register list as shown, in the two files at their places.
struct DataFileLines {
  std::vector<std::string> History;
  std::vector<std::string> RegisterLines;
};

// What mending `File` at start found (PutBackCutOffSave).
struct CutOffSave {
  std::string File;
  PutBack Found;
};

// Mends what a crash in the middle of a save in place left of the two files
// and of those an earlier start saved (DataPlaces::Earlier); returns every
// file whose old contents were put back, or whose copy of them is left.
std::vector<CutOffSave> PutBackCutOffSaves(const DataPlaces &places);

// Reads both files, silently empty where one cannot be read, makes every
// line valid UTF-8 for the widgets (ValidUtf8Line) and sets the registers
// from the register lines.
DataFileLines LoadDataFiles(const DataPlaces &places);

// What a window has to save: its lines, and the registers it stored or named
// since it read the files.
struct WindowWork {
  DataFileLines Lines;
  RegisterSet Stored;
};
// Takes the window's work as it is at that moment.
using TakeWork = std::function<WindowWork()>;

// Saves a window's work, given what it read at start (`read`). Makes the
// user's folder where the files go there, then, under the lock on the files'
// folder, takes the work (`take`) and saves each file on its own: the lines
// each file holds at that moment take what this window did (MergeHistory,
// MergeRegisterLines), so two windows closed in any order lose nothing, and
// whatever the window did while it waited for the lock is saved too. The
// history is saved when it holds an entry (an empty one leaves the file of
// an earlier run alone), the register lines always. A file that is there
// but cannot be read is never replaced. Temporary files that cut-off saves
// left beside a file are removed first. Throws std::runtime_error naming
// every file that failed and why, after saving the others; where nothing
// can be kept (DataPlaces::NotKept), the reason at once. Closing the main
// window and ending by a signal both save this way. `wait` says how long to
// wait for the lock (FolderLock).
void SaveDataFiles(const DataPlaces &places, const TakeWork &take, const DataFileLines &read, const LockWait &wait);
// The same for lines and registers known beforehand.
void SaveDataFiles(const DataPlaces &places, const DataFileLines &now, const DataFileLines &read = {},
                   RegisterSet stored = {}, const LockWait &wait = {});

// The lines to write, given the lines the file holds now.
using MergeLines = std::function<std::vector<std::string>(const std::vector<std::string> &)>;

// Saves one file: under the lock on its folder, reads the file as it is now,
// merges and replaces it. Without the lock, once `wait` gave up, it saves all
// the same; a file that changed between the reading and the replacing, as by
// a save that did not wait for this one, is read and merged again.
void SaveDataFile(const DataFilePlace &place, const MergeLines &merge, const LockWait &wait = {});
