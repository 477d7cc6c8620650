#pragma once

#include <string>
#include <string_view>

#include "io.h"

// Text bound for a terminal. Control characters (C0, DEL and the C1 controls U+0080 to U+009F)
// and bytes that are no valid UTF-8 are written as \xHH, one escape a byte (ESC as \x1b, a
// stray 0xFF as \xff), so that nothing an expression or a file holds can move the cursor,
// recolour the screen or retitle the window. Everything else passes unchanged.
void PutShown(OutputBuffer &out, std::string_view text);
void AppendShown(std::string &to, std::string_view text);

// The window's colours: a good result in blue, an error in red.
inline constexpr std::string_view kValueColour = "\x1b[34m";
inline constexpr std::string_view kErrorColour = "\x1b[31m";
inline constexpr std::string_view kPlainColour = "\x1b[39m";

// Whether TERM may name a terminal that takes escape sequences: not when it is unset, empty
// or "dumb", as in an editor's shell buffer, which shows them as text.
bool TermTakesEscapes();

// Colours only for a terminal that takes escape sequences and that the terminal database gives
// colours (eight or more, and a way to set the text's colour: not a VT100, whose escapes are
// an xterm's), and never when the user said no: with --no-color, or NO_COLOR set and not
// empty.
bool ColoursWanted(bool noColorOption, bool terminalTakesEscapes);
