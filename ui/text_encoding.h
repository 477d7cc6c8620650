#pragma once

#include <string>
#include <string_view>

// The toolkit takes text as valid UTF-8 only and ends it at its first NUL
// byte; a line from a file may be neither.

bool IsValidUtf8(std::string_view text);

// A line as the widgets can show it and a later save writes it back. Valid
// UTF-8 stays as it is. A line that is not is read as Windows-1252, the
// encoding of files written by single-byte editors on Windows, so that their
// "°", "²" and "€" come through as those characters. NUL bytes, and the five
// bytes that Windows-1252 leaves undefined, become U+FFFD.
std::string ValidUtf8Line(std::string_view line);

// UTF-16 text (after its byte-order mark) as UTF-8; a lone surrogate and an
// odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
