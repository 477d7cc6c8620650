// The real program with anything at all where it reads files of its own
// that the user never sees: the fitted font sizes in the user's cache and
// the copy of a file's old contents in the user's state folder. It starts at
// once, computes and saves, and writes through no link. It runs as a child
// on this test's own X server.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "file_test_support.h"
#include "gui_test_env.h"
#include "real_program.h"
#include "text_file.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/keysym.h>

namespace fs = std::filesystem;
using namespace program;

namespace {

// What may lie at a path the program reads; `other` is another file of the
// user's, `nowhere` a name where nothing is.
struct Hostile {
  const char *what;
  std::function<void(const std::string &path, const std::string &other, const std::string &nowhere)> make;
};

const Hostile kHostile[] = {
    {"a FIFO", [](const std::string &path, auto &, auto &) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    {"a link to /dev/zero", [](const std::string &path, auto &, auto &) { fs::create_symlink("/dev/zero", path); }},
    {"a link to another file",
     [](const std::string &path, const std::string &other, auto &) { fs::create_symlink(other, path); }},
    {"a link to nowhere",
     [](const std::string &path, auto &, const std::string &nowhere) { fs::create_symlink(nowhere, path); }},
    {"100 MB of garbage",
     [](const std::string &path, auto &, auto &) {
       WriteBytes(path, "garbage");
       ASSERT_EQ(::truncate(path.c_str(), off_t{100} << 20), 0);
     }},
    {"a folder", [](const std::string &path, auto &, auto &) { fs::create_directory(path); }},
};

// Where the hostile file lies: `Place` gives its path, given the program's
// scratch folder with the user's folders in it, and whether a run of the
// program may replace it by a file of its own (never through a link).
struct Target {
  const char *what;
  std::function<std::string(const std::string &dir)> place;
  bool replaced;
};

const Target kTargets[] = {
    {"the fitted fonts", [](const std::string &dir) { return dir + "/cache/zorbel3/fitted-fonts"; }, true},
    {"the copy of the history's old contents",
     [](const std::string &dir) { return InPlaceCopyName(dir + "/bin/zorbel3.SAV"); }, false},
};

TEST(HostileFiles, TheProgramStartsAtOnceComputesAndSavesAndWritesThroughNoLink) {
  for (const Target &target : kTargets) {
    for (const Hostile &hostile : kHostile) {
      SCOPED_TRACE(std::string(target.what) + ": " + hostile.what);
      ScratchDirectory scratch;
      const std::string dir = fs::canonical(scratch.path());
      ScopedEnvironment cache("XDG_CACHE_HOME", (dir + "/cache").c_str()),
          state("XDG_STATE_HOME", (dir + "/state").c_str()), scale("ZORBEL3_SCALE", "2");
      fs::create_directories(dir + "/bin");
      fs::create_directories(dir + "/cache/zorbel3");
      fs::create_directories(dir + "/state/zorbel3");
      fs::copy_file(ZORBEL3_BINARY, dir + "/bin/zorbel3");
      WriteBytes(dir + "/bin/zorbel3.SAV", "1+1\n");
      WriteBytes(dir + "/bin/zorbel3.RAV", "r0\n");
      WriteBytes(dir + "/other", "other\n");
      const std::string path = target.place(dir), nowhere = dir + "/nowhere";
      hostile.make(path, dir + "/other", nowhere);
      const std::string before = KindOf(path);

      const gint64 started = g_get_monotonic_time();
      pid_t child = StartProgram(dir + "/bin/zorbel3", dir + "/stderr");
      KilledAtEnd ender(child);
      Window window = WaitForWindow(child, kCaption);
      if (window == 0) {
        ADD_FAILURE() << "no window";
        continue;
      }
      const double seconds = SecondsSince(started);
      std::printf("%s, %s: the window came after %.3f s\n", target.what, hostile.what, seconds);
      // A bound on a hang, not a speed target: the window of a start that
      // waits for nothing opens well within it on a busy machine (0.87 s at
      // most with a load of 15 on two cores).
      EXPECT_LT(seconds, 2.0 * gui::kTimeScale);
      TypeKeys(window, {XK_4, XK_0, XK_minus, XK_2, XK_Return});
      SendClose(window);
      EXPECT_EQ(WaitForExit(child), 0);

      EXPECT_EQ(ReadBytes(dir + "/bin/zorbel3.SAV"), "40-2\n1+1\n");
      EXPECT_EQ(ReadBytes(dir + "/bin/zorbel3.RAV"), "r0\n");
      EXPECT_EQ(ReadBytes(dir + "/stderr"), "");
      EXPECT_EQ(ReadBytes(dir + "/other"), "other\n");
      EXPECT_FALSE(fs::exists(nowhere));
      struct stat info;
      const bool ownFile = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
      EXPECT_TRUE(KindOf(path) == before || (target.replaced && ownFile)) << "now " << KindOf(path);
    }
  }
}

}  // namespace
