#include "data_files.h"

#include "register_file.h"
#include "text_file.h"
#include "text_encoding.h"
#include "user_folders.h"

namespace {

std::vector<std::string> LoadValidLines(const std::string &path) {
  std::vector<std::string> lines;
  LoadTextLines(path, lines);
  for (std::string &line : lines)
    if (!IsValidUtf8(line) || line.find('\0') != std::string::npos) line = ValidUtf8Line(line);
  return lines;
}

}  // namespace

DataFileLines LoadDataFiles(const DataPlaces &places) {
  DataFileLines lines;
  lines.History = LoadValidLines(places.History.Load);
  lines.RegisterLines = LoadValidLines(places.Registers.Load);
  SetRegistersFromLines(lines.RegisterLines);
  return lines;
}

void SaveDataFiles(const DataPlaces &places, const DataFileLines &lines) {
  if (!places.UserFolder.empty()) MakeUserFolder(places.UserFolder);
  if (!lines.History.empty()) SaveTextLines(places.History.Save, lines.History);
  SaveTextLines(places.Registers.Save, lines.RegisterLines);
}
