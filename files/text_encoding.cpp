/*
 * Turns bytes from files into UTF-8 that the widgets accept. Valid UTF-8 keeps its bytes, other
 * bytes are read as Windows-1252, and UTF-16 units are paired into code points. Each path ends in
 * AppendUtf8, which writes one code point as one to four bytes, with U+FFFD for what cannot be
 * shown.
 */
#include "text_encoding.h"

#include <array>

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F, where it differs from Latin-1;
// 0 marks the five bytes it leaves undefined.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

void AppendUtf8(std::string &text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example, U+00B0 gives 0xC0 | (0xB0 >> 6) = 0xC2, then 0x80 | 0x30 = 0xB0.
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendWindows1252(std::string &text, unsigned char byte) {
  // Other bytes keep their value as the code point, as in Latin-1; only 0x80 to 0x9F are looked
  // up, at index byte minus 0x80.
  char32_t c = byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte;
  if (c == 0)
    text += kReplacementCharacter;
  else
    AppendUtf8(text, c);
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string ValidUtf8Line(std::string_view line) {
  const bool utf8 = IsValidUtf8(line);
  // A valid line that holds a NUL still takes the loop below, which copies its bytes and swaps
  // only each NUL.
  if (utf8 && line.find('\0') == std::string_view::npos) return std::string(line);
  std::string text;
  text.reserve(line.size() * 2);
  for (char byte : line) {
    if (byte == '\0')
      text += kReplacementCharacter;
    else if (utf8)
      text += byte;
    else
      AppendWindows1252(text, static_cast<unsigned char>(byte));
  }
  return text;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  auto unitAt = [&](std::size_t i) -> char32_t {
    auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
  };
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t unit = unitAt(i);
    if (IsHighSurrogate(unit) && i + 3 < bytes.size() && IsLowSurrogate(unitAt(i + 2))) {
      // For example, units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
      // Steps past the low unit, since the loop step only adds two more.
      i += 2;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      text += kReplacementCharacter;
    } else {
      AppendUtf8(text, unit);
    }
  }
  // The loop stops short of the end only when one byte is left over, which happens when the length
  // is odd.
  if (i < bytes.size()) text += kReplacementCharacter;
  return text;
}
