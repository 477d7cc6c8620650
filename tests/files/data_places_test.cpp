// Where the history and register files are read and written: beside the
// program, in the user's own folder, or nowhere, by who runs which build from
// where and whether they have a home folder.
#include "data_places.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Every permission bit plus the sticky bit, as on a shared temporary folder, so a program folder
// with these bits counts as one everyone may write.
constexpr fs::perms kEveryoneWrites = fs::perms::all | fs::perms::sticky_bit;

// Each test gets a fresh scratch folder with a program folder named lib, which holds no program
// file; executable_ names calc there, so the beside-the-program files are calc.SAV and calc.RAV.
class DataPlacesTest : public testing::Test {
protected:
  void SetUp() override {
    // Resets the engine, because some tests read Engine.Registers after loading and must not see
    // values from an earlier test.
    InitEngine();
    fs::create_directory(programFolder_);
  }

  // The places as the test user finds them, for the folders that root could
  // write regardless; written to standard error for a death test to match.
  static void ReportPlacesAsTestUser(const std::string &executable, const PlaceRule &rule = kBesideTheProgram) {
    // Runs in a death-test child. If privileges cannot be dropped it exits 1, so the expected exit
    // code 0 fails instead of reporting root's places.
    if (!BecomeTestUser()) std::_Exit(1);
    DataPlaces places = FindDataPlaces(executable, rule);
    // The six paths are joined with '|' and no newline, so a caller can match them as one literal
    // run of text.
    std::fprintf(stderr, "%s|%s|%s|%s|%s|%s", places.History.Load.c_str(), places.History.Save.c_str(),
                 places.Registers.Load.c_str(), places.Registers.Save.c_str(), places.UserFolder.c_str(),
                 places.NotKept.c_str());
    std::_Exit(0);
  }

  // dir_ is declared first because members are initialised in declaration order, and the paths
  // below are built from it.
  ScratchDirectory dir_;
  std::string programFolder_ = dir_ / "lib";
  std::string executable_ = programFolder_ + "/calc";
  std::string besideHistory_ = programFolder_ + "/calc.SAV";
  std::string besideRegisters_ = programFolder_ + "/calc.RAV";
  std::string userFolder_ = dir_ / "data/zorbel3";
  // XDG_DATA_HOME points into the scratch folder for the whole test and is restored when the
  // fixture goes away, so the user's folder is always userFolder_.
  ScopedEnvironment dataHome_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
  // A build for every user, its starting files in a configuration folder of the test's own.
  std::string configFolder_ = dir_ / "etc/zorbel3";
  // As the root test below shows, the second field is matched against the program's folder.
  PlaceRule forEveryUser_{true, "lib/zorbel3", configFolder_};
};

// One row per kind of user, build and folder.
TEST(WhereFilesGo, ByBuildUserFolderAndHome) {
  struct Case {
    const char *what;
    PlaceFacts facts;  // per-user build, root, in an installation's folder, own program folder, user folder
    FilesPlace want;
  };
  using enum FilesPlace;
  // Across these rows, the files stay beside the program only for a build that is not for every
  // user, in a folder of the user's own, and not for root in an installation. Every other case
  // uses the user's folder when there is a home, and Nowhere when there is not.
  const Case cases[] = {
      {"a user's own copy or build tree", {false, false, false, true, true}, BesideProgram},
      {"a user's own installation", {false, false, true, true, true}, BesideProgram},
      {"a user's own installation, no home", {false, false, true, true, false}, BesideProgram},
      {"a user, an installation for everyone", {false, false, true, false, true}, UserFolder},
      {"a user, a folder everyone writes", {false, false, false, false, true}, UserFolder},
      {"a user without a home, an installation for everyone", {false, false, true, false, false}, Nowhere},
      {"root in the build tree", {false, true, false, true, true}, BesideProgram},
      {"root in the build tree, no home", {false, true, false, true, false}, BesideProgram},
      {"root, an installation", {false, true, true, true, true}, UserFolder},
      {"root without a home, an installation", {false, true, true, true, false}, Nowhere},
      {"a build for every user, root", {true, true, false, true, true}, UserFolder},
      {"a build for every user, a user", {true, false, true, false, true}, UserFolder},
      {"a build for every user, its user's own folder", {true, false, false, true, true}, UserFolder},
      {"a build for every user, no home", {true, true, false, true, false}, Nowhere},
  };
  // `<< c.what` names the failing row.
  for (const Case &c : cases) EXPECT_EQ(WhereFilesGo(c.facts), c.want) << c.what;
}

TEST_F(DataPlacesTest, AWritableProgramFolderKeepsTheFilesBesideTheProgram) {
  // An existing file in the user's folder must not win over a program folder the user may write:
  // loading and saving both stay beside the program.
  fs::create_directories(userFolder_);
  WriteBytes(userFolder_ + "/calc.SAV", "ignored\n");
  DataPlaces places = FindDataPlaces(executable_, kBesideTheProgram);
  EXPECT_EQ(places.History.Load, besideHistory_);
  EXPECT_EQ(places.History.Save, besideHistory_);
  EXPECT_EQ(places.Registers.Load, besideRegisters_);
  EXPECT_EQ(places.Registers.Save, besideRegisters_);
  // An empty UserFolder means no user folder is in use.
  EXPECT_EQ(places.UserFolder, "");
}

// Built for an installation that every user shares, the program keeps even
// root's files apart from everyone else's, and every user starts from the
// files in the configuration folder, never from those beside the program.
TEST_F(DataPlacesTest, ABuildForEveryUserNeverWritesBesideTheProgram) {
  // A file beside the program, written to show that this build ignores it.
  WriteBytes(besideRegisters_, " 1.0000000000000000E+0000    beside\n");
  fs::create_directories(configFolder_);
  WriteBytes(configFolder_ + "/calc.RAV", " 4.2000000000000000E+0001    answer\n");
  DataPlaces places = FindDataPlaces(executable_, forEveryUser_);
  EXPECT_EQ(places.History.Load, configFolder_ + "/calc.SAV");
  EXPECT_EQ(places.History.Save, userFolder_ + "/calc.SAV");
  EXPECT_EQ(places.Registers.Load, configFolder_ + "/calc.RAV");
  EXPECT_EQ(places.Registers.Save, userFolder_ + "/calc.RAV");
  EXPECT_EQ(places.UserFolder, userFolder_);
  EXPECT_EQ(places.NotKept, "");

  // Loading reads the configuration folder's file, and saving then writes the user's folder.
  DataFileLines lines = LoadDataFiles(places);
  EXPECT_EQ(lines.RegisterLines, Lines{" 4.2000000000000000E+0001    answer"});
  SaveDataFiles(places, lines);
  EXPECT_EQ(ReadBytes(userFolder_ + "/calc.RAV"), " 4.2000000000000000E+0001    answer\n");
  // The program folder still holds only the file written above, and the configuration folder keeps
  // only its own file.
  EXPECT_EQ(EntriesOf(programFolder_), Lines{"calc.RAV"});
  EXPECT_EQ(EntriesOf(configFolder_), Lines{"calc.RAV"});
  // Once the save has made the user's copy, the next lookup loads that copy.
  EXPECT_EQ(FindDataPlaces(executable_, forEveryUser_).Registers.Load, userFolder_ + "/calc.RAV")
      << "the user's own copy takes over";
}

// Root may write the folder an installation put the program in, under any
// prefix: files kept there would become every user's starting files. A user's
// own installation keeps them there.
TEST_F(DataPlacesTest, RootNeverWritesBesideAnInstalledProgram) {
  // A prefix with a space checks that such paths pass through whole.
  std::string folder = dir_ / "my prefix/lib/zorbel3";
  fs::create_directories(folder);
  std::string program = folder + "/zorbel3";
  WriteBytes(folder + "/zorbel3.RAV", "administrator's\n");
  PlaceRule installed{false, "lib/zorbel3", configFolder_};
  DataPlaces places = FindDataPlaces(program, installed);
  // The outcome depends on who runs the tests, so each branch checks its own side.
  if (::geteuid() == 0) {
    EXPECT_EQ(places.Registers.Load, folder + "/zorbel3.RAV") << "the administrator's file starts root's registers";
    EXPECT_EQ(places.Registers.Save, userFolder_ + "/zorbel3.RAV");
    EXPECT_EQ(places.History.Save, userFolder_ + "/zorbel3.SAV");
    EXPECT_EQ(places.UserFolder, userFolder_);
    // A program folder that does not end in the rule's folder is treated like a build tree, even
    // for root.
    EXPECT_EQ(FindDataPlaces(program, PlaceRule{false, "other/zorbel3", configFolder_}).Registers.Save,
              folder + "/zorbel3.RAV")
        << "root's copy elsewhere, as in the build tree, keeps its files beside it";
  } else {
    EXPECT_EQ(places.Registers.Save, folder + "/zorbel3.RAV") << "a user's own installation";
    EXPECT_EQ(places.UserFolder, "");
  }
}

// A folder that everyone may write would mix everyone's history.
TEST_F(DataPlacesTest, AFolderEveryoneWritesSendsTheFilesToTheUsersFolder) {
  fs::permissions(programFolder_, kEveryoneWrites);
  DataPlaces places = FindDataPlaces(executable_, kBesideTheProgram);
  // No user copy exists yet, so loading still reads beside the program while saving goes to the
  // user's folder.
  EXPECT_EQ(places.History.Load, besideHistory_);
  EXPECT_EQ(places.History.Save, userFolder_ + "/calc.SAV");
  EXPECT_EQ(places.Registers.Load, besideRegisters_);
  EXPECT_EQ(places.Registers.Save, userFolder_ + "/calc.RAV");
  EXPECT_EQ(places.UserFolder, userFolder_);

  fs::create_directories(userFolder_);
  // An empty user copy of the registers is enough for it to be loaded from there. The history has
  // no user copy, so it is still read beside the program: each file is placed on its own.
  WriteBytes(userFolder_ + "/calc.RAV", "");
  places = FindDataPlaces(executable_, kBesideTheProgram);
  EXPECT_EQ(places.History.Load, besideHistory_) << "only the file that is there is read there";
  EXPECT_EQ(places.Registers.Load, userFolder_ + "/calc.RAV");
}

TEST_F(DataPlacesTest, AReadOnlyProgramFolderSendsTheFilesToTheUsersFolder) {
  // Where the test user can read a file with no permission bits, a read-only folder would not stop
  // it either, so the test has no meaning there.
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  // Read-only for its owner too, who is the test user when not root.
  fs::permissions(programFolder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::string own = userFolder_ + "/calc";
  // EXPECT_EXIT runs this in a child, so dropping privileges does not affect the test process;
  // root must drop them because it could write the read-only folder anyway.
  EXPECT_EXIT(ReportPlacesAsTestUser(executable_), testing::ExitedWithCode(0),
              Literally(besideHistory_ + "|" + own + ".SAV|" + besideRegisters_ + "|" + own + ".RAV|" +
                        userFolder_));
  // Once both user copies exist, loading and saving both use them.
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
  // Only an absolute XDG_DATA_HOME is used. Unset, empty or relative values fall back to
  // .local/share under HOME.
  const Case cases[] = {
      {"/srv/data", "/srv/data/zorbel3"},
      {nullptr, dir_ / "home/.local/share/zorbel3"},
      {"", dir_ / "home/.local/share/zorbel3"},
      {"relative/data", dir_ / "home/.local/share/zorbel3"},
  };
  fs::create_directory(dir_ / "home");
  // HOME must name a real folder, as the next test shows, so one is made in the scratch folder.
  ScopedEnvironment home("HOME", (dir_ / "home").c_str());
  for (const Case &c : cases) {
    ScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(UserDataFolder(), c.want) << (c.dataHome ? c.dataHome : "unset");
  }
  // The state and cache folders follow the same rule with their own defaults, and a relative
  // XDG_CACHE_HOME is ignored like a relative data home.
  ScopedEnvironment stateHome("XDG_STATE_HOME", nullptr);
  EXPECT_EQ(UserStateFolder(), dir_ / "home/.local/state/zorbel3");
  ScopedEnvironment cacheHome("XDG_CACHE_HOME", "relative/cache");
  EXPECT_EQ(UserCacheFolder(), dir_ / "home/.cache/zorbel3");
  ScopedEnvironment absoluteCacheHome("XDG_CACHE_HOME", "/srv/cache");
  EXPECT_EQ(UserCacheFolder(), "/srv/cache/zorbel3");
}

// HOME when it names a folder; else the account's home folder, as a service
// or `su` without `-` leaves HOME unset or pointing elsewhere.
TEST_F(DataPlacesTest, AHomeThatIsNoFolderGivesWayToTheAccountsHome) {
  const passwd *account = ::getpwuid(::geteuid());
  struct stat info;
  // The expected fallback is the account's home only if it is a folder; otherwise it is empty.
  std::string accountHome =
      account && ::stat(account->pw_dir, &info) == 0 && S_ISDIR(info.st_mode) ? account->pw_dir : "";
  const std::string folder = dir_ / "home", file = dir_ / "a file";
  fs::create_directory(folder);
  WriteBytes(file, "");
  struct Case {
    const char *what;
    const char *home;
    std::string want;
  };
  const Case cases[] = {
      {"a folder", folder.c_str(), folder},
      {"unset", nullptr, accountHome},
      {"empty", "", accountHome},
      {"not there", "/nonexistent", accountHome},
      {"a file", file.c_str(), accountHome},
  };
  for (const Case &c : cases) {
    ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(HomeFolder(), c.want) << c.what;
  }
}

// No home at all, as for an account whose home is /nonexistent: the program
// reads the starting files, writes nothing anywhere and says why; the
// calculator makes no home folder. XDG_DATA_HOME is a way out.
TEST_F(DataPlacesTest, NoHomeAtAllKeepsNothingAndSaysWhy) {
  // Only root can switch to the account used below.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become an account without a home folder";
  const passwd *account = ::getpwuid(65534);
  struct stat info;
  // Skipped when that account is missing or its home exists, since the test needs a home that is
  // not there.
  if (!account || ::stat(account->pw_dir, &info) == 0) GTEST_SKIP() << "the test account has a home folder";
  ScopedEnvironment home("HOME", nullptr);
  ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
  const std::string why =
      "The history and registers cannot be kept: no home folder (set HOME or XDG_DATA_HOME to a folder)";
  // A folder everyone writes rules out keeping the files beside the program, so only the user's
  // folder is left.
  fs::permissions(programFolder_, kEveryoneWrites);
  // The starting files are still read from beside the program, both save paths and the user folder
  // are empty, and the reason fills the last field.
  EXPECT_EXIT(ReportPlacesAsTestUser(executable_), testing::ExitedWithCode(0),
              Literally(besideHistory_ + "||" + besideRegisters_ + "|||" + why));
  // A build for every user still reads its starting files from the configuration folder.
  EXPECT_EXIT(ReportPlacesAsTestUser(executable_, forEveryUser_), testing::ExitedWithCode(0),
              Literally(configFolder_ + "/calc.SAV||" + configFolder_ + "/calc.RAV|||" + why));
  EXPECT_EXIT(
      {
        if (!BecomeTestUser()) std::_Exit(1);
        try {
          // Saving with nowhere to write throws a runtime_error carrying the same reason, which is
          // printed for matching.
          SaveDataFiles(FindDataPlaces(executable_, kBesideTheProgram), {{"2*21"}, {"r0"}});
        } catch (const std::runtime_error &error) {
          std::fputs(error.what(), stderr);
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), Literally(why));
  EXPECT_EQ(EntriesOf(programFolder_), Lines{}) << "nothing beside the program";
  EXPECT_FALSE(fs::exists("/nonexistent"));

  // An absolute XDG_DATA_HOME gives back a place to keep the files even with no home, so the
  // history is saved in the user's folder.
  ScopedEnvironment ownData("XDG_DATA_HOME", (dir_ / "data").c_str());
  EXPECT_EXIT(ReportPlacesAsTestUser(executable_), testing::ExitedWithCode(0),
              Literally("|" + userFolder_ + "/calc.SAV|"));
}

// An administrator's register file beside the program starts every user's
// registers; the user's own copy takes over from the first save.
TEST_F(DataPlacesTest, AStartingFileBesideTheProgramIsReadAndTheUsersCopyWritten) {
  WriteBytes(besideRegisters_, " 4.2000000000000000E+0001    answer\n");
  fs::permissions(programFolder_, kEveryoneWrites);
  DataPlaces places = FindDataPlaces(executable_, kBesideTheProgram);
  DataFileLines lines = LoadDataFiles(places);
  EXPECT_EQ(lines.RegisterLines, Lines{" 4.2000000000000000E+0001    answer"});
  // The stored text parses to 42, so loading also fills register 0.
  EXPECT_EQ(Engine.Registers[0].Value, 42);

  lines.History = {"2*21"};
  SaveDataFiles(places, lines);
  struct stat info;
  ASSERT_EQ(::stat(userFolder_.c_str(), &info), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits; the new folder is
  // open to its owner only.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(EntriesOf(userFolder_), (Lines{"calc.RAV", "calc.SAV"}));
  EXPECT_EQ(ReadBytes(userFolder_ + "/calc.SAV"), "2*21\n");
  EXPECT_EQ(EntriesOf(programFolder_), Lines{"calc.RAV"});

  // A fresh engine means the second load can only get its values from the saved files.
  InitEngine();
  DataFileLines again = LoadDataFiles(FindDataPlaces(executable_, kBesideTheProgram));
  EXPECT_EQ(again.History, lines.History);
  EXPECT_EQ(again.RegisterLines, lines.RegisterLines);
}

// Returns the save's error message, or an empty string when the save succeeds, so errors can be
// compared as text.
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
  // A file where the data folder should be makes creating the user's folder fail with "Not a
  // directory".
  WriteBytes(dir_ / "data", "a file where the folder should be");
  DataPlaces places = FindDataPlaces(executable_, kBesideTheProgram);
  EXPECT_EQ(SaveError(places, {{"2*21"}, {}}), "Unable to create folder \"" + dir_ / "data" + "\": Not a directory");
  // The failed save leaves the existing history beside the program untouched.
  EXPECT_EQ(ReadBytes(besideHistory_), "1+1\n");

  fs::remove(dir_ / "data");
  fs::create_directories(userFolder_);
  WriteBytes(userFolder_ + "/calc.SAV", "old\n");
  WriteBytes(userFolder_ + "/calc.RAV", "old\n");
  // The check comes after the first part, so that part runs for every user.
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  // The test user must own these, so that after dropping privileges the owner-only modes set below
  // are what stop the save.
  for (const std::string &path : {userFolder_, userFolder_ + "/calc.SAV", userFolder_ + "/calc.RAV", dir_ / "data"})
    ASSERT_TRUE(GiveToTestUser(path));
  // The folder can be read and searched but not written, and the history file can only be read, so
  // the save cannot create its file.
  fs::permissions(userFolder_, fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(userFolder_ + "/calc.SAV", fs::perms::owner_read);
  EXPECT_EXIT(
      {
        if (BecomeTestUser()) std::fputs(SaveError(FindDataPlaces(executable_, kBesideTheProgram), {{"2*21"}, {}}).c_str(), stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      Literally("Unable to create file \"" + userFolder_ + "/calc.SAV\": Permission denied"));
  // Both old files are unchanged: the failed save leaves the registers alone too, even though it
  // was given no register lines.
  EXPECT_EQ(ReadBytes(userFolder_ + "/calc.SAV"), "old\n");
  EXPECT_EQ(ReadBytes(userFolder_ + "/calc.RAV"), "old\n");
}

}  // namespace
