#include <gtest/gtest.h>

#include <string>

#include "tokenizer.h"

// Text stops at 255 bytes and an Append past that adds nothing, while ShortWord keeps five
// characters.
TEST(ShortText, CutsAtCapacity) {
  std::string long_text(300, 'x');
  Text text(long_text);
  EXPECT_EQ(text.size(), 255u);
  text.Append("more");
  EXPECT_EQ(text.size(), 255u);
  ShortWord word("ACOSHX");
  EXPECT_EQ(word, "ACOSH");
}

// Prepend puts the new bytes first and drops what passes 255 at the end.
TEST(ShortText, PrependDropsTheEnd) {
  Text text(std::string(255, 'a'));
  text.Prepend("2 ");
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(0, 3), "2 a");
}

TEST(TrimText, RemovesOuterBlanksAndTabsTurnsInnerTabsToBlanks) {
  struct Case { const char *in, *want; };
  for (Case c : {Case{"  2+3 ", "2+3"}, Case{"\t 1\t+\t2 \t", "1 + 2"}, Case{" \t ", ""}, Case{"", ""}}) {
    Text text(c.in);
    TrimText(text);
    EXPECT_EQ(text.view(), c.want) << "input: '" << c.in << "'";
  }
}

// Only a to z change; the bytes of multi-byte characters pass through as they are.
TEST(UpperCaseText, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCaseText(Text("sin(30°)+π·x")).view(), "SIN(30°)+π·X");
}
