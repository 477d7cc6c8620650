#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "evaluation.h"
#include "tokenizer.h"

using TokenizerTest = EngineTest;

constexpr Float80 kInf = HUGE_VALL;

TEST_F(TokenizerTest, NumberLiterals) {
  const EvalCase cases[] = {
      {"2,5*2", 1, 5, ""},
      {"1.5E3", 1, 1500, ""},
      {"2.E1", 1, 20, ""},
      {"1e-2", 1, 0xa3d70a3d70a3d70ap-70L, ""},
      {"1E99999", 1, kInf, ""},
      {"1E-99999", 1, 0, ""},
      {"1E123456", 0, 0, " parentheses"},  // 1E12345, then the number 6
      {"2E", 9, 0, " \"2E\""},
      {"1E+*3", 9, 0, " \"1E+\""},
      {"1.2.3", 0, 0, " ."},
      {"0.0000000000000000000000000123", 1, 1.23e-26L, ""},
      {"1,5E30", 1, 1.5e30L, ""},
      {"1234567890123456789012,5", 1, 1234567890123456789012.5L, ""},
      {"2,E", 9, 0, " \"2.E\""},
      {".5", 0, 0, " . parentheses"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(TokenizerTest, Faculty) {
  const EvalCase cases[] = {
      {"5!", 1, 120, ""},
      {"0!", 1, 1, ""},
      {"05!", 1, 120, ""},
      {"20!", 1, 2432902008176640000.0L, ""},
      {"5!-3!", 1, 114, ""},
      {"-4!", 1, -24, ""},
      {"21!", 9, 0, " 0..20! allowed>"},
      {"100!", 9, 0, " 0..20! allowed\"100\""},
      {"5 !", 0, 0, " !"},
      {"2.!", 1, 2, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(TokenizerTest, AnglesInDegreeMode) {
  const char *angle_message = " n\xC2\xB0" "59'59\"";
  const EvalCase cases[] = {
      {"30\xC2\xB0", 1, 30, ""},
      {"30\xC2\xB0" "30'", 1, 30.5L, ""},
      // Minutes and seconds are single-precision quotients.
      {"35\xC2\xB0" "12'", 1, 35.20000000298023223876953125L, ""},
      {"35\xC2\xB0" "12'45\"", 1, 35.212500003166496753692626953125L, ""},
      {"35\xC2\xB0" "60'", 1, 36, ""},
      {"1\xC2\xB0" "2'3'", 1, 1 + static_cast<Float80>(2.0f / 60.0f) + static_cast<Float80>(3.0f / 60.0f), ""},
      {"35\xC2\xB0" "61'", 0, 0, (std::string(angle_message) + " parentheses").c_str()},
      {"35\xC2\xB0" "123'", 0, 0, (std::string(angle_message) + " parentheses").c_str()},
      {"35\xC2\xB0 12'", 0, 0, (std::string(angle_message) + " parentheses").c_str()},
      // Only whole degrees take minutes: 30' is left over.
      {"1.5\xC2\xB0" "30'", 0, 0, " parentheses"},
      // The apostrophe of the second angle is within reach of the first.
      {"10\xC2\xB0+20\xC2\xB0" "30'", 9, 0, angle_message},
      // Quote marks count up to position 11 of the rest, both marks added up.
      {"1\xC2\xB0+123456789'", 0, 0, std::string(angle_message) + " '"},
      {"1\xC2\xB0+1234567890'", 0, 0, " '"},
      {"1\xC2\xB0" "30'+2\xC2\xB0" "3\"", 0, 0, " parentheses"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(TokenizerTest, AnglesInRadianMode) {
  Engine.AngleFactor = 1;
  ExpectEvaluates({"30\xC2\xB0", 1, 0x860a91c16b9b2c23p-64L, ""});
  ExpectEvaluates({"1.5E1\xC2\xB0*2", 1, 0x860a91c16b9b2c23p-64L, ""});
  // Minutes are added in degrees, then the whole angle is converted.
  ExpectEvaluates({"30\xC2\xB0" "30'", 1, 30.5L * Engine.DegreeFactor, ""});
}

TEST_F(TokenizerTest, SquaredAndPiSigns) {
  constexpr Float80 pi = 0xc90fdaa22168c235p-62L;
  const EvalCase cases[] = {
      {"3\xC2\xB2", 1, 9, ""},
      {"3\xC2\xB2+1", 1, 10, ""},
      {"3_-1", 1, 8, ""},
      {"3\xC2\xB2" "5", 0, 0, " parentheses"},
      {"-\xCF\x80", 1, -pi, ""},
      {"{*2", 1, pi * 2, ""},
      {"pi*2", 1, pi * 2, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(TokenizerTest, NamedConstants) {
  const EvalCase cases[] = {
      {"pi", 1, 0xc90fdaa22168c235p-62L, ""},
      {"rt2", 1, 0xb504f333f9de6484p-63L, ""},
      {"rt3", 1, 0xddb3d742c265539ep-63L, ""},
      {"cal", 1, 0x85fa97e132b55ef2p-61L, ""},
      {"ln2", 1, 0xb17217f7d1cf79acp-64L, ""},
      {"ln10", 1, 0x935d8dddaaa8ac17p-62L, ""},
      {"log2", 1, 0x9a209a84fbcff799p-65L, ""},
      {"c", 1, 299792458, ""},
      // No word boundary: PI2 is pi followed by 2, LN20 is ln 2 followed by 0,
      // and C1 is the constant C followed by 1, not a cell.
      {"PI2", 0, 0, " parentheses"},
      {"LN20", 0, 0, " parentheses"},
      {"C1", 0, 0, " parentheses"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(TokenizerTest, LongerFunctionWordsWinOverTheirPrefixes) {
  struct Case {
    const char *expression, *word;
  };
  const Case cases[] = {
      {"sinh(1)", "SINH"}, {"asinh(1)", "ASINH"}, {"asin(1)", "ASIN"},   {"sin(1)", "SIN"},
      {"acosh(2)", "ACOSH"}, {"cosh(1)", "COSH"}, {"atanh(0)", "ATANH"}, {"tanh(1)", "TANH"},
      {"acoth(2)", "ACOTH"}, {"cot(1)", "COT"},   {"sqrt(4)", "SQRT"},   {"sqr(4)", "SQR"},
      {"int(4)", "INT"},     {"in(4)", "IN"},     {"ln(2)", "LN"},       {"log(2)", "LOG"},
  };
  for (const Case &c : cases) {
    Calculate(c.expression);
    EXPECT_EQ(Engine.FunctionWord.view(), c.word) << c.expression;
  }
}

TEST_F(TokenizerTest, CellReferences) {
  struct Case {
    const char *expression;
    Float80 value;
    char column;
    int row;
  };
  const Case cases[] = {
      {"A12", 0, 'A', 12}, {"z99", 0, 'Z', 99}, {"A0", 0, 'A', 1},
      {"A100", 0, 'A', 1}, {"A1+2", 2, 'A', 1}, {"A007", 0, 'A', 7},
      {"B0099", 0, 'B', 99}, {"E00100", 0, 'E', 1}, {"D123456789012345678901234", 0, 'D', 1},
  };
  for (const Case &c : cases) {
    Outcome got = Calculate(c.expression);
    EXPECT_EQ(got.status, StatusFormula) << c.expression;
    EXPECT_EQ(Hex(got.value), Hex(c.value)) << c.expression;
    EXPECT_EQ(Engine.CurrentEntry.CellColumn, c.column) << c.expression;
    EXPECT_EQ(Engine.CurrentEntry.CellRow, c.row) << c.expression;
  }
}

TEST_F(TokenizerTest, UnrecognisedWordsAndCharacters) {
  const EvalCase cases[] = {
      {"XYZ+1", 0, 0, " XYZ parentheses"},
      {"?", 0, 0, " ? parentheses"},
      {"2+?", 0, 0, " ?"},
      {"1\t+2", 0, 0, " \t"},
      {"@", 0, 0, "  parentheses"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

// A character the language does not know is named whole, all the bytes of its
// UTF-8; bytes that form no UTF-8 character there are named one at a time.
TEST_F(TokenizerTest, AnUnknownCharacterIsNamedWhole) {
  const EvalCase cases[] = {
      {"2+~", 0, 0, " ~"},
      {"2+\xC3\xA4", 0, 0, " \xC3\xA4"},                 // ä, two bytes
      {"\xC3\xA4+1", 0, 0, " \xC3\xA4 parentheses"},
      {"2\xE2\x82\xAC", 0, 0, " \xE2\x82\xAC"},            // €, three bytes
      {"2*\xF0\x9F\x98\x80+1", 0, 0, " \xF0\x9F\x98\x80"},  // U+1F600, four bytes
      {"2+\xC2\xB0", 0, 0, " \xC2\xB0"},                 // a degree sign after no number
      {"2+\x80\x80", 0, 0, " \x80"},                     // a lone continuation byte
      {"2+\xE2\x82", 0, 0, " \xE2"},                     // a character cut by the end of the line
      {"2+\xE2\x82+1", 0, 0, " \xE2"},                   // ... or by a byte that does not go on with it
      {"2+\xE4+1", 0, 0, " \xE4"},                        // Latin-1, no UTF-8
      {"2+\xED\xA0\x80", 0, 0, " \xED"},                 // a surrogate is no UTF-8 character
      {"2+\xC0\xB0", 0, 0, " \xC0"},                     // nor an overlong form
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(TokenizerTest, LastResult) {
  Engine.LastResult = 21;
  ExpectEvaluates({"$*2", 1, 42, ""});
}

TEST_F(TokenizerTest, SemicolonEndsTheExpressionAndTheRestComesBack) {
  Outcome got = Calculate("1+2;any text");
  EXPECT_EQ(got.status, StatusValue);
  EXPECT_EQ(got.value, 3);
  EXPECT_EQ(got.rest, "ANY TEXT");
  EXPECT_EQ(Calculate("2*3; note").rest, " NOTE");
  EXPECT_EQ(Calculate("2*3").rest, "");
  EXPECT_EQ(Calculate("2*3)").rest, "2*3)");  // an error keeps the expression
  EXPECT_EQ(Calculate("2E;x").rest, "2E;x");
}

TEST_F(TokenizerTest, BlanksOnlyIsAnEmptyExpression) {
  ExpectEvaluates({"   ", 0, 0, " parentheses"});
  ExpectEvaluates({"", 0, 0, " parentheses"});
}

// The short path for literals of up to 19 digits must round exactly as the C
// library's correctly rounded conversion does.
TEST_F(TokenizerTest, LiteralsAreCorrectlyRounded) {
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return seed >> 33;
  };
  for (int n = 0; n < 20000; ++n) {
    std::string literal;
    int digits = 1 + static_cast<int>(next() % 22);
    int point = static_cast<int>(next() % static_cast<std::uint64_t>(digits + 2));
    for (int d = 0; d < digits; ++d) {
      if (d == point && d > 0) literal += '.';
      literal += static_cast<char>('0' + (d == 0 ? 1 + next() % 9 : next() % 10));
    }
    if (next() % 2) literal += "E" + std::to_string(static_cast<int>(next() % 70) - 35);
    Outcome got = Calculate(literal);
    ASSERT_EQ(got.status, StatusValue) << literal;
    ASSERT_EQ(Hex(got.value), Hex(std::strtold(literal.c_str(), nullptr))) << literal;
  }
}
