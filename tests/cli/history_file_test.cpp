#include <gtest/gtest.h>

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

TEST(HistoryFileTest, KeepsTheNewestLinesOldestFirst) {
  ScratchDirectory dir;
  const std::string path = dir / std::string(kHistoryFileName);
  SaveTextLines(path, Numbered(0, kHistoryLimit + 5));
  HistoryFile history(dir.path());
  EXPECT_EQ(history.Load(), Numbered(5, kHistoryLimit + 5));

  history.Add("1+1");
  std::vector<std::string> want = Numbered(6, kHistoryLimit + 5);
  want.push_back("1+1");
  EXPECT_EQ(LinesOf(path), want);

  // A line right after itself is kept once.
  history.Add("1+1");
  EXPECT_EQ(LinesOf(path), want);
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

}  // namespace
