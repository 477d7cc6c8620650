#include "regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "file_test_support.h"

namespace {

// Whatever stands at the path, the reading ends at once and takes no more than asked.
TEST(RegularFileTest, ReadsOnlyARegularFileAndOnlyAsMuchAsAsked) {
  ScratchDirectory dir;
  WriteBytes(dir / "digits", "0123456789");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zeros").c_str()), 0);
  ASSERT_EQ(::symlink("digits", (dir / "linked").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
  struct Case {
    const char *name;
    std::size_t limit;
    FileEnd end;
    Links links;
    bool read;
    bool missing;
    const char *bytesOrReason;
  };
  const Case cases[] = {
      {"digits", 100, FileEnd::Start, Links::Follow, true, false, "0123456789"},
      {"digits", 10, FileEnd::End, Links::Refuse, true, false, "0123456789"},
      {"digits", 4, FileEnd::Start, Links::Follow, true, false, "0123"},
      {"digits", 4, FileEnd::End, Links::Follow, true, false, "6789"},
      {"digits", 0, FileEnd::End, Links::Follow, true, false, ""},
      {"linked", 3, FileEnd::End, Links::Follow, true, false, "789"},
      {"linked", 3, FileEnd::End, Links::Refuse, false, false, "a link"},
      {"dangling", 3, FileEnd::Start, Links::Follow, false, true, "No such file or directory"},
      {"dangling", 3, FileEnd::Start, Links::Refuse, false, false, "a link"},
      {"missing", 3, FileEnd::Start, Links::Follow, false, true, "No such file or directory"},
      {"missing/deeper", 3, FileEnd::Start, Links::Follow, false, true, "No such file or directory"},
      {"digits/deeper", 3, FileEnd::Start, Links::Follow, false, true, "Not a directory"},
      {"fifo", 3, FileEnd::Start, Links::Follow, false, false, "not a regular file"},
      {"zeros", 3, FileEnd::Start, Links::Follow, false, false, "not a regular file"},
      {"folder", 3, FileEnd::Start, Links::Follow, false, false, "Is a directory"},
  };
  for (const Case &c : cases) {
    RegularFileRead read = ReadRegularFile(dir / c.name, c.limit, c.end, c.links);
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
    EXPECT_EQ(read.Read, c.read);
    EXPECT_EQ(read.Missing, c.missing);
    EXPECT_EQ(c.read ? read.Bytes : read.Reason, c.bytesOrReason);
    EXPECT_EQ(read.Size, c.read ? 10u : 0u);
  }
}

}  // namespace
