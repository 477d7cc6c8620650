/*
 * Checks three helpers a line editor uses to place its cursor: reading a terminal's
 * cursor-position report from the bytes after an escape, counting how many rows up a line starts
 * after the terminal's width changes, and counting the columns a wide string fills on screen.
 */
#include "line_layout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(LineLayoutTest, ReadsACursorReportAndNothingElse) {
  struct Case {
    std::string afterEscape;
    ReportMatch match;
    int row;
    int column;
  };
  // Only "[", a row, ";", a column and a final "R" with nothing after it make Whole, and any
  // prefix of that is Partial. A missing number, a six-digit row or a byte after the R makes None,
  // so row and column are checked only for Whole.
  const Case cases[] = {
      {"", ReportMatch::Partial, 0, 0},       {"[", ReportMatch::Partial, 0, 0},
      {"[12;4", ReportMatch::Partial, 0, 0},  {"[12;40R", ReportMatch::Whole, 12, 40},
      {"[1;1R", ReportMatch::Whole, 1, 1},    {"[A", ReportMatch::None, 0, 0},  // Up
      {"[3~", ReportMatch::None, 0, 0},       {"[;5R", ReportMatch::None, 0, 0},
      {"[12R", ReportMatch::None, 0, 0},      {"OC", ReportMatch::None, 0, 0},
      {"[12;4R5", ReportMatch::None, 12, 4},  {"[123456;1R", ReportMatch::None, 0, 0},
  };
  for (const Case &c : cases) {
    CursorPosition position;
    EXPECT_EQ(MatchCursorReport(c.afterEscape, position), c.match) << c.afterEscape;
    if (c.match == ReportMatch::Whole) {
      EXPECT_EQ(position.Row, c.row) << c.afterEscape;
      EXPECT_EQ(position.Column, c.column) << c.afterEscape;
    }
  }
}

// The cursor 91 columns into its line: three rows at 40 columns, one at 100.
TEST(LineLayoutTest, TheReportTellsWhetherTheTerminalWrappedTheRowsAnew) {
  struct Case {
    const char *why;
    int cursor, oldWidth, newWidth;
    CursorPosition report;
    int rowsUp;
  };
  // For cursor 91, kept rows at width 40 put it on the third row at column 91-80+1 = 12, while a
  // fresh wrap at width 100 puts it at column 92. When both fit (85 gives column 6 at widths 40
  // and 80), when neither fits or when there is no report, the fewer rows win. A report on row 2
  // allows at most 1 row up.
  const Case cases[] = {
      {"rows kept, wider", 91, 40, 100, {10, 12}, 2},
      {"rows kept, narrower: the cursor at the last column", 91, 100, 40, {10, 40}, 0},
      {"wrapped anew, wider", 91, 40, 100, {10, 92}, 0},
      {"wrapped anew, narrower", 91, 100, 40, {10, 12}, 2},
      {"either: the fewer rows", 85, 40, 80, {10, 6}, 1},
      {"no report: the fewer rows", 91, 40, 100, {}, 0},
      {"a report that fits neither: the fewer rows", 91, 100, 40, {10, 7}, 0},
      {"never above the screen's top", 91, 100, 40, {2, 12}, 1},
      {"a line of one row", 7, 40, 100, {5, 8}, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RowsUpToLineStart(c.cursor, c.oldWidth, c.newWidth, c.report), c.rowsUp) << c.why;
}

// In a session's locale, which knows the characters' widths.
TEST(LineLayoutTest, ColumnsAsTheLineEditorShowsThem) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  // π and ° take one column each: 2, *, π, +, 3, 0 and ° make 7, and the control character counts
  // as the two columns of ^A.
  EXPECT_EQ(DisplayColumns(L"2*\u03c0+30\u00b0"), 7);
  EXPECT_EQ(DisplayColumns(L"1+\x01"), 4);  // ^A
}

}  // namespace
