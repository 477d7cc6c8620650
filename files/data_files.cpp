#include "data_files.h"

#include "file_names.h"
#include "register_file.h"
#include "text_file.h"
#include "text_encoding.h"

namespace {

std::vector<std::string> LoadValidLines(const std::string &path) {
  std::vector<std::string> lines;
  LoadTextLines(path, lines);
  for (std::string &line : lines)
    if (!IsValidUtf8(line) || line.find('\0') != std::string::npos) line = ValidUtf8Line(line);
  return lines;
}

}  // namespace

DataFileLines LoadDataFiles(const std::string &executable) {
  DataFileLines lines;
  lines.History = LoadValidLines(HistoryFileName(executable));
  lines.RegisterLines = LoadValidLines(RegisterFileName(executable));
  SetRegistersFromLines(lines.RegisterLines);
  return lines;
}

void SaveDataFiles(const std::string &executable, const DataFileLines &lines) {
  if (!lines.History.empty()) SaveTextLines(HistoryFileName(executable), lines.History);
  SaveTextLines(RegisterFileName(executable), lines.RegisterLines);
}
