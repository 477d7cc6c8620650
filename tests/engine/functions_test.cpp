/*
 * Evaluates expressions through the engine and checks each built-in function's status, value and
 * accumulated message. ExpectEvaluates compares rows bit for bit. ExpectClose allows a few units
 * in the last place for results from the library's transcendental functions, and ExpectNaN checks
 * that a NaN passes through. FunctionTest runs in the angle mode InitEngine leaves, which these
 * cases show to be degrees. FunctionRadianTest first sets AngleFactor to 1.
 */
#include "numeric_checks.h"

using FunctionTest = EngineTest;
using FunctionRadianTest = RadianTest;

// Status 1 with an empty message is a plain result. Each multiple of 90 degrees must give exactly
// 0, not the rounding residue of a radian conversion.
TEST_F(FunctionTest, TrigonometryInDegreesGivesExactZeros) {
  for (const char *expression : {"sin(180)", "sin(360)", "sin(-180)", "sin(0)", "cos(90)", "cos(-90)",
                                 "cos(270)", "tan(180)", "tan(-180)", "tan(0)"})
    ExpectEvaluates({expression, 1, 0, ""});
  ExpectClose("sin(30)", 0.5L);
  // 390 degrees in radians is rounded before the reduction into -pi..pi.
  ExpectClose("sin(390)", 0.5L, 8);
  ExpectClose("cos(60)", 0.5L, 2);
  ExpectClose("tan(45)", 1, 2);
  ExpectClose("cot(45)", 1, 2);
}

// A refused argument gives status 9, the value 0, and the function's word with a leading space
// appended to the error text.
TEST_F(FunctionTest, TangentAndCotangentPoles) {
  const EvalCase cases[] = {
      {"tan(90)", 9, 0, " TAN"},
      {"tan(-90)", 9, 0, " TAN"},
      {"tan(270)", 9, 0, " TAN"},
      // The cotangent goes through the tangent and shares its message.
      {"cot(90)", 9, 0, " TAN"},
      {"cot(0)", 9, 0, " COT"},
      {"cot(180)", 9, 0, " COT"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(FunctionTest, TangentLeavesTheReducedAngleAsFunctionArgument) {
  Calculate("tan(200)");
  // tan(200) first reduces its angle into the range from -180 to 180 degrees, and the engine keeps
  // the reduced radians: -160*pi/180 is about -2.7925.
  EXPECT_EQ(Hex(Engine.FunctionArgument), Hex(-0x1.657184ae744875b4p+1L));  // -160 degrees
}

// acos saturates at 0 and 180 in the same way.
TEST_F(FunctionTest, InverseTrigonometryInDegrees) {
  const EvalCase cases[] = {
      // Beyond +-1 the arcsine saturates without a message.
      {"asin(2)", 1, 90, ""},
      {"asin(-2)", 1, -90, ""},
      {"acos(2)", 1, 0, ""},
      {"acos(-2)", 1, 180, ""},
      {"asin(1)", 1, 90, ""},
      {"acos(0)", 1, 90, ""},
      {"atan(1)", 1, 45, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

// kPiBits/4 divides by a power of two, so atan(1) must hit pi/4 to the last bit.
TEST_F(FunctionRadianTest, TrigonometryInRadians) {
  const EvalCase cases[] = {
      {"sin(pi)", 1, 0, ""},
      {"tan(pi/2)", 9, 0, " TAN"},
      {"asin(1)", 1, kHalfPiBits, ""},
      {"asin(1.5)", 1, kHalfPiBits, ""},
      {"asin(-1.5)", 1, -kHalfPiBits, ""},
      {"acos(-2)", 1, kPiBits, ""},
      {"atan(1)", 1, kPiBits / 4, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  ExpectClose("cos(pi)", -1);
}

// arc and deg convert between degrees and radians whatever the mode, and they reduce their result:
// arc(540) gives pi, and arc(360) and deg(2*pi) give 0.
TEST_F(FunctionTest, ArcAndDegConvertWhateverTheMode) {
  // DegreeFactor selects degrees and 1.0 selects radians; the same table must hold in both.
  for (Float80 factor : {Engine.DegreeFactor, 1.0L}) {
    Engine.AngleFactor = factor;
    const EvalCase cases[] = {
        {"arc(180)", 1, kPiBits, ""},
        {"arc(540)", 1, kPiBits, ""},
        {"arc(-180)", 1, -kPiBits, ""},
        {"arc(360)", 1, 0, ""},
        {"deg(pi)", 1, 180, ""},
        {"deg(-pi)", 1, -180, ""},
        {"deg(2*pi)", 1, 0, ""},
    };
    for (const EvalCase &c : cases) ExpectEvaluates(c);
  }
}

// sqr passes 1e2400 squared (1e4800) but refuses 1e2401 squared (1e4802), so its limit lies
// between the two, well inside Float80's range.
TEST_F(FunctionTest, ExponentialsAndLogarithms) {
  const EvalCase cases[] = {
      {"exp(2000.0000000000000002)", 9, 0, " EXP"},
      {"exp(-2000.5)", 9, 0, " EXP"},
      {"ln(1)", 1, 0, ""},
      {"ln(0)", 9, 0, " Log0"},
      {"ln(-0)", 9, 0, " Log0"},
      {"log(-1)", 9, 0, " Log0"},
      // GOL, 10^x, stops where x ln 10 would pass 2000, with the message of EXP.
      {"gol(666.6666666666666843)", 9, 0, " EXP"},
      {"gol(-667)", 9, 0, " EXP"},
      {"gol(2)", 1, 100, ""},
      {"gol(-3)", 1, 0.001L, ""},
      {"sqrt(16)", 1, 4, ""},
      {"sqrt(-4)", 9, 0, " SQRT(<0)"},
      // The failed root leaves -4 for the logarithm.
      {"ln(sqrt(-4))", 9, 0, " SQRT(<0) Log0"},
      {"sqr(1e2400)", 1, 0x1.31769dc613e09a8cp+15945L, ""},
      {"sqr(-1e2400)", 1, 0x1.31769dc613e09a8cp+15945L, ""},
      {"sqr(1e2401)", 9, 0, " SQR"},
      {"sqr(-1e2401)", 9, 0, " SQR"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  ExpectClose("exp(2000)", 0x1.4f7acf675508c7fep+2885L);  // about 3.88e868
  ExpectClose("exp(-2000)", 0x1.86b340fc78eb7d56p-2886L);
  ExpectClose("gol(0.5)", 0x1.94c583ada5b52920p+1L);  // sqrt 10
  ExpectClose("log(100)", 2);
  // Just inside its bound gol still gives a value, for either sign.
  EXPECT_EQ(Calculate("gol(666.66666666666662877)").status, StatusValue);
  EXPECT_EQ(Calculate("gol(-666.66666666666662877)").status, StatusValue);
}

// int passes 2e9 but refuses 2000000000.5 and -2.1e9. plus gives 0 for a negative argument and the
// argument itself otherwise, and sign of a NaN gives 0.
TEST_F(FunctionTest, IntegerPartsSignsAndMagnitudes) {
  const EvalCase cases[] = {
      {"int(-2.7)", 1, -2, ""},
      {"int(2e9)", 1, 2000000000, ""},
      {"int(-2e9)", 1, -2000000000, ""},
      {"int(2000000000.5)", 9, 0, " INT"},
      {"int(-2.1e9)", 9, 0, " INT"},
      {"frac(-2.7)", 1, -0x1.6666666666666668p-1L, ""},  // -0.7 up to the rounding of 2.7
      {"frac(2.5)", 1, 0.5L, ""},
      {"sign(0)", 1, 0, ""},
      {"sign(-5)", 1, -1, ""},
      {"sign(0.001)", 1, 1, ""},
      {"sign(0*1E99999)", 1, 0, ""},
      {"plus(-3)", 1, 0, ""},
      {"plus(3)", 1, 3, ""},
      {"abs(-3)", 1, 3, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  ExpectNaN("plus(0*1E99999)");
}

TEST_F(FunctionTest, NaNPassesTheDomainTestsWithoutAMessage) {
  for (const char *expression : {"sqrt(0*1E99999)", "ln(0*1E99999)", "log(0*1E99999)", "exp(0*1E99999)",
                                 "gol(0*1E99999)", "sqr(0*1E99999)"})
    ExpectNaN(expression);
}

TEST_F(FunctionTest, InchesFeetAndCentimetres) {
  const EvalCase cases[] = {
      {"in(2.54)", 1, 1, ""},
      {"ft(30.48)", 1, 1, ""},
      {"ni(1)", 1, 2.54L, ""},
      {"tf(1)", 1, 0x1.e7ae147ae147ae14p+4L, ""},  // 2.54 * 12, a hair below 30.48
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

// The register index may itself be an expression, as in reg(1+2); index 10 is refused with "
// Range".
TEST_F(FunctionTest, RegisterRead) {
  Engine.Registers[3].Value = 7.25L;
  ExpectEvaluates({"reg(3)", 1, 7.25L, ""});
  ExpectEvaluates({"reg(1+2)*2", 1, 14.5L, ""});
  ExpectEvaluates({"reg(10)", 9, 0, " Range"});
}

// A failing function appends its word and evaluation goes on, so a single status 9 carries all
// five words in the order they were met.
TEST_F(FunctionTest, MessagesOfOneExpressionAccumulate) {
  ExpectEvaluates({"ln(0)+sqrt(-1)*exp(3000)-int(3e9)+tan(90)", 9, 0, " Log0 SQRT(<0) EXP INT TAN"});
}

TEST_F(FunctionTest, EveryFunctionWordHasAComputation) {
  // A word without a computation would hand its argument back unchanged.
  for (const char *word : {"ABS", "ASINH", "ASIN", "SINH", "SIN", "ACOSH", "COSH", "ACOS", "COS", "ATANH",
                           "ATAN", "TANH", "TAN", "ACOTH", "COTH", "COT", "ARC", "EXP", "LN", "ROUND",
                           "RNDG", "RND2", "RND3", "DEG", "SQRT", "SQR", "FRAC", "REG", "LOG", "GOL",
                           "SIGN", "PLUS", "ERF", "INT", "IN", "FT", "NI", "TF"}) {
    // A word passes if, for either argument, it gives a non-value status or a value other than the
    // bare argument. Two arguments are needed because words such as ABS or PLUS return 1.2345
    // unchanged.
    bool computes = false;
    for (const char *argument : {"(-0.3)", "(1.2345)"}) {
      Outcome got = Calculate(std::string(word) + argument);
      computes = computes || got.status != StatusValue || got.value != EvaluateText(Text(argument));
    }
    EXPECT_TRUE(computes) << word;
  }
}
