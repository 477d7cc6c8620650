#pragma once

#include <string>
#include <vector>

// Where the history and register files of the window's program are read and
// written: beside the program, in the user's own data folder
// (UserDataFolder) under the same names, or nowhere.
//
// Beside the program when its user may write that folder and no one else
// may, as in a user's own installation or the build tree; never for root in
// an installation's program folder (root may write every folder, and files
// kept there would become every user's starting files), and never in a build
// for an installation that every user shares, such as a distribution's
// package. Otherwise in the user's own folder, where a file is read at start
// when it is there, else the starting file that an administrator may put
// beside the program (or, in a build for every user, into the installation's
// configuration folder), else the file starts empty. Without a home folder
// the starting files are read and nothing is written.

// What the build fixes: set at configure time, passed by tests.
struct PlaceRule {
  // Every user's files in their own folder, root's too; the starting files in
  // ConfigFolder.
  bool PerUserBuild;
  // The folder an installation puts the window's program in, relative to its
  // prefix ("lib/zorbel3"): the same under every prefix.
  std::string InstalledProgramFolder;
  // Every user's starting files in a build for every user ("/etc/zorbel3").
  std::string ConfigFolder;
};
// The build's rule; tests move its ConfigFolder with ZORBEL3_CONFIG_FOLDER.
extern const PlaceRule kPlaceRule;

// What decides the place of the files, as found when the window starts.
struct PlaceFacts {
  bool PerUserBuild;
  bool Root;
  bool InInstalledProgramFolder;  // the program lies where an installation puts it
  bool OwnProgramFolder;          // the user may write the program's folder and not everyone may
  bool HasUserFolder;             // the user has a home folder, or XDG_DATA_HOME names a base folder
};
enum class FilesPlace { BesideProgram, UserFolder, Nowhere };
FilesPlace WhereFilesGo(const PlaceFacts &facts);

struct DataFilePlace {
  std::string Load;  // read at start
  std::string Save;  // written at close; empty when nothing can be kept
};

struct DataPlaces {
  DataFilePlace History;
  DataFilePlace Registers;
  // The folder to make before the first save; empty when the files lie
  // beside the program.
  std::string UserFolder;
  // Why the history and registers cannot be kept; empty when they can.
  std::string NotKept;
  // The files beside the program when they are not the ones saved: an
  // earlier start saved them there when their folder was the user's own, and
  // a crash in such a save is mended at start all the same.
  std::vector<std::string> Earlier;
};

// Decided once, when the window starts, so that reading and writing agree.
DataPlaces FindDataPlaces(const std::string &executable, const PlaceRule &rule = kPlaceRule);
