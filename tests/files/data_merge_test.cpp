// How a window's changes meet the lines that another window saved meanwhile.
#include "data_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history_rule.h"

using Lines = std::vector<std::string>;

namespace {

// "e0" to "e<count-1>", newest first.
Lines Entries(const std::string &prefix, int count) {
  // Entries("e", 3) gives e0, e1, e2. The tests use it both for a file's lines and for batches
  // typed in a window.
  Lines lines;
  for (int n = 0; n < count; ++n) lines.push_back(prefix + std::to_string(n));
  return lines;
}

// `a` is taken by value, so the caller's list stays as it was; Join({"b"}, {"e0", "e1"}) is {"b",
// "e0", "e1"}.
Lines Join(Lines a, const Lines &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `read` with `added` typed in this order, as the window's history has them.
Lines Typed(Lines read, const Lines &added) {
  // Each entry goes through AddHistoryEntry in turn, so expected lists follow the same rule a
  // running window uses for length and repeats, instead of being written out by hand.
  for (const std::string &entry : added) AddHistoryEntry(read, entry);
  return read;
}

TEST(MergeHistory, AddsThisWindowsEntriesOnTopOfTheFileAsItIsNow) {
  const Lines full = Entries("e", kHistoryLimit);
  struct Case {
    const char *what;
    // read is the file as this window loaded it, now is the window's history at save time, current
    // is the file as another window left it, and want is the merged result.
    Lines read, now, current, want;
  };
  // In "both added", 100+1 is in now but not in read, so it goes above the file's 200+2 and 1+1.
  // In "a full file", the file already dropped its last entry to make room for b, and a drops one
  // more, so want is a, b and all but the last two of full.
  const Case cases[] = {
      {"one window: its lines as they are", {"1+1"}, {"2+2", "1+1"}, {"1+1"}, {"2+2", "1+1"}},
      {"one window, a file of another form", {"b", "B", "a"}, {"c", "b", "B", "a"}, {"b", "B", "a"}, {"c", "b", "B", "a"}},
      {"both added", {"1+1"}, {"100+1", "1+1"}, {"200+2", "1+1"}, {"100+1", "200+2", "1+1"}},
      {"several, kept in their order", {"x"}, {"a2", "a1", "x"}, {"b1", "x"}, {"a2", "a1", "b1", "x"}},
      {"a repeat in other letter case", {"x"}, {"SIN(30)", "y", "x"}, {"sin(30)", "x"}, {"y", "sin(30)", "x"}},
      {"nothing added", {"x"}, {"x"}, {"b", "x"}, {"b", "x"}},
      {"the file was missing at start", {}, {"a"}, {"b"}, {"a", "b"}},
      {"the file is gone now", {"x"}, {"a", "x"}, {}, {"a"}},
      {"the file was emptied", {"x"}, {"a", "x"}, {"b"}, {"a", "b"}},
      {"a full file: one out for one in", full, Typed(full, {"a"}), Join({"b"}, Lines(full.begin(), full.end() - 1)),
       Join({"a", "b"}, Lines(full.begin(), full.end() - 2))},
      {"a file longer than the limit keeps its length", Entries("e", 50), Typed(Entries("e", 50), {"a", "c"}),
       Join({"b"}, Entries("e", 50)), Typed(Join({"b"}, Entries("e", 50)), {"a", "c"})},
      {"everything read pushed out", full, Typed(full, Entries("a", kHistoryLimit)), Join({"b"}, full),
       Typed(Join({"b"}, full), Entries("a", kHistoryLimit))},
      {"an entry pushed out and typed again", full, Typed(full, {"a", full.back()}), Join({"b"}, full),
       Typed(Join({"b"}, full), {"a"})},
  };
  for (const Case &c : cases) {
    // SCOPED_TRACE names the row in any failure from the check below.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MergeHistory(c.read, c.now, c.current), c.want);
  }
}

Lines RegisterLines(const std::string &tag) {
  Lines lines;
  for (int n = 0; n < 10; ++n) lines.push_back(tag + std::to_string(n));
  return lines;
}

// The register lines with the given registers' lines from `from`.
Lines With(Lines lines, const Lines &from, std::initializer_list<int> registers) {
  for (int n : registers) lines[static_cast<std::size_t>(n)] = from[static_cast<std::size_t>(n)];
  return lines;
}

TEST(MergeRegisterLines, StoredOrNamedRegistersTakeThisWindowsLinesTheOthersTheFiles) {
  // Each list has ten lines, one per register, tagged by where it came from, so a wrong source
  // shows in the failing line.
  const Lines read = RegisterLines("read"), now = RegisterLines("now"), other = RegisterLines("other");
  struct Case {
    const char *what;
    Lines read, now;
    RegisterSet stored;
    Lines current, want;
  };
  // The set's string is read right to left, so "0000000110" marks registers 1 and 2, as the With
  // calls in want show. Those registers take this window's lines and every other register takes
  // the file's current line. When nothing is stored, the file's lines win whole.
  const Case cases[] = {
      {"one window: its list as it is", read, now, RegisterSet("0000000100"), read, now},
      {"one window, twelve lines never rebuilt", Join(read, {"x", "y"}), Join(read, {"x", "y"}), {},
       Join(read, {"x", "y"}), Join(read, {"x", "y"})},
      {"stored here, another one there", read, now, RegisterSet("0000000110"), With(read, other, {5}),
       With(With(read, other, {5}), now, {1, 2})},
      {"stored on both sides", read, now, RegisterSet("0000000010"), With(read, other, {2, 7}),
       With(With(read, other, {2, 7}), now, {1})},
      {"the same register on both sides: this window's", read, now, RegisterSet("0000000010"),
       With(read, other, {1}), With(read, now, {1})},
      {"nothing stored here: the file's lines", read, now, {}, other, other},
      {"nothing stored, the list rebuilt by a click", {}, now, {}, Lines{"a", "b"}, Lines{"a", "b"}},
      {"no file at start, one there now", {}, now, RegisterSet("0000001000"), Lines{"a", "b"},
       Join({"a", "b", "now2"}, Lines(now.begin() + 3, now.end()))},
      {"the file is gone now", read, now, RegisterSet("0000001000"), {}, now},
      {"the file grew beyond ten lines: cut to ten", read, now, RegisterSet("0000000001"), Join(other, {"x"}),
       With(other, now, {0})},
      {"an empty file at start, missing now", {}, {}, {}, {}, {}},
  };
  // Each row is checked separately under its own trace label.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MergeRegisterLines(c.read, c.now, c.stored, c.current), c.want);
  }
}

}  // namespace
