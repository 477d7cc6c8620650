#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "utf8.h"

// Texts are kept as bytes. The windows take text as valid UTF-8 only and end
// it at its first NUL byte; a line from a file may be neither.

bool IsValidUtf8(std::string_view text);

// U+FFFD, which stands for what a text cannot show.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Whether `character` is one of the C1 controls U+0080 to U+009F, which UTF-8
// writes as 0xC2 followed by 0x80 to 0x9F.
inline bool IsC1Control(std::string_view character) {
  return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
         static_cast<unsigned char>(character[1]) <= 0x9F;
}

// A line as the widgets can show it and a later save writes it back. Valid
// UTF-8 stays as it is. A line that is not is read as Windows-1252, the
// encoding of files written by single-byte editors on Windows, so that their
// "°", "²" and "€" come through as those characters. NUL bytes, and the five
// bytes that Windows-1252 leaves undefined, become U+FFFD.
std::string ValidUtf8Line(std::string_view line);

// UTF-16 text (after its byte-order mark) as UTF-8; a lone surrogate and an
// odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// An entry as one line of a history: each line break typed or pasted into it
// (CR or LF) a blank.
inline void LineBreaksToBlanks(std::string &entry) {
  std::replace_if(entry.begin(), entry.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
}
