#pragma once

#include <cstddef>
#include <string_view>

// Texts are kept as bytes; their non-ASCII characters are UTF-8, though a
// text typed elsewhere or read from a file may hold bytes that are none.

// The length of the well-formed UTF-8 character at the start of `text`: 1 for
// an ASCII byte, 2 to 4 for any other; 0 where the bytes form none (overlong
// forms, surrogates, beyond U+10FFFF, cut short).
constexpr std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  const unsigned char second = byte(1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
  return length;
}

// The start of `text` of at most `limit` bytes, cut between two characters so
// that a cut never leaves half a "π" behind. It moves back over three bytes at
// most, the tail of the longest character: bytes that are no UTF-8 lose no more.
constexpr std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  std::size_t length = limit;
  for (int back = 0; back < 3 && length > 0 && continues(length); ++back) --length;
  return text.substr(0, length);
}
