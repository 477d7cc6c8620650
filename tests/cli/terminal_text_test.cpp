#include <gtest/gtest.h>

#include <string>

#include "terminal_text.h"

namespace {

// Every byte of a control character or of broken UTF-8 becomes \xHH; all else passes.
TEST(TerminalTextTest, ControlCharactersAndBrokenUtf8AreShownEscaped) {
  struct Case {
    std::string text;
    const char *shown;
  };
  const Case cases[] = {
      {"Err XSIN parentheses", "Err XSIN parentheses"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\n\x1f \x7f~", "\\x09\\x0d\\x0a\\x1f \\x7f~"},
      {"\xC2\x80|\xC2\x9B|\xC2\x9F", "\\xc2\\x80|\\xc2\\x9b|\\xc2\\x9f"},  // C1 controls
      {"\xC2\xA0\xC2\xB0\xCF\x80\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC2\xA0\xC2\xB0\xCF\x80\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\xFF\x80 \xCF", "\\xff\\x80 \\xcf"},    // no lead byte, a lone continuation, a cut sequence
      {"\xC0\xAF \xED\xA0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
      {"", ""},
  };
  for (const Case &c : cases) {
    std::string shown;
    AppendShown(shown, c.text);
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
