#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "completion.h"
#include "tokenizer.h"

namespace {

TEST(CompletionTest, TheWordEndsAtTheCursorAndBeginsWithALetter) {
  struct Case {
    const char *before;
    const char *word;
  };
  const Case cases[] = {
      {"sq", "sq"}, {"2*sq", "sq"}, {"2sq", "sq"}, {"ln1", "ln1"}, {"(rnd2", "rnd2"}, {"1+2", ""}, {"", ""},
      {"sin(x) + CO", "CO"}, {"\xCF\x80", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(WordBeforeCursor(c.before), c.word) << c.before;
}

TEST(CompletionTest, CompletesTheLanguagesWordsInTheCaseTyped) {
  struct Case {
    const char *word;
    const char *insert;
    std::vector<std::string> matches;
  };
  const Case cases[] = {
      {"sq", "r", {"sqr", "sqrt"}},
      {"SQ", "R", {"SQR", "SQRT"}},
      {"Sq", "r", {"Sqr", "Sqrt"}},
      {"sQ", "R", {"sQR", "sQRT"}},
      {"sqrt", "", {}},           // complete already: nothing to add, nothing to list
      {"dia", "g", {}},           // an operator word
      {"ln1", "0", {}},           // a constant with digits
      {"rnd", "", {"rnd2", "rnd3", "rndg"}},
      {"asi", "n", {"asin", "asinh"}},
      {"xyz", "", {}},
      {"2", "", {}},
  };
  for (const Case &c : cases) {
    Completion completion = CompleteWord(c.word);
    EXPECT_EQ(completion.Insert, c.insert) << c.word;
    EXPECT_EQ(completion.Matches, c.matches) << c.word;
  }
}

TEST(CompletionTest, NothingTypedListsEveryWordOnce) {
  Completion completion = CompleteWord("");
  EXPECT_EQ(completion.Insert, "");
  ASSERT_EQ(completion.Matches.size(), kKeywordCount);
  EXPECT_EQ(completion.Matches.front(), "abs");
  EXPECT_EQ(completion.Matches.back(), "tf");
}

}  // namespace
