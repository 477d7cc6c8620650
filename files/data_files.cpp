#include "data_files.h"

#include <stdexcept>

#include "register_file.h"
#include "text_file.h"
#include "text_encoding.h"
#include "user_folders.h"

namespace {

bool LoadValidLines(const std::string &path, std::vector<std::string> &lines) {
  bool loaded = LoadTextLines(path, lines);
  for (std::string &line : lines)
    if (!IsValidUtf8(line) || line.find('\0') != std::string::npos) line = ValidUtf8Line(line);
  return loaded;
}

}  // namespace

DataFileLines LoadDataFiles(const DataPlaces &places) {
  DataFileLines lines;
  LoadValidLines(places.History.Load, lines.History);
  LoadValidLines(places.Registers.Load, lines.RegisterLines);
  SetRegistersFromLines(lines.RegisterLines);
  return lines;
}

bool LoadRegisterFile(const std::string &path) {
  std::vector<std::string> lines;
  if (!LoadValidLines(path, lines)) return false;
  SetRegistersFromLines(lines);
  return true;
}

void SaveDataFiles(const DataPlaces &places, const DataFileLines &lines) {
  if (!places.NotKept.empty()) throw std::runtime_error(places.NotKept);
  if (!places.UserFolder.empty()) MakeUserFolder(places.UserFolder);
  if (!lines.History.empty()) SaveTextLines(places.History.Save, lines.History);
  SaveTextLines(places.Registers.Save, lines.RegisterLines);
}
