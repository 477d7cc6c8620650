#pragma once

#include <string>

// The folders of the user's own where the calculator keeps what it saves for
// them, after the XDG base directories: a variable that is unset, empty or
// not an absolute path gives way to its default under the home folder. Each
// is the base folder with "zorbel3" added; empty when it would lie under a
// home folder and the user has none (HomeFolder).

// Why nothing can be kept for a user without these folders, said by both
// programs.
inline constexpr const char *kNoHomeFolder = "no home folder";

// The user's home folder: $HOME when it names a folder; when HOME is unset,
// empty or names no folder (a service, a cron job, `su` without `-`), the
// home folder of the account in the password database; empty when neither is
// a folder, as for an account whose home is /nonexistent: the calculator
// makes no home folder.
std::string HomeFolder();

// $XDG_DATA_HOME/zorbel3, by default ~/.local/share/zorbel3.
std::string UserDataFolder();
// $XDG_STATE_HOME/zorbel3, by default ~/.local/state/zorbel3.
std::string UserStateFolder();
// $XDG_CACHE_HOME/zorbel3, by default ~/.cache/zorbel3.
std::string UserCacheFolder();

// Makes `folder` with its missing parents; the folder itself gets mode 0700,
// as what it holds is the user's alone. A folder that is there already is
// left as it is. Throws std::runtime_error naming the folder and the system's
// reason when it cannot be made.
void MakeUserFolder(const std::string &folder);
