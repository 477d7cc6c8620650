#pragma once

#include <string_view>

// Where a line being edited lies once its terminal was resized. A terminal that keeps its rows
// as they are (xterm) leaves the line as it was drawn at the old width; one that wraps them
// anew (VTE, tmux, kitty) joins or splits the line's rows at the new width, and moves the
// cursor with them. Where the cursor stands now, as the terminal reports it, tells which.

// The cursor's place as a terminal reports it when asked with kAskCursorPosition, from 1;
// Row 0 for no report.
struct CursorPosition {
  int Row = 0;
  int Column = 0;
};
inline constexpr std::string_view kAskCursorPosition = "\x1b[6n";

// How far the bytes after an ESC are a report, "[row;columnR": a start of one, one whole, or
// none.
enum class ReportMatch { Partial, Whole, None };
ReportMatch MatchCursorReport(std::string_view afterEscape, CursorPosition &position);

// The rows between the cursor's and the line's first, the cursor having stood `cursorColumn`
// columns from the line's start (the prompt's included) in a line drawn `oldWidth` columns
// wide, the terminal now `newWidth` wide and its cursor where `position` says. Where the report
// fits both kinds of terminal, or neither, or did not come, the fewer rows: a redraw from there
// never reaches the output above the line, though it may leave a copy of the line's first rows.
int RowsUpToLineStart(int cursorColumn, int oldWidth, int newWidth, CursorPosition position);

// The columns a text takes on a terminal as the line editor shows it: a control character as
// ^X, a wide character two.
int DisplayColumns(std::wstring_view text);
