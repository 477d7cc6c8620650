/*
 * Works out the user's home, data, state and cache folders and makes them on demand. Each folder
 * getter takes its XDG variable when it is absolute, or else HomeFolder plus a default path, then
 * adds the calculator's own folder. An empty home gives an empty result. MakeUserFolder makes each
 * parent and then the folder itself, and counts an existing folder as made.
 */
#include "user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

// The leading slash lets it be added straight onto a base folder.
constexpr std::string_view kOwnFolder = "/zorbel3";

bool IsFolder(const char *path) {
  struct stat info;
  // A null or empty path counts as no folder, so an unset HOME falls through to the password
  // database.
  return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string BaseFolder(const char *variable, std::string_view underHome) {
  const char *base = std::getenv(variable);
  // A relative value is ignored: XDG_STATE_HOME=state gives $HOME/.local/state.
  if (base && base[0] == '/') return base;
  std::string home = HomeFolder();
  return home.empty() ? "" : home + "/" + std::string(underHome);
}

std::string OwnFolderIn(const std::string &base) { return base.empty() ? "" : base + std::string(kOwnFolder); }

[[noreturn]] void ThrowFolderError(const std::string &folder, int error) {
  throw std::runtime_error("Unable to create folder \"" + folder + "\": " + std::strerror(error));
}

void MakeFolder(const std::string &folder, mode_t mode) {
  if (::mkdir(folder.c_str(), mode) == 0) return;
  int error = errno;
  struct stat info;
  // EEXIST on something that is not a folder is reported as ENOTDIR, so the message names the real
  // problem.
  if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
  ThrowFolderError(folder, error == EEXIST ? ENOTDIR : error);
}

}  // namespace

std::string HomeFolder() {
  const char *home = std::getenv("HOME");
  if (IsFolder(home)) return home;
  const passwd *account = ::getpwuid(::geteuid());
  return account && IsFolder(account->pw_dir) ? account->pw_dir : "";
}

std::string UserDataFolder() { return OwnFolderIn(BaseFolder("XDG_DATA_HOME", ".local/share")); }

std::string UserStateFolder() { return OwnFolderIn(BaseFolder("XDG_STATE_HOME", ".local/state")); }

std::string UserCacheFolder() { return OwnFolderIn(BaseFolder("XDG_CACHE_HOME", ".cache")); }

void MakeUserFolder(const std::string &folder) {
  // An empty folder, as for a user with no home, throws ENOENT. Parent searching starts at index
  // 1, so the root "/" is never made.
  if (folder.empty()) ThrowFolderError(folder, ENOENT);
  // Parents as mkdir -p makes them: with the umask's say.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    MakeFolder(folder.substr(0, slash), 0777);
  MakeFolder(folder, 0700);
}
