// Where the history and register files are read and written: beside the
// program when its user may write that folder, else in the user's own folder.
#include "data_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "data_files.h"
#include "file_test_support.h"
#include "state.h"
#include "user_folders.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

constexpr fs::perms kEveryoneWrites = fs::perms::all | fs::perms::sticky_bit;

class DataPlacesTest : public testing::Test {
protected:
  void SetUp() override {
    InitEngine();
    fs::create_directory(programFolder_);
  }

  // The places as the test user finds them, for the folders that root could
  // write regardless; written to standard error for a death test to match.
  static void ReportPlacesAsTestUser(const std::string &executable) {
    if (!BecomeTestUser()) std::_Exit(1);
    DataPlaces places = FindDataPlaces(executable);
    std::fprintf(stderr, "%s|%s|%s|%s|%s", places.History.Load.c_str(), places.History.Save.c_str(),
                 places.Registers.Load.c_str(), places.Registers.Save.c_str(), places.UserFolder.c_str());
    std::_Exit(0);
  }

  ScratchDirectory dir_;
  std::string programFolder_ = dir_ / "lib";
  std::string executable_ = programFolder_ + "/calc";
  std::string besideHistory_ = programFolder_ + "/calc.SAV";
  std::string besideRegisters_ = programFolder_ + "/calc.RAV";
  std::string userFolder_ = dir_ / "data/zorbel3";
  ScopedEnvironment dataHome_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
};

TEST_F(DataPlacesTest, AWritableProgramFolderKeepsTheFilesBesideTheProgram) {
  fs::create_directories(userFolder_);
  WriteBytes(userFolder_ + "/calc.SAV", "ignored\n");
  DataPlaces places = FindDataPlaces(executable_, FilesBesideProgram::WhereWritable);
  EXPECT_EQ(places.History.Load, besideHistory_);
  EXPECT_EQ(places.History.Save, besideHistory_);
  EXPECT_EQ(places.Registers.Load, besideRegisters_);
  EXPECT_EQ(places.Registers.Save, besideRegisters_);
  EXPECT_EQ(places.UserFolder, "");
}

// Built for an installation that every user shares, the program keeps even
// root's files apart from everyone else's.
TEST_F(DataPlacesTest, ABuildForEveryUserNeverWritesBesideTheProgram) {
  DataPlaces places = FindDataPlaces(executable_, FilesBesideProgram::Never);
  EXPECT_EQ(places.History.Load, besideHistory_);
  EXPECT_EQ(places.History.Save, userFolder_ + "/calc.SAV");
  EXPECT_EQ(places.Registers.Load, besideRegisters_);
  EXPECT_EQ(places.Registers.Save, userFolder_ + "/calc.RAV");
  EXPECT_EQ(places.UserFolder, userFolder_);
}

// A folder that everyone may write would mix everyone's history.
TEST_F(DataPlacesTest, AFolderEveryoneWritesSendsTheFilesToTheUsersFolder) {
  fs::permissions(programFolder_, kEveryoneWrites);
  DataPlaces places = FindDataPlaces(executable_);
  EXPECT_EQ(places.History.Load, besideHistory_);
  EXPECT_EQ(places.History.Save, userFolder_ + "/calc.SAV");
  EXPECT_EQ(places.Registers.Load, besideRegisters_);
  EXPECT_EQ(places.Registers.Save, userFolder_ + "/calc.RAV");
  EXPECT_EQ(places.UserFolder, userFolder_);

  fs::create_directories(userFolder_);
  WriteBytes(userFolder_ + "/calc.RAV", "");
  places = FindDataPlaces(executable_);
  EXPECT_EQ(places.History.Load, besideHistory_) << "only the file that is there is read there";
  EXPECT_EQ(places.Registers.Load, userFolder_ + "/calc.RAV");
}

TEST_F(DataPlacesTest, AReadOnlyProgramFolderSendsTheFilesToTheUsersFolder) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  fs::permissions(programFolder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  std::string own = userFolder_ + "/calc";
  EXPECT_EXIT(ReportPlacesAsTestUser(executable_), testing::ExitedWithCode(0),
              Literally(besideHistory_ + "|" + own + ".SAV|" + besideRegisters_ + "|" + own + ".RAV|" +
                        userFolder_));
  fs::create_directories(userFolder_);
  WriteBytes(own + ".SAV", "");
  WriteBytes(own + ".RAV", "");
  EXPECT_EXIT(ReportPlacesAsTestUser(executable_), testing::ExitedWithCode(0),
              Literally(own + ".SAV|" + own + ".SAV|" + own + ".RAV|" + own + ".RAV|" + userFolder_));
}

TEST_F(DataPlacesTest, TheUsersFolderFollowsXdgDataHomeOrDefaultsUnderHome) {
  struct Case {
    const char *dataHome;
    std::string want;
  };
  const Case cases[] = {
      {"/srv/data", "/srv/data/zorbel3"},
      {nullptr, dir_ / "home/.local/share/zorbel3"},
      {"", dir_ / "home/.local/share/zorbel3"},
      {"relative/data", dir_ / "home/.local/share/zorbel3"},
  };
  fs::create_directory(dir_ / "home");
  ScopedEnvironment home("HOME", (dir_ / "home").c_str());
  for (const Case &c : cases) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(UserDataFolder(), c.want) << (c.dataHome ? c.dataHome : "unset");
  }
  ScopedEnvironment stateHome("XDG_STATE_HOME", nullptr);
  EXPECT_EQ(UserStateFolder(), dir_ / "home/.local/state/zorbel3");
}

// An account whose home is not there, as a service's, gets no folder under
// it: the calculator makes no home folder.
TEST_F(DataPlacesTest, AHomeFolderThatIsNotThereGivesNoUsersFolder) {
  ScopedEnvironment home("HOME", (dir_ / "nonexistent").c_str());
  ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(UserDataFolder(), "");
  fs::permissions(programFolder_, kEveryoneWrites);
  DataPlaces places = FindDataPlaces(executable_);
  EXPECT_EQ(places.History.Save, besideHistory_) << "nowhere else to go";
  EXPECT_EQ(places.UserFolder, "");
}

// An administrator's register file beside the program starts every user's
// registers; the user's own copy takes over from the first save.
TEST_F(DataPlacesTest, AStartingFileBesideTheProgramIsReadAndTheUsersCopyWritten) {
  WriteBytes(besideRegisters_, " 4.2000000000000000E+0001    answer\n");
  fs::permissions(programFolder_, kEveryoneWrites);
  DataPlaces places = FindDataPlaces(executable_);
  DataFileLines lines = LoadDataFiles(places);
  EXPECT_EQ(lines.RegisterLines, Lines{" 4.2000000000000000E+0001    answer"});
  EXPECT_EQ(Engine.Registers[0].Value, 42);

  lines.History = {"2*21"};
  SaveDataFiles(places, lines);
  struct stat info;
  ASSERT_EQ(::stat(userFolder_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(EntriesOf(userFolder_), (Lines{"calc.RAV", "calc.SAV"}));
  EXPECT_EQ(ReadBytes(userFolder_ + "/calc.SAV"), "2*21\n");
  EXPECT_EQ(EntriesOf(programFolder_), Lines{"calc.RAV"});

  InitEngine();
  DataFileLines again = LoadDataFiles(FindDataPlaces(executable_));
  EXPECT_EQ(again.History, lines.History);
  EXPECT_EQ(again.RegisterLines, lines.RegisterLines);
}

std::string SaveError(const DataPlaces &places, const DataFileLines &lines) {
  try {
    SaveDataFiles(places, lines);
  } catch (const std::runtime_error &error) {
    return error.what();
  }
  return "";
}

TEST_F(DataPlacesTest, AUsersFolderThatCannotBeMadeFailsClearlyAndKeepsTheFiles) {
  WriteBytes(besideHistory_, "1+1\n");
  fs::permissions(programFolder_, kEveryoneWrites);
  WriteBytes(dir_ / "data", "a file where the folder should be");
  DataPlaces places = FindDataPlaces(executable_);
  EXPECT_EQ(SaveError(places, {{"2*21"}, {}}), "Unable to create folder \"" + dir_ / "data" + "\": Not a directory");
  EXPECT_EQ(ReadBytes(besideHistory_), "1+1\n");

  fs::remove(dir_ / "data");
  fs::create_directories(userFolder_);
  WriteBytes(userFolder_ + "/calc.SAV", "old\n");
  WriteBytes(userFolder_ + "/calc.RAV", "old\n");
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  for (const std::string &path : {userFolder_, userFolder_ + "/calc.SAV", userFolder_ + "/calc.RAV", dir_ / "data"})
    ASSERT_TRUE(GiveToTestUser(path));
  fs::permissions(userFolder_, fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(userFolder_ + "/calc.SAV", fs::perms::owner_read);
  EXPECT_EXIT(
      {
        if (BecomeTestUser()) std::fputs(SaveError(FindDataPlaces(executable_), {{"2*21"}, {}}).c_str(), stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      Literally("Unable to create file \"" + userFolder_ + "/calc.SAV\": Permission denied"));
  EXPECT_EQ(ReadBytes(userFolder_ + "/calc.SAV"), "old\n");
  EXPECT_EQ(ReadBytes(userFolder_ + "/calc.RAV"), "old\n");
}

}  // namespace
