/*
 * Tests the numeric routines behind the engine's functions, calling some directly and reaching
 * others through evaluated expressions. Expected values are written as hexadecimal Float80 so they
 * are compared bit for bit. Where a value departs from the true mathematical one, the comments
 * give both.
 */
#include <cmath>
#include <limits>

#include "numeric.h"
#include "numeric_checks.h"

using NumericTest = EngineTest;
using NumericRadianTest = RadianTest;

constexpr Float80 kInfinity = std::numeric_limits<Float80>::infinity();

TEST(ChebyshevSum, SumsTheSeriesByClenshaw) {
  constexpr Float80 line[] = {4, 3};         // 2 + 3x
  constexpr Float80 square[] = {2, 0, 1};    // 1 + T2(x) = 2x^2
  constexpr Float80 cubic[] = {0, 0, 0, 1};  // T3(x) = 4x^3 - 3x
  // The second argument is the index of the last coefficient, not their count, and the first
  // coefficient counts half: 4/2 + 3*0.25 = 2.75.
  EXPECT_EQ(ChebyshevSum({line, 1}, 0.25L), 2.75L);
  EXPECT_EQ(ChebyshevSum({square, 2}, 0.5L), 0.5L);
  EXPECT_EQ(ChebyshevSum({square, 2}, -1), 2);
  EXPECT_EQ(ChebyshevSum({cubic, 3}, 0.5L), -1);
}

TEST_F(NumericRadianTest, ArcSineIsTheSeriesValue) {
  const EvalCase cases[] = {
      // 0.52359877559829920 to 17 digits; pi/6 is 0.52359877559829887.
      {"asin(0.5)", 1, 0x1.0c152382d7368708p-1L, ""},
      {"asin(-0.5)", 1, -0x1.0c152382d7368708p-1L, ""},
      {"asin(0)", 1, 0, ""},
      // Above 1/sqrt 2 the series is taken at sqrt(1 - x^2).
      {"asin(0.8)", 1, 0x1.dac670561bb522ccp-1L, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  // A NaN argument comes back as HalfPi, not as NaN.
  EXPECT_EQ(ArcSine(std::numeric_limits<Float80>::quiet_NaN()), Engine.HalfPi);
}

// erf reaches exactly ±1 from just above 5.5.
TEST_F(NumericTest, ErrorFunction) {
  const EvalCase cases[] = {
      {"erf(1)", 1, 0x1.af767a741088a2e0p-1L, ""},  // 0.84270079294971480 to 17 digits
      {"erf(-1)", 1, -0x1.af767a741088a2e0p-1L, ""},
      {"erf(0)", 1, 0, ""},
      // The tail beyond 4 is coarse: 0.99999999911900144, not 0.99999999980338.
      {"erf(4.5)", 1, 0xf.ffffffc3754f32fp-4L, ""},
      {"erf(-4.5)", 1, -0xf.ffffffc3754f32fp-4L, ""},
      {"erf(5.5000001)", 1, 1, ""},
      {"erf(6)", 1, 1, ""},
      {"erf(-6)", 1, -1, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

// Unlike the functions that let a NaN pass, sinh refuses it with " Range".
TEST_F(NumericTest, HyperbolicFunctions) {
  const EvalCase cases[] = {
      {"sinh(0)", 1, 0, ""},
      {"cosh(0)", 1, 1, ""},
      {"tanh(0)", 1, 0, ""},
      {"coth(0)", 1, kInfinity, ""},
      {"coth(-0)", 1, kInfinity, ""},
      // The results given with the messages flow on into what follows.
      {"int(acosh(30))", 9, 0, " ACOSH INT"},
      {"int(atanh(30))", 9, 0, " ATANH INT"},
      {"int(sinh(10001))", 9, 0, " Range INT"},
      {"sinh(0*1E99999)", 9, 0, " Range"},
      {"tanh(10000)", 1, 1, ""},
      {"sinh(10001)", 9, 0, " Range"},
      {"cosh(-10001)", 9, 0, " Range"},
      // e^x must stay above 1e-1000, that is x above about -2302.585.
      {"cosh(-3000)", 9, 0, " Range"},
      {"asinh(-3000)", 9, 0, " Range"},
      {"sinh(-2302.5851)", 9, 0, " Range"},
      {"sinh(-10000)", 9, 0, " Range"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  // -2302.585 lies just above -1000 ln 10 (about -2302.58509), so it passes, while -2302.5851 does
  // not. The bound is on x itself: cosh(3000) passes where cosh(-3000) fails.
  EXPECT_EQ(Calculate("sinh(-2302.585)").status, StatusValue);
  ExpectClose("cosh(3000)", 0x1.0f8f247bf0922928p+4327L, 2);  // about 3.8e1302
  ExpectClose("sinh(10000)", 0x1.eeb3183dcd959f14p+14425L, 8);
  ExpectClose("asinh(1)", 0x1.c34366179d426cc2p-1L, 2);
  ExpectClose("tanh(1)", 0x1.85efab514f394558p-1L, 2);
}

TEST_F(NumericTest, HyperbolicFunctionsKeepTheirDigitsNearZero) {
  constexpr Float80 tiny = 0x1.b7cdfd9d7bdbab7ep-34L;  // 1E-10, and so each of these functions of it
  for (const char *expression : {"sinh(1E-10)", "tanh(1E-10)", "asinh(1E-10)", "atanh(1E-10)"})
    ExpectClose(expression, tiny, 2);
  // coth of a tiny argument is close to its reciprocal, 1e10.
  ExpectClose("coth(1E-10)", 1e10L, 2);
  ExpectClose("acoth(1000)", 0x1.0624e2e91ed170d0p-10L, 2);
  ExpectClose("asinh(-1000)", -0x1.e67530a363e15536p+2L, 2);
}

// acosh(10001) reports Range rather than ACOSH, so the range check comes before the domain check.
// Between the two, acosh refuses below 1 and from 20 up, while 19.999 passes. acoth(-1) gives
// -infinity, but acoth(1) is refused.
TEST_F(NumericTest, AreaFunctionsAndTheirDomains) {
  const EvalCase cases[] = {
      {"acosh(1)", 1, 0, ""},
      {"acosh(0.5)", 9, 0, " ACOSH"},
      {"acosh(20)", 9, 0, " ACOSH"},
      {"atanh(1)", 1, kInfinity, ""},
      {"atanh(-1)", 1, -kInfinity, ""},
      {"atanh(1.5)", 9, 0, " ATANH"},
      {"acoth(-1)", 1, -kInfinity, ""},
      {"acoth(1)", 9, 0, " ACOTH"},
      {"acosh(10001)", 9, 0, " Range"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  // Outside the real domain where no check refuses, the value is not a number.
  for (const char *expression : {"atanh(-1.5)", "acoth(0.5)", "acoth(-0.5)", "acoth(0)"}) ExpectNaN(expression);
  ExpectClose("acosh(19.999)", 0x1.d8170fee7bfa8290p+1L, 2);
  ExpectClose("acoth(2)", 0x1.193ea7aad030a976p-1L, 2);  // about 0.549306144334054846
  ExpectClose("atanh(0.5)", 0x1.193ea7aad030a976p-1L, 2);
}

// The margin below a half is about 1e-13: 0.49999999999995 (5e-14 below) rounds up, and
// 0.4999999999998 (2e-13 below) rounds down. rndg and rnd2 round to two decimals and rnd3 to
// three, so 1.005 and 2.675 go up although they are not exact in binary.
TEST_F(NumericTest, RoundingTakesHalvesAwayFromZero) {
  const EvalCase cases[] = {
      {"round(2.5)", 1, 3, ""},
      {"round(-2.5)", 1, -3, ""},
      {"round(1.5)", 1, 2, ""},
      {"round(-0.5)", 1, -1, ""},
      {"round(2.4)", 1, 2, ""},
      {"round(0.49999999999995)", 1, 1, ""},  // within the margin below the half
      {"round(0.4999999999998)", 1, 0, ""},
      {"rndg(1.005)", 1, 1.01L, ""},
      {"rndg(-1.005)", 1, -1.01L, ""},
      {"rndg(0.125)", 1, 0.13L, ""},
      {"rndg(2.675)", 1, 2.68L, ""},
      {"rndg(2.674)", 1, 2.67L, ""},
      {"rnd2(1.005)", 1, 1.01L, ""},
      {"rnd3(2.0005)", 1, 2.001L, ""},
      {"rnd3(-2.0004)", 1, -2, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

// Odd multiples of pi land on pi from either side, -pi itself stays -pi, 2pi gives exactly 0, and
// infinity gives NaN.
TEST_F(NumericTest, NormalizeAngleReducesIntoMinusPiToPi) {
  const Float80 pi = kPiBits;
  EXPECT_EQ(Hex(NormalizeAngle(pi * 3)), Hex(pi));
  EXPECT_EQ(Hex(NormalizeAngle(-pi * 3)), Hex(pi));
  EXPECT_EQ(Hex(NormalizeAngle(-pi)), Hex(-pi));
  EXPECT_EQ(Hex(NormalizeAngle(pi)), Hex(pi));
  EXPECT_EQ(Hex(NormalizeAngle(pi * 2)), Hex(0.0L));
  EXPECT_EQ(Hex(NormalizeAngle(1.5L)), Hex(1.5L));
  EXPECT_TRUE(std::isnan(NormalizeAngle(kInfinity)));
}

// Negative exponents give the reciprocal, as 0.5^-3 = 8. 3^40 = 12157665459056928801 still fits 64
// significand bits, so 3^-40 is given. A negative base gives nullopt even where the power would be
// exact, as (-2)^2.
TEST(ExactPower, OnlyForPowersThatAreFloat80Values) {
  EXPECT_EQ(ExactPower(3, 2), 9);
  EXPECT_EQ(ExactPower(10, 27), 1e27L);
  EXPECT_EQ(ExactPower(0.5L, -3), 8);
  EXPECT_EQ(ExactPower(3, -40), 1 / 12157665459056928801.0L);
  EXPECT_EQ(ExactPower(3, 41), std::nullopt);   // 3^41 needs 65 bits
  EXPECT_EQ(ExactPower(1.1L, 2), std::nullopt);  // 1.1 has 64 significant bits
  EXPECT_EQ(ExactPower(4, 0.5L), std::nullopt);
  EXPECT_EQ(ExactPower(-2, 2), std::nullopt);
}

// Faculty(n) multiplies 1 through n: 5 gives 120. 20 gives 2432902008176640000, which is below
// 2^64 and therefore exact. 0 and negative n give 1.
TEST(Faculty, IsExactUpToTwenty) {
  EXPECT_EQ(Hex(Faculty(20)), Hex(2432902008176640000.0L));
  EXPECT_EQ(Faculty(5), 120);
  EXPECT_EQ(Faculty(1), 1);
  EXPECT_EQ(Faculty(0), 1);
  EXPECT_EQ(Faculty(-3), 1);
}
