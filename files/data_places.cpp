#include "data_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "file_names.h"
#include "user_folders.h"

namespace fs = std::filesystem;

namespace {

// Tests that run the built programs point ZORBEL3_CONFIG_FOLDER at a folder of
// their own, so that the starting files an administrator put on the machine
// they run on cannot change their outcome.
std::string ConfigFolder() {
  const char *folder = std::getenv("ZORBEL3_CONFIG_FOLDER");
  return folder != nullptr && *folder != '\0' ? folder : ZORBEL3_CONFIG_FOLDER;
}

}  // namespace

const PlaceRule kPlaceRule = {
#ifdef ZORBEL3_FILES_PER_USER
    true,
#else
    false,
#endif
    ZORBEL3_INSTALLED_PROGRAM_FOLDER,
    ConfigFolder(),
};

namespace {

// A folder that every user may write is no one's own: files kept there would
// mix the history and registers of everyone who starts the program.
bool IsOwnFolder(const std::string &folder) {
  struct stat info;
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 && ::stat(folder.c_str(), &info) == 0 &&
         (info.st_mode & S_IWOTH) == 0;
}

// By the last components of its path: an installation puts the program into
// the same folder under whatever prefix it is given.
bool EndsWithFolder(const fs::path &folder, const fs::path &tail) {
  auto f = folder.end(), t = tail.end();
  while (t != tail.begin()) {
    if (f == folder.begin() || *--f != *--t) return false;
  }
  return true;
}

bool Exists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

std::string NotKeptReason() {
  return std::string("The history and registers cannot be kept: ") + kNoHomeFolder +
         " (set HOME or XDG_DATA_HOME to a folder)";
}

}  // namespace

FilesPlace WhereFilesGo(const PlaceFacts &facts) {
  bool beside = !facts.PerUserBuild && facts.OwnProgramFolder && !(facts.Root && facts.InInstalledProgramFolder);
  if (beside) return FilesPlace::BesideProgram;
  return facts.HasUserFolder ? FilesPlace::UserFolder : FilesPlace::Nowhere;
}

DataPlaces FindDataPlaces(const std::string &executable, const PlaceRule &rule) {
  std::string history = HistoryFileName(executable);
  std::string registers = RegisterFileName(executable);
  fs::path folder = fs::path(executable).parent_path().lexically_normal();
  std::string userFolder = UserDataFolder();
  PlaceFacts facts{rule.PerUserBuild, ::geteuid() == 0, EndsWithFolder(folder, rule.InstalledProgramFolder),
                   !rule.PerUserBuild && IsOwnFolder(folder.empty() ? "." : folder.string()), !userFolder.empty()};
  FilesPlace place = WhereFilesGo(facts);
  if (place == FilesPlace::BesideProgram) return {{history, history}, {registers, registers}, "", "", {}};

  auto starting = [&](const std::string &besideProgram) {
    return rule.PerUserBuild ? rule.ConfigFolder + "/" + fs::path(besideProgram).filename().string() : besideProgram;
  };
  if (place == FilesPlace::Nowhere)
    return {{starting(history), ""}, {starting(registers), ""}, "", NotKeptReason(), {}};
  auto inUserFolder = [&](const std::string &besideProgram) -> DataFilePlace {
    std::string own = userFolder + "/" + fs::path(besideProgram).filename().string();
    return {Exists(own) ? own : starting(besideProgram), own};
  };
  // A build for every user never saves beside the program.
  std::vector<std::string> earlier;
  if (!rule.PerUserBuild) earlier = {history, registers};
  return {inUserFolder(history), inUserFolder(registers), userFolder, "", earlier};
}
