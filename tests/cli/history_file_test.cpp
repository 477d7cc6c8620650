#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "history_file.h"
#include "text_file.h"

namespace {

std::vector<std::string> Numbered(int from, int to) {
  std::vector<std::string> lines;
  for (int n = from; n < to; ++n) lines.push_back("line " + std::to_string(n));
  return lines;
}

std::vector<std::string> LinesOf(const std::string &path) {
  std::vector<std::string> lines;
  EXPECT_TRUE(LoadTextLines(path, lines)) << path;
  return lines;
}

TEST(HistoryFileTest, RecallsTheNewestLinesOldestFirst) {
  ScratchDirectory dir;
  const std::string path = dir / std::string(kHistoryFileName);
  SaveTextLines(path, Numbered(0, kHistoryLimit + 5));
  HistoryFile history(dir.path());
  EXPECT_EQ(history.Load(), Numbered(5, kHistoryLimit + 5));

  // A line goes to the end of the file; one right after itself is kept once.
  history.Add("1+1");
  history.Add("1+1");
  std::vector<std::string> want = Numbered(0, kHistoryLimit + 5);
  want.push_back("1+1");
  EXPECT_EQ(LinesOf(path), want);
  want.erase(want.begin(), want.begin() + 6);
  EXPECT_EQ(HistoryFile(dir.path()).Load(), want);
}

// The file grows by whole lines and is rewritten with its newest kHistoryLimit lines only
// once it holds kHistoryMargin more.
TEST(HistoryFileTest, TheFileIsShortenedOnlyBeyondItsMargin) {
  const std::size_t most = kHistoryLimit + kHistoryMargin;
  for (std::size_t stored : {most - 2, most - 1, most}) {
    ScratchDirectory dir;
    const std::string path = dir / std::string(kHistoryFileName);
    SaveTextLines(path, Numbered(0, static_cast<int>(stored)));
    HistoryFile history(dir.path());
    history.Load();
    history.Add("new");
    std::vector<std::string> want = Numbered(0, static_cast<int>(stored));
    want.push_back("new");
    if (want.size() > most) want.erase(want.begin(), want.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
    EXPECT_EQ(LinesOf(path), want) << stored;
  }
}

// What another program left at the end of the file: a last line without its line end, the
// same line this session adds, or an empty line after it.
TEST(HistoryFileTest, ALineIsAddedAfterWhateverEndsTheFile) {
  struct Case {
    const char *stored;
    const char *after;
  };
  const Case cases[] = {
      {"", "2+2\n"},
      {"1+1", "1+1\n2+2\n"},
      {"1+1\r\n", "1+1\r\n2+2\n"},
      {"1+1\r", "1+1\r2+2\n"},
      {"2+2\n", "2+2\n"},
      {"2+2", "2+2"},
      {"9\r\n2+2\r\n", "9\r\n2+2\r\n"},
      // An empty line ends the file: the same line before it is no repeat.
      {"2+2\n\n", "2+2\n\n2+2\n"},
      {"2+2\r\n\r\n", "2+2\r\n\r\n2+2\n"},
      {"2+2\n\r", "2+2\n\r2+2\n"},
  };
  for (const Case &c : cases) {
    ScratchDirectory dir;
    const std::string path = dir / std::string(kHistoryFileName);
    WriteBytes(path, c.stored);
    HistoryFile history(dir.path());
    history.Load();
    history.Add("2+2");
    EXPECT_EQ(ReadBytes(path), c.after) << c.stored;
  }
}

// Every line of the file can be recalled, whatever wrote it: a line that is no UTF-8 is read
// as the window reads it, and only a line that cannot be read so is left out.
TEST(HistoryFileTest, LinesInEveryEncodingAreRecalled) {
  struct Case {
    const char *why;
    std::string stored;
    const char *recalled;  // null: left out
  };
  const Case cases[] = {
      {"ASCII", "2*(3+4)", "2*(3+4)"},
      {"UTF-8", "2*\xCF\x80+3\xC2\xB2", "2*\xCF\x80+3\xC2\xB2"},
      {"UTF-8, four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"UTF-8 U+FFFD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"Windows-1252", "30\xB0+2\xB2+\x80", "30\xC2\xB0+2\xC2\xB2+\xE2\x82\xAC"},
      {"Latin-1", "L\xE4nge", "L\xC3\xA4nge"},
      {"a lone continuation byte", "1+\x80\x80", "1+\xE2\x82\xAC\xE2\x82\xAC"},
      {"a character cut short", "2+\xE2\x82", "2+\xC3\xA2\xE2\x80\x9A"},
      {"a byte Windows-1252 leaves undefined", "1+\x81", nullptr},
      {"a NUL byte", std::string("1+\0" "2", 4), nullptr},
      {"a NUL byte in UTF-8", std::string("\xCF\x80\0", 3), nullptr},
      {"a control character", "1+\x1b[A", "1+\x1b[A"},
  };
  for (const Case &c : cases) {
    std::string line;
    bool recallable = RecallableLine(c.stored, line);
    EXPECT_EQ(recallable, c.recalled != nullptr) << c.why;
    if (recallable && c.recalled != nullptr) {
      EXPECT_EQ(line, c.recalled) << c.why;
    }
  }

  // All of them in one file, and the file in UTF-16: each line around a bad one is there.
  ScratchDirectory dir;
  const std::string path = dir / std::string(kHistoryFileName);
  std::string file;
  std::vector<std::string> want;
  for (const Case &c : cases) {
    file += "1+1\n" + c.stored + "\n";
    want.push_back("1+1");
    if (c.recalled != nullptr) want.push_back(c.recalled);
  }
  WriteBytes(path, file);
  EXPECT_EQ(HistoryFile(dir.path()).Load(), want);
  WriteBytes(path, std::string("\xFF\xFE" "1\0+\0" "2\0\n\0\xAC\x20\n\0", 12));
  HistoryFile history(dir.path());
  EXPECT_EQ(history.Load(), (std::vector<std::string>{"1+2", "\xE2\x82\xAC"}));
  // A line added goes to the file written anew in UTF-8, where it reads back.
  history.Add("3+3");
  EXPECT_EQ(ReadBytes(path), "1+2\n\xE2\x82\xAC\n3+3\n");
}

TEST(HistoryFileTest, ALineThatCouldNotBeSavedGoesWithTheNext) {
  ScratchDirectory dir;
  const std::string folder = dir / "state/zorbel3";
  WriteBytes(dir / "state", "a file where the folder should be");
  HistoryFile history(folder);
  EXPECT_EQ(history.Load(), std::vector<std::string>{});
  history.Add("1+1");
  std::remove((dir / "state").c_str());
  history.Add("2+2");
  EXPECT_EQ(LinesOf(folder + "/" + std::string(kHistoryFileName)), (std::vector<std::string>{"1+1", "2+2"}));
}

// A session cut off in the middle of a save left its temporary file; the
// next save removes it, and nothing else.
TEST(HistoryFileTest, TheNextSaveRemovesWhatACutOffSaveLeft) {
  ScratchDirectory dir;
  const std::string leftover = "." + std::string(kHistoryFileName) + ".2147483647";
  WriteBytes(dir / leftover, "1+");
  WriteBytes(dir / "notes", "mine");
  HistoryFile history(dir.path());
  history.Load();
  history.Add("1+1");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{std::string(kHistoryFileName), "notes"}));
}

// The history is the user's alone, as the folder it lies in.
TEST(HistoryFileTest, TheFileIsMadeForTheUserAlone) {
  ScratchDirectory dir;
  HistoryFile history(dir.path());
  history.Load();
  history.Add("1+1");
  struct stat info;
  ASSERT_EQ(::stat((dir / std::string(kHistoryFileName)).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// Whatever stands at the history's place, a session reads no more than a history holds and
// never writes through a link: a file of its own, however large, is read by its end and cut
// back with the next line; a link, wherever it leads, a folder or a FIFO is left as it is,
// and the session keeps no lines, which it says.
TEST(HistoryFileTest, WhatIsNoHistoryOfItsOwnIsLeftAlone) {
  // 100 MB, all but its end a hole; lines longer than a session writes, so that the end that
  // is read holds fewer than kHistoryLimit.
  constexpr off_t kGarbageSize = 100 << 20;
  constexpr std::size_t kLineBytes = 1000;
  std::vector<std::string> garbage;
  for (int n = 0; n < 2000; ++n) {
    std::string line = "garbage " + std::to_string(n);
    garbage.push_back(line.append(kLineBytes - 1 - line.size(), '#'));
  }
  const std::vector<std::string> readable(garbage.end() - kHistoryFileBound / kLineBytes, garbage.end());
  struct Case {
    const char *what;
    const char *link;  // where a link at the history's place leads, or nullptr
    const char *said;  // why it is left alone; nullptr: it is read and written
  };
  const Case cases[] = {
      {"100 MB of garbage", nullptr, nullptr},
      {"a link to another file", "notes",
       "it links to \"DIR/notes\", and the history is never written through a link"},
      {"a link to nowhere", "/nonexistent/notes",
       "it links to \"/nonexistent/notes\", and the history is never written through a link"},
      {"a link to a device", "/dev/zero", "it links to \"/dev/zero\": Not a regular file"},
      {"a FIFO", nullptr, "Not a regular file"},
      {"a folder", nullptr, "Is a directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    const std::string path = dir / std::string(kHistoryFileName);
    WriteBytes(dir / "notes", "mine\n");
    std::string what = c.what;
    if (c.link != nullptr) {
      ASSERT_EQ(::symlink(c.link, path.c_str()), 0);
    } else if (what == "a FIFO") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (what == "a folder") {
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    } else {
      std::string end = Joined(garbage);
      WriteBytes(path, "");
      ASSERT_EQ(::truncate(path.c_str(), kGarbageSize - static_cast<off_t>(end.size())), 0);
      std::FILE *file = std::fopen(path.c_str(), "ab");
      std::fwrite(end.data(), 1, end.size(), file);
      std::fclose(file);
    }
    testing::internal::CaptureStderr();
    HistoryFile history(dir.path());
    std::vector<std::string> recalled = history.Load();
    history.Add("1+1");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(dir / "notes"), "mine\n");
    EXPECT_EQ(access("/nonexistent/notes", F_OK), -1);
    if (c.said == nullptr) {
      EXPECT_EQ(said, "");
      // Compared whole, shown short: the lines are long.
      EXPECT_TRUE(recalled == readable) << recalled.size() << " lines recalled";
      std::vector<std::string> cutBack = readable;
      cutBack.push_back("1+1");
      EXPECT_TRUE(LinesOf(path) == cutBack) << LinesOf(path).size() << " lines kept";
      continue;
    }
    std::string reason = c.said;
    if (std::size_t at = reason.find("DIR"); at != std::string::npos) reason.replace(at, 3, dir.path());
    EXPECT_EQ(said, "zorbel3-eval: history not kept: Unable to write file \"" + path + "\": " + reason + "\n");
    EXPECT_EQ(recalled, std::vector<std::string>{});
    struct stat info;
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(S_ISLNK(info.st_mode), c.link != nullptr);
    EXPECT_EQ(S_ISFIFO(info.st_mode), what == "a FIFO");
    EXPECT_EQ(S_ISDIR(info.st_mode), what == "a folder");
  }
}

}  // namespace
