/*
 * Checks how the program names and finds its files. The history and register names replace only
 * the extension of the last path part. The running program's path comes from the system, whatever
 * name it was started by. A start argument is made absolute the way a shell would find it, so a
 * later change of working folder cannot move the files.
 */
#include "file_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "file_test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(ChangeFileExt, ReplacesExtensionOfLastComponentOnly) {
  struct Case {
    const char *path, *want;
  };
  // Only the text after the last dot of the last path part counts as an extension, so a dot in a
  // folder name changes nothing. A trailing dot is replaced, and a name that only starts with a
  // dot, like .hidden, gets .SAV added rather than replacing its whole name.
  const Case cases[] = {
      {"/opt/tools/calc", "/opt/tools/calc.SAV"},
      {"/opt/tools/calc.bin", "/opt/tools/calc.SAV"},
      {"/opt/tools/a.b.c", "/opt/tools/a.b.SAV"},
      {"/opt/tools/calc.", "/opt/tools/calc.SAV"},
      {"/opt/tools/.hidden", "/opt/tools/.hidden.SAV"},
      {"/opt/tools/.hidden.bin", "/opt/tools/.hidden.SAV"},
      {"/opt/dir.d/name", "/opt/dir.d/name.SAV"},
      {".hidden", ".hidden.SAV"},
      {"calc", "calc.SAV"},
  };
  for (const Case &c : cases) EXPECT_EQ(ChangeFileExt(c.path, ".SAV"), c.want) << c.path;
  EXPECT_EQ(HistoryFileName("/opt/tools/calc"), "/opt/tools/calc.SAV");
  EXPECT_EQ(RegisterFileName("/opt/tools/calc.bin"), "/opt/tools/calc.RAV");
}

TEST(ExecutablePath, IsTheRunningProgramWhateverItWasCalled) {
  fs::path path = ExecutablePath("not-this");
  EXPECT_TRUE(path.is_absolute()) << path;
  // fs::equivalent compares the files on disk, so any spelling of the same program passes, while
  // the first check makes sure the spelling is absolute.
  EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe")) << path;
}

// Where the system cannot name the program, its start argument must give the
// same file whatever the working directory becomes later.
TEST(AbsoluteStartPath, ResolvesStartArgumentAsTheShellDid) {
  ScratchDirectory dir;
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "lib");
  for (const char *name : {"bin/calc", "lib/calc", "lib/data"}) WriteBytes(dir / name, "");
  fs::permissions(dir / "bin/calc", fs::perms::owner_all);
  fs::permissions(dir / "lib/calc", fs::perms::owner_read);

  fs::path old_directory = fs::current_path();
  std::string old_search = std::getenv("PATH");
  // Relative start arguments are resolved against this folder, so every expected path below sits
  // under the scratch folder.
  fs::current_path(dir.path());
  ::setenv("PATH", ("/nonexistent:" + dir / "lib" + ":" + dir / "bin").c_str(), 1);
  struct Case {
    std::string start, want;
  };
  // Arguments with a slash are taken from the working folder and normalised, so bin/../bin/calc
  // gives dir/bin/calc. A bare name is searched in PATH order, skipping the missing first folder
  // and the unexecutable lib/calc. data is executable in no PATH folder, so it falls back to the
  // working folder even though lib/data exists.
  const Case cases[] = {
      {"/opt/tools/calc", "/opt/tools/calc"},
      {"./calc", dir / "calc"},
      {"bin/../bin/calc", dir / "bin/calc"},
      {"calc", dir / "bin/calc"},  // lib/calc is not executable
      {"data", dir / "data"},
  };
  for (const Case &c : cases) EXPECT_EQ(AbsoluteStartPath(c.start), c.want) << c.start;
  ::setenv("PATH", old_search.c_str(), 1);
  // Restored so tests that follow see the original working folder.
  fs::current_path(old_directory);
}

}  // namespace
