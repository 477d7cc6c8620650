/*
 * Drives the expression parser through the engine fixture's Calculate and ExpectEvaluates, where
 * each case gives an expression, the status, the value and the error text it must produce. The
 * cases pin down how operators group, where a minus is unary, which misplaced tokens end in the
 * single " parentheses" error, and how math errors let the parse go on and collect their messages.
 * The stack limit, the cut of the error text and the untouched LastResult and registers are
 * checked against the same fixture state.
 */
#include <string>

#include "evaluation.h"

using ParserTest = EngineTest;

// "8/2/2" is 2, so "/" groups from the left, while "2^3^2" is 512, so "^" groups from the right:
// 2^(3^2).
TEST_F(ParserTest, PrecedenceAndAssociativity) {
  const EvalCase cases[] = {
      {"2-3-4", 1, -5, ""},
      {"2+3*4", 1, 14, ""},
      {"(2+3)*4", 1, 20, ""},
      {"2*3-4*5", 1, -14, ""},
      {"8/2/2", 1, 2, ""},
      {"2^3^2", 1, 512, ""},
      {"((((7))))", 1, 7, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

// "-2^2" is 4 and "-2^-2" is 0.25, so the minus binds tighter than "^": these evaluate as (-2)^2
// and (-2)^-2.
TEST_F(ParserTest, UnaryMinus) {
  const EvalCase cases[] = {
      {"-3", 1, -3, ""},
      {"2*-3", 1, -6, ""},
      {"2--3", 1, 5, ""},
      {"-(-(3))", 1, 3, ""},
      {"-(2-5)*2", 1, 6, ""},
      {"-2^2", 1, 4, ""},
      {"-2^-2", 1, 0.25L, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

// A minus after an operator is taken ("2--3" is 5), but "--3" and a leading "+" are not; a
// comparison inside parentheses or a function argument fails the same way, with status 0.
TEST_F(ParserTest, EveryUnexpectedTokenIsAParenthesesError) {
  for (const char *expression : {"--3", "+3", "2++3", "2 3", "()", "(2", "2)", "SIN 30", "(3>2)",
                                 "sin(3>2)", "2*", "sin(1", ")"})
    ExpectEvaluates({expression, 0, 0, " parentheses"});
}

// A comparison at the outermost level gives an ordinary value, unlike "(3>2)" above.
TEST_F(ParserTest, ComparisonsOnlyAtTheOutermostLevel) {
  EXPECT_EQ(Calculate("3>2+1").status, StatusValue);
  EXPECT_EQ(Calculate("3<2*1").status, StatusValue);
}

// Status 2 marks a formula: the cell reads as 0 here, so A1*3-2 is -2 and -B7 is -0.
TEST_F(ParserTest, CellReferenceMakesAFormula) {
  ExpectEvaluates({"A1*3-2", 2, -2, ""});
  ExpectEvaluates({"-B7", 2, -0.0L, ""});
}

// Status 9 is a math error, and 10 is a math error together with a cell reference; every malformed
// literal adds its own quoted message.
TEST_F(ParserTest, MathErrorsLetTheParseRunOnAndCollectEveryMessage) {
  ExpectEvaluates({"2E-*(4E+)", 9, 0, " \"2E-\" \"4E+\""});
  ExpectEvaluates({"2E*A1", 10, 0, " \"2E\""});
  // A later fatal error wins over an earlier math error.
  ExpectEvaluates({"2E+)", 0, 0, " \"2E+\" parentheses"});
}

// ones(100) is "1" followed by 99 "^1", 199 characters in all: 100 operands fit, and the 101st
// overruns.
TEST_F(ParserTest, TheStackHoldsExactlyTwoHundredEntries) {
  auto ones = [](int count) {
    std::string expression = "1";
    for (int i = 1; i < count; ++i) expression += "^1";
    return expression;
  };
  ASSERT_EQ(ones(100).size(), 199u);
  ExpectEvaluates({ones(100).c_str(), 1, 1, ""});
  ExpectEvaluates({ones(101).c_str(), 0, 0, " eval stack overrun"});

  // Each pending "(" takes one entry: with the bottom entry, 198 of them and
  // the number fill the stack, and only the missing ")" is wrong.
  ExpectEvaluates({(std::string(198, '(') + "1").c_str(), 0, 0, " parentheses"});
  // One more "(" than the 198 that fit gives 201 entries, so the overrun comes before the missing
  // ")".
  ExpectEvaluates({(std::string(199, '(') + "1").c_str(), 0, 0, " eval stack overrun"});
}

// The expression holds 60 "2E" literals, each adding the 5-byte message " \"2E\"", 300 bytes in
// all, so the text stops at 255 with the first messages intact.
TEST_F(ParserTest, ErrorTextIsCutAt255Characters) {
  std::string expression = "2E";
  for (int i = 0; i < 59; ++i) expression += "*2E";
  Outcome got = Calculate(expression);
  EXPECT_EQ(got.status, 9);
  EXPECT_EQ(got.error.size(), 255u);
  EXPECT_EQ(got.error.substr(0, 10), " \"2E\" \"2E\"");
}

// A plain value, a parentheses error, a math error and a formula all leave these two values as
// they were set here.
TEST_F(ParserTest, EvaluateLeavesLastResultAndRegistersAlone) {
  Engine.LastResult = 5;
  Engine.Registers[3].Value = 7;
  for (const char *expression : {"2*3", "1)", "2E", "A1"}) Calculate(expression);
  EXPECT_EQ(Engine.LastResult, 5);
  EXPECT_EQ(Engine.Registers[3].Value, 7);
}

// EvaluateText reads the number format of the register lines without changing its argument, and
// gives 0 for text that does not parse and for a math error such as "21!".
TEST_F(ParserTest, EvaluateTextGivesTheValueOrZero) {
  const Text text(" 1.5000000000000000E+0003");
  EXPECT_EQ(EvaluateText(text), 1500);
  EXPECT_EQ(text.view(), " 1.5000000000000000E+0003");
  EXPECT_EQ(EvaluateText(Text("-2.5000000000000000E-0001")), -0.25L);
  EXPECT_EQ(EvaluateText(Text("garbage")), 0);
  EXPECT_EQ(EvaluateText(Text("21!*2")), 0);
}
