#pragma once

#include <string>

// Where the history and register files of the window's program are read and
// written. Beside the program when its user may write that folder, as in a
// per-user installation or the build tree. Otherwise, as when an
// administrator installed the program for every user, in the user's own
// data folder (UserDataFolder), under the same names; a file there is read
// at start, else the one beside the program (so an administrator can give
// every user a starting register file), else the file starts empty.
//
// A build for an installation that every user shares, such as a
// distribution's package, keeps every user's files in their own folder,
// root's too: root may write the program's folder, and files kept there would
// become every user's starting files.
enum class FilesBesideProgram { WhereWritable, Never };
inline constexpr FilesBesideProgram kFilesBesideProgram =
#ifdef ZORBEL3_FILES_PER_USER
    FilesBesideProgram::Never;
#else
    FilesBesideProgram::WhereWritable;
#endif

struct DataFilePlace {
  std::string Load;  // read at start
  std::string Save;  // written at close
};

struct DataPlaces {
  DataFilePlace History;
  DataFilePlace Registers;
  // The folder to make before the first save; empty when the files lie
  // beside the program.
  std::string UserFolder;
};

// Decided once, when the window starts, so that reading and writing agree.
DataPlaces FindDataPlaces(const std::string &executable, FilesBesideProgram beside = kFilesBesideProgram);
