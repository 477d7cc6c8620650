#include "data_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "file_names.h"
#include "user_folders.h"

namespace fs = std::filesystem;

namespace {

// A folder that every user may write is no one's own: files kept there would
// mix the history and registers of everyone who starts the program.
bool IsOwnFolder(const std::string &folder) {
  struct stat info;
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 && ::stat(folder.c_str(), &info) == 0 &&
         (info.st_mode & S_IWOTH) == 0;
}

bool Exists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

DataFilePlace PlaceOf(const std::string &besideProgram, const std::string &userFolder) {
  std::string own = userFolder + "/" + fs::path(besideProgram).filename().string();
  return {Exists(own) ? own : besideProgram, own};
}

}  // namespace

DataPlaces FindDataPlaces(const std::string &executable, FilesBesideProgram beside) {
  std::string history = HistoryFileName(executable);
  std::string registers = RegisterFileName(executable);
  std::string folder = fs::path(executable).parent_path().string();
  std::string userFolder = UserDataFolder();
  bool besideProgram = beside == FilesBesideProgram::WhereWritable && IsOwnFolder(folder.empty() ? "." : folder);
  // Without a home folder there is nowhere else to go.
  if (besideProgram || userFolder.empty())
    return {{history, history}, {registers, registers}, ""};
  return {PlaceOf(history, userFolder), PlaceOf(registers, userFolder), userFolder};
}
