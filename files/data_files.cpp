#include "data_files.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "folder_lock.h"
#include "register_file.h"
#include "text_encoding.h"
#include "text_file.h"
#include "user_folders.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

void MakeValid(Lines &lines) {
  for (std::string &line : lines)
    if (!IsValidUtf8(line) || line.find('\0') != std::string::npos) line = ValidUtf8Line(line);
}

bool LoadValidLines(const std::string &path, Lines &lines) {
  bool loaded = LoadTextLines(path, lines);
  MakeValid(lines);
  return loaded;
}

// The lines a window starting now would read for `place`, as it reads them;
// throws when a file is there to be replaced but cannot be read, as its
// lines would be lost.
Lines CurrentLines(const DataFilePlace &place) {
  Lines lines;
  TextRead read = ReadTextLines(place.Save, lines);
  if (!read.Read && !read.Missing)
    throw std::runtime_error("Unable to write file \"" + place.Save + "\": it cannot be read (" + read.Reason +
                             "), so it is left as it is");
  if (read.Missing && place.Load != place.Save) LoadTextLines(place.Load, lines);
  MakeValid(lines);
  return lines;
}

// A file that keeps changing under a save is replaced after this many
// merges all the same, so that the save ends.
constexpr int kMergeAttempts = 8;

// Long enough for another window's save to end, short enough not to be
// felt at start.
constexpr std::chrono::milliseconds kPutBackLockWait{500};

std::string FolderOf(const std::string &file) { return fs::path(file).parent_path(); }

// Saves one file under the lock on its folder, or without it (`locked`
// false) once the wait for it gave up.
void SaveMerged(const DataFilePlace &place, const MergeLines &merge, bool locked) {
  const std::string file = ReplaceableFile(place.Save);
  if (locked) RemoveSaveLeftovers(file);
  for (int attempt = 1;; ++attempt) {
    const FileStamp read = StampOf(file);
    const Lines lines = merge(CurrentLines(place));
    if (attempt == kMergeAttempts) return SaveTextLines(place.Save, lines);
    if (SaveTextLinesOver(place.Save, lines, read)) return;
  }
}

}  // namespace

void SaveDataFile(const DataFilePlace &place, const MergeLines &merge, const LockWait &wait) {
  FolderLock lock(FolderOf(place.Save), wait);
  SaveMerged(place, merge, lock.Held());
}

std::vector<CutOffSave> PutBackCutOffSaves(const DataPlaces &places) {
  std::vector<std::string> files = places.Earlier;
  for (const DataFilePlace *place : {&places.History, &places.Registers})
    if (!place->Save.empty()) files.push_back(place->Save);
  std::vector<CutOffSave> found;
  for (const std::string &file : files) {
    // A window saving in place right now holds the lock: its copy is no
    // crash's.
    FolderLock lock(FolderOf(file), WaitAtMost(kPutBackLockWait));
    if (!lock.Held()) continue;
    PutBack putBack = PutBackCutOffSave(file);
    if (putBack.What != PutBack::Nothing) found.push_back({file, std::move(putBack)});
  }
  return found;
}

DataFileLines LoadDataFiles(const DataPlaces &places) {
  DataFileLines lines;
  LoadValidLines(places.History.Load, lines.History);
  LoadValidLines(places.Registers.Load, lines.RegisterLines);
  SetRegistersFromLines(lines.RegisterLines);
  return lines;
}

void SaveDataFiles(const DataPlaces &places, const TakeWork &take, const DataFileLines &read, const LockWait &wait) {
  if (!places.NotKept.empty()) throw std::runtime_error(places.NotKept);
  if (!places.UserFolder.empty()) MakeUserFolder(places.UserFolder);
  // Both files lie in one folder: one turn under its lock saves both, and
  // nothing the window does while it waits for its turn is left out.
  FolderLock lock(FolderOf(places.History.Save), wait);
  const WindowWork now = take();
  std::string failures;
  auto save = [&](const DataFilePlace &place, const MergeLines &merge) {
    try {
      SaveMerged(place, merge, lock.Held());
    } catch (const std::runtime_error &failure) {
      failures += (failures.empty() ? "" : "\n") + std::string(failure.what());
    }
  };
  if (!now.Lines.History.empty())
    save(places.History,
         [&](const Lines &current) { return MergeHistory(read.History, now.Lines.History, current); });
  save(places.Registers, [&](const Lines &current) {
    return MergeRegisterLines(read.RegisterLines, now.Lines.RegisterLines, now.Stored, current);
  });
  if (!failures.empty()) throw std::runtime_error(failures);
}

void SaveDataFiles(const DataPlaces &places, const DataFileLines &now, const DataFileLines &read, RegisterSet stored,
                   const LockWait &wait) {
  SaveDataFiles(places, [&] { return WindowWork{now, stored}; }, read, wait);
}
