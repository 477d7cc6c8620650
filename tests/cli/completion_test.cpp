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

namespace {

// Where the cursor stands decides what Tab offers.
TEST(CompletionTest, CompletesWhatTheCursorStandsIn) {
  struct Case {
    const char *before;
    const char *insert;
    std::vector<std::string> matches;
  };
  const Case cases[] = {
      // A command's name after ":" at the start of the line.
      {":", "", {"comma", "deg", "digits", "exit", "help", "mode", "precision", "q", "quit", "rad", "registers"}},
      // A name completed whole gets its blank, so that the next Tab offers its values.
      {":m", "ode ", {}},
      {":M", "ODE ", {}},
      {":mode", " ", {}},
      {":Comma", " ", {}},
      {"  :d", "", {"deg", "digits"}},
      {":di", "gits ", {}},
      {":re", "gisters ", {}},
      {":r", "", {"rad", "registers"}},
      {": p", "recision ", {}},
      // Each name of a command that has several.
      {":q", "", {"q", "quit"}},
      {":Qu", "it ", {}},
      {":e", "xit ", {}},
      {":x", "", {}},
      {":modes", "", {}},
      // A command's value: the mode names after :mode, on and off after :comma.
      {":mode ", "", {"dollar", "dotted", "exponential", "fixed", "general"}},
      {":mode f", "ixed", {}},
      {":MODE  F", "IXED", {}},
      {":mode d", "o", {"dollar", "dotted"}},
      {":comma o", "", {"off", "on"}},
      {":mode fixed ", "", {}},  // past the one value
      // Nothing after a command whose value is a number or that takes none.
      {":precision ", "", {}},
      {":digits 1", "", {}},
      {":deg ", "", {}},
      {":frobnicate ", "", {}},
      // Elsewhere, the language's words.
      {"sq", "r", {"sqr", "sqrt"}},
      {"2:m", "od", {}},
      {"1+2 :mo", "d", {}},
      {"sin(x) + CO", "", {"COS", "COSH", "COT", "COTH"}},
  };
  for (const Case &c : cases) {
    Completion completion = CompleteAt(c.before);
    EXPECT_EQ(completion.Insert, c.insert) << c.before;
    EXPECT_EQ(completion.Matches, c.matches) << c.before;
  }
}

}  // namespace
