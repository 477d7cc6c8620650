#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts are kept as bytes; these helpers keep them readable as UTF-8 where a
// text is cut or handed to the toolkit.

// The start of `text` of at most `limit` bytes, cut between two characters so
// that a cut never leaves half a "π" behind. It moves back over three bytes at
// most, the tail of the longest character: bytes that are no UTF-8 lose no more.
inline std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  std::size_t length = limit;
  for (int back = 0; back < 3 && length > 0 && continues(length); ++back) --length;
  return text.substr(0, length);
}

// `text` as a widget may show it: every byte that is no part of a well-formed
// UTF-8 character becomes U+FFFD. Defined with the form layer.
std::string ShownText(std::string_view text);
