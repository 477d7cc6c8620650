/*
 * Reads the history and register files, whose paths come from the executable's path, and writes
 * them back; loading also fills the registers from the register lines.
 */
#include "data_files.h"

#include "file_names.h"
#include "register_file.h"
#include "text_file.h"

DataFileLines LoadDataFiles(const std::string &executable) {
  DataFileLines lines;
  LoadTextLines(HistoryFileName(executable), lines.History);
  LoadTextLines(RegisterFileName(executable), lines.RegisterLines);
  SetRegistersFromLines(lines.RegisterLines);
  return lines;
}

void SaveDataFiles(const std::string &executable, const DataFileLines &lines) {
  // An empty history leaves its file untouched, while the register file is always written.
  if (!lines.History.empty()) SaveTextLines(HistoryFileName(executable), lines.History);
  SaveTextLines(RegisterFileName(executable), lines.RegisterLines);
}
