#pragma once

#include <string>
#include <string_view>

// The character set of the terminal a session runs on: the locale's. The calculator's texts are
// UTF-8; on a terminal that is too, they pass as they are. In another set, such as ISO-8859-1,
// typed text is turned into UTF-8 and what is written out into the terminal's set, where a
// character it lacks is written as a look-alike ("EUR" for "€") or "?".

// Sets the locale's character set for the session. The C locale tells nothing of the terminal,
// which is then taken to be UTF-8, as nearly every terminal is.
void UseTerminalCharset();

// A typed line in the terminal's set, as UTF-8.
void TypedToUtf8(std::string &line);

// Writes all of `text` to `fd`, in the terminal's set once a session uses one; false when it
// cannot be written.
bool WriteOut(int fd, std::string_view text);
