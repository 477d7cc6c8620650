/*
 * Tests ValidUtf8Line, which keeps a line that is valid UTF-8 and otherwise reads every byte of it
 * as Windows-1252, and LineBreaksToBlanks, which turns each line feed and carriage return into one
 * blank.
 */
#include "text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEncoding, ValidTextIsKeptAndTheRestIsReadAsWindows1252) {
  struct Case {
    std::string line, want;
  };
  // The bytes C2 B0, a blank, B0 begin with a valid degree sign, but the lone B0 fails, so the
  // whole line is reread: C2 becomes Â and both B0 bytes become °. NUL and the bytes that
  // Windows-1252 leaves unassigned become U+FFFD.
  const Case cases[] = {
      {"", ""},
      {"sin(30°)²+π;€", "sin(30°)²+π;€"},
      {"\xF0\x9F\x98\x80 U+10FFFF \xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80 U+10FFFF \xF4\x8F\xBF\xBF"},
      {"sin(30\xB0)\xB2", "sin(30°)²"},
      {"\x80 \x85 \x99 \x9F \xFF", "€ … ™ Ÿ ÿ"},
      {"\x81\x8D\x8F\x90\x9D", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      // One bad sequence makes the whole line Windows-1252, as its editor wrote it.
      {"\xC2\xB0 \xB0", "Â° °"},
      {"cut \xCF", "cut Ï"},
      {"overlong \xC0\xAF", "overlong À¯"},
      {"surrogate \xED\xA0\x80", "surrogate í\u00A0€"},
      {"beyond \xF4\x90\x80\x80", "beyond ô\uFFFD€€"},
      {std::string("a\0b", 3), "a\uFFFDb"},
      {std::string("\0\xB0", 2), "\uFFFD°"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ValidUtf8Line(c.line), c.want) << c.line;
    // Every result, the reread ones too, must itself be valid UTF-8.
    EXPECT_TRUE(IsValidUtf8(c.want)) << c.want;
  }
}

// Both programs keep one entry on one history line.
TEST(TextEncoding, LineBreaksInAnEntryBecomeBlanks) {
  struct Case {
    std::string entry, want;
  };
  // A carriage return followed by a line feed counts as two breaks and so gives two blanks; a tab
  // is no break and stays.
  const Case cases[] = {
      {"2+2 ;a\nb", "2+2 ;a b"},
      {"1\r\n+1\r", "1  +1 "},
      {"\n", " "},
      {"no break\t", "no break\t"},
  };
  for (Case c : cases) {
    std::string line = c.entry;
    LineBreaksToBlanks(line);
    EXPECT_EQ(line, c.want) << c.entry;
  }
}

}  // namespace
