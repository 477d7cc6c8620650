/*
 * Parses a terminal's cursor-position report and, from it, works out how many rows a wrapped line
 * being edited spans above the cursor after a resize; it also measures how many columns text takes
 * on screen.
 */
#include "line_layout.h"

#include <algorithm>
#include <cwchar>

ReportMatch MatchCursorReport(std::string_view afterEscape, CursorPosition &position) {
  if (afterEscape.empty()) return ReportMatch::Partial;
  if (afterEscape[0] != '[') return ReportMatch::None;
  int numbers[2] = {0, 0};
  int at = 0;
  std::size_t digits = 0;
  for (std::size_t i = 1; i < afterEscape.size(); ++i) {
    const char c = afterEscape[i];
    // Each number is capped at five digits, so it cannot overflow an int; a sixth digit ends the
    // match as None.
    if (c >= '0' && c <= '9' && digits < 5) {
      numbers[at] = numbers[at] * 10 + (c - '0');
      ++digits;
    } else if (c == ';' && at == 0 && digits > 0) {
      at = 1;
      digits = 0;
    } else if (c == 'R' && at == 1 && digits > 0) {
      position = {numbers[0], numbers[1]};
      return i + 1 == afterEscape.size() ? ReportMatch::Whole : ReportMatch::None;
    } else {
      return ReportMatch::None;
    }
  }
  return ReportMatch::Partial;
}

int RowsUpToLineStart(int cursorColumn, int oldWidth, int newWidth, CursorPosition position) {
  oldWidth = std::max(oldWidth, 1);
  newWidth = std::max(newWidth, 1);
  const int kept = cursorColumn / oldWidth;
  const int wrappedAnew = cursorColumn / newWidth;
  const int column = position.Column - 1;
  // Example: cursorColumn 130, width 80 to 60. A kept layout puts the cursor at column 51 (rows
  // 1), a rewrapped one at column 11 (rows 2).
  const bool fitsKept = position.Row > 0 && column == std::min(cursorColumn % oldWidth, newWidth - 1);
  const bool fitsWrappedAnew = position.Row > 0 && column == cursorColumn % newWidth;
  int rows = fitsKept && !fitsWrappedAnew   ? kept
             : fitsWrappedAnew && !fitsKept ? wrappedAnew
                                            : std::min(kept, wrappedAnew);
  // The line cannot start above the screen's top row, so rows never exceed position.Row - 1.
  return position.Row > 0 ? std::min(rows, position.Row - 1) : rows;
}

int DisplayColumns(std::wstring_view text) {
  int columns = 0;
  for (wchar_t c : text) {
    int width = ::wcwidth(c);
    // wcwidth gives -1 for a control character, which is shown as ^X, two columns.
    columns += width < 0 ? 2 : width;
  }
  return columns;
}
