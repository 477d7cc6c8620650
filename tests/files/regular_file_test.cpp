/*
 * Tests ReadRegularFile, which reads at most a given number of bytes into a string. It returns a
 * FileRead that says whether it read, whether the path was missing, why it failed otherwise,
 * whether the file was longer than the limit and the file's full size. The first test makes one
 * kind of thing at each numbered path in a scratch directory. The second reads from either end of
 * a file, with links followed or refused.
 */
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

// Files of 7, 8 and 9 bytes lie on either side of this limit, and only the 9-byte file is Longer.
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
      {"a shorter file", [](const std::string &path) { WriteBytes(path, "1234567"); }, {true, false, "", false, 7},
       "1234567"},
      {"a file as long as asked for", [](const std::string &path) { WriteBytes(path, "12345678"); },
       {true, false, "", false, 8}, "12345678"},
      {"a longer file", [](const std::string &path) { WriteBytes(path, "123456789"); }, {true, false, "", true, 9},
       "12345678"},
      {"100 MB",
       [](const std::string &path) {
         // One byte, then truncate extends the file with zero bytes to its full size, so the read
         // returns "x" and seven zero bytes while Size reports all 100 MB.
         WriteBytes(path, "x");
         ASSERT_EQ(::truncate(path.c_str(), kHundredMegabytes), 0);
       },
       {true, false, "", true, kHundredMegabytes}, std::string("x\0\0\0\0\0\0\0", kLimit)},
      {"a link to another file", [&](const std::string &path) { fs::create_symlink(other, path); },
       {true, false, "", false, 3}, "123"},
      {"a FIFO", [](const std::string &path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       {false, false, "Not a regular file"}, ""},
      {"a link to /dev/zero", [](const std::string &path) { fs::create_symlink("/dev/zero", path); },
       {false, false, "Not a regular file"}, ""},
      {"a folder", [](const std::string &path) { fs::create_directory(path); }, {false, false, "Is a directory"}, ""},
      {"a link to nowhere", [&](const std::string &path) { fs::create_symlink(dir / "nowhere", path); },
       {false, true, "No such file or directory"}, ""},
      {"nothing", [](const std::string &) {}, {false, true, "No such file or directory"}, ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / std::to_string(n++);
    c.make(path);
    // The string starts non-empty, so each case shows that it is replaced: by the bytes read, or
    // by an empty string when nothing is read.
    std::string contents = "before";
    const FileRead read = ReadRegularFile(path, kLimit, contents);
    EXPECT_EQ(read.Read, c.want.Read);
    EXPECT_EQ(read.Missing, c.want.Missing);
    EXPECT_EQ(read.Reason, c.want.Reason);
    EXPECT_EQ(read.Longer, c.want.Longer);
    EXPECT_EQ(read.Size, c.want.Size);
    EXPECT_EQ(contents, c.contents);
  }
  // The link cases must leave the linked file as it was, and reading through the dangling link
  // must create nothing at its target.
  EXPECT_EQ(ReadBytes(other), "123");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// The newest lines of a file that grows at its end are at its end; a link
// is read only where the reader follows links.
TEST(RegularFile, ReadsEitherEndAndLinksOnlyWhereAsked) {
  ScratchDirectory dir;
  WriteBytes(dir / "digits", "0123456789");
  fs::create_symlink("digits", dir / "linked");
  fs::create_symlink("nowhere", dir / "dangling");
  struct Case {
    const char *name;
    std::size_t limit;
    FileEnd end;
    Links links;
    bool read;
    bool missing;
    bool longer;
    const char *bytesOrReason;
  };
  // With FileEnd::End the last limit bytes come back, "6789" for 4 of 10, and a limit of 0 reads
  // nothing yet marks the file Longer. Links::Refuse fails with "a link" even for a dangling link,
  // which then is not Missing. A path that runs through a regular file counts as Missing, with
  // "Not a directory".
  const Case cases[] = {
      {"digits", 10, FileEnd::End, Links::Refuse, true, false, false, "0123456789"},
      {"digits", 4, FileEnd::End, Links::Follow, true, false, true, "6789"},
      {"digits", 0, FileEnd::End, Links::Follow, true, false, true, ""},
      {"linked", 3, FileEnd::End, Links::Follow, true, false, true, "789"},
      {"linked", 3, FileEnd::End, Links::Refuse, false, false, false, "a link"},
      {"dangling", 3, FileEnd::Start, Links::Refuse, false, false, false, "a link"},
      {"digits/deeper", 3, FileEnd::Start, Links::Follow, false, true, false, "Not a directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
    std::string bytes;
    const FileRead read = ReadRegularFile(dir / c.name, c.limit, bytes, c.end, c.links);
    EXPECT_EQ(read.Read, c.read);
    EXPECT_EQ(read.Missing, c.missing);
    EXPECT_EQ(read.Longer, c.longer);
    // On a failure the reason is compared instead of the bytes, so one field of a case holds
    // either.
    EXPECT_EQ(c.read ? bytes : read.Reason, c.bytesOrReason);
  }
}

}  // namespace
