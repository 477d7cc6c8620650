#include "regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "file_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLimit = 8;
constexpr off_t kHundredMegabytes = off_t{100} << 20;

// Whatever lies at a path, a bounded read neither waits nor takes more than
// it asked for, and only a regular file is read; what it found is said the
// same way for every kind.
TEST(RegularFile, OnlyARegularFileIsReadAndNoFurtherThanAsked) {
  struct Case {
    const char *what;
    std::function<void(const std::string &)> make;
    FileRead want;
    std::string contents;
  };
  ScratchDirectory dir;
  const std::string other = dir / "other";
  WriteBytes(other, "123");
  const Case cases[] = {
      {"a shorter file", [](const std::string &path) { WriteBytes(path, "1234567"); }, {true, false, ""}, "1234567"},
      {"a file as long as asked for", [](const std::string &path) { WriteBytes(path, "12345678"); },
       {true, false, ""}, "12345678"},
      {"a longer file", [](const std::string &path) { WriteBytes(path, "123456789"); }, {true, false, "", true},
       "12345678"},
      {"100 MB",
       [](const std::string &path) {
         WriteBytes(path, "x");
         ASSERT_EQ(::truncate(path.c_str(), kHundredMegabytes), 0);
       },
       {true, false, "", true}, std::string("x\0\0\0\0\0\0\0", kLimit)},
      {"a link to another file", [&](const std::string &path) { fs::create_symlink(other, path); }, {true, false, ""},
       "123"},
      {"a FIFO", [](const std::string &path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       {false, false, "Not a regular file"}, ""},
      {"a link to /dev/zero", [](const std::string &path) { fs::create_symlink("/dev/zero", path); },
       {false, false, "Not a regular file"}, ""},
      {"a folder", [](const std::string &path) { fs::create_directory(path); }, {false, false, "Is a directory"}, ""},
      {"a link to nowhere", [&](const std::string &path) { fs::create_symlink(dir / "nowhere", path); },
       {false, true, ""}, ""},
      {"nothing", [](const std::string &) {}, {false, true, ""}, ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / std::to_string(n++);
    c.make(path);
    std::string contents = "before";
    const FileRead read = ReadRegularFile(path, kLimit, contents);
    EXPECT_EQ(read.Read, c.want.Read);
    EXPECT_EQ(read.Missing, c.want.Missing);
    EXPECT_EQ(read.Reason, c.want.Reason);
    EXPECT_EQ(read.Longer, c.want.Longer);
    EXPECT_EQ(contents, c.contents);
  }
  EXPECT_EQ(ReadBytes(other), "123");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

}  // namespace
