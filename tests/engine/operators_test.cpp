#include <limits>

#include "numeric_checks.h"

using OperatorTest = EngineTest;
using OperatorRadianTest = RadianTest;

constexpr Float80 kInfinity = std::numeric_limits<Float80>::infinity();

TEST_F(OperatorTest, AdditiveOperators) {
  const EvalCase cases[] = {
      {"2+3", 1, 5, ""},
      {"5>3", 1, 5, ""},
      {"3>5", 1, 5, ""},
      {"5>5", 1, 5, ""},
      {"5<3", 1, 3, ""},
      {"3<5", 1, 3, ""},
      {"3>2+1", 1, 4, ""},
      // PAR, written as a word or "#": a*b / (a+b).
      {"2 par 2", 1, 1, ""},
      {"3.3 # 10", 1, 0x1.3d980f6603d980f6p+1L, ""},  // 33/13.3, about 2.481203007518797
      {"1 # -1", 9, 0, " PAR"},
      {"0 par 0", 9, 0, " PAR"},
      // QAR: a*b / (a-b), and 1e2000 without a message when a = b.
      {"6 qar 3", 1, 6, ""},
      {"3 qar 6", 1, -6, ""},
      {"3 qar 3", 1, 1e2000L, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(OperatorTest, MaximumAndMinimumKeepTheRightOperandAgainstANaN) {
  ExpectNaN("1>0*1E99999");
  ExpectNaN("1<0*1E99999");
  ExpectEvaluates({"0*1E99999>1", 1, 1, ""});
  ExpectEvaluates({"0*1E99999<1", 1, 1, ""});
}

TEST_F(OperatorTest, IntegerOperatorsRoundHalvesAwayFromZero) {
  const EvalCase cases[] = {
      {"5 and 3", 1, 1, ""},
      {"5 or 3", 1, 7, ""},
      {"-1 and 255", 1, 255, ""},
      {"-1 or 0", 1, -1, ""},
      {"2.5 and 1", 1, 1, ""},  // 2.5 converts to 3
      {"-2.5 or 0", 1, -3, ""},
      {"1999999999.5 and -1", 1, 2000000000, ""},
      // MOD: the remainder has the sign of the dividend.
      {"7 mod 3", 1, 1, ""},
      {"-7 mod 3", 1, -1, ""},
      {"7 mod -3", 1, 1, ""},
      {"7\\3", 1, 1, ""},
      {"7.6 mod 3", 1, 2, ""},  // 7.6 converts to 8
      {"7 mod 0.4", 9, 0, " /0"},  // 0.4 converts to 0
      {"7 mod 0", 9, 0, " /0"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(OperatorTest, IntegerOperandsOutsideTwoBillionAreFatal) {
  const EvalCase cases[] = {
      {"2e9 and 1", 0, 0, " Integer"},
      {"1 or -2e9", 0, 0, " Integer"},
      {"3e9 mod 2", 0, 0, " Integer"},
      // Both operands are converted, and a failed divisor is also 0.
      {"3e9 and 3e9", 0, 0, " Integer Integer"},
      {"7 mod 3e9", 0, 0, " Integer /0"},
      // The divisor is converted first; once it is 0 the dividend is not.
      {"3e9 mod 0", 9, 0, " /0"},
      {"1 and 0*1E99999", 0, 0, " Integer"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(OperatorTest, Division) {
  const EvalCase cases[] = {
      {"6/4", 1, 1.5L, ""},
      {"6:4", 1, 1.5L, ""},
      {"0/0", 1, 0, ""},
      {"5/0", 9, 0, " /0"},
      {"5/(1-1)", 9, 0, " /0"},
      {"-5/0", 9, 0, " /0"},
      // The parse runs on after the message and collects the next one.
      {"1/0+2/0", 9, 0, " /0 /0"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(OperatorTest, DiagonalPercentAndRealModulo) {
  const EvalCase cases[] = {
      {"3 diag 4", 1, 5, ""},
      {"-3 diag -4", 1, 5, ""},
      {"200 % 15", 1, 30, ""},
      // frac(a/b)*b, with the sign of a/b; not exactly 2.235, -1 and 1.
      {"14.235 rmod 3", 1, 0x1.1e147ae147ae1478p+1L, ""},
      {"-7 rmod 3", 1, -0x1.fffffffffffffff8p-1L, ""},
      {"7 rmod -3", 1, 0x1.fffffffffffffff8p-1L, ""},
      {"7.5 rmod 2.5", 1, 0, ""},
      {"7 rmod 0", 9, 0, " /0"},
      // "#" typed is PAR; only the word RMOD is the real modulo.
      {"7 rmod 2", 1, 1, ""},
      {"7 # 2", 1, 14 / 9.0L, ""},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(OperatorTest, PhiInDegrees) {
  const EvalCase cases[] = {
      {"1 phi 1", 1, 45, ""},
      {"-1 phi 1", 1, 135, ""},
      {"-1 phi -1", 1, -135, ""},
      {"1 phi -1", 1, -45, ""},
      {"0 phi 5", 1, 90, ""},
      {"0 phi -5", 1, -90, ""},
      {"1 phi 0", 1, 0, ""},
      // The negative x axis is half a turn, like every point left of the y axis.
      {"-1 phi 0", 1, 180, ""},
      {"0 phi 0", 9, 0, " /0"},
      // Coordinates below 1e-20 count as 0.
      {"1E-20 phi 0", 1, 0, ""},
      {"0 phi 1E-20", 1, 90, ""},
      {"9.9E-21 phi -1", 1, -90, ""},
      {"9.9E-21 phi 9.9E-21", 9, 0, " /0"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  // A NaN is no zero: it goes to the arctangent and stays a NaN.
  ExpectNaN("atanh(-2) phi 1");
  ExpectNaN("atanh(-2) phi 0");
}

// An operation that fails keeps the value it had, so the function that
// follows reports on that value too.
TEST_F(OperatorTest, FailedOperationsKeepTheValueBefore) {
  const EvalCase cases[] = {
      {"ln(5/0)", 9, 0, " /0 Log0"},
      {"ln(1 # -1)", 9, 0, " PAR Log0"},
      {"ln(0 phi 0)", 9, 0, " /0 Log0"},
      {"ln(7 rmod 0)", 9, 0, " /0 Log0"},
      {"ln((-2)^0.5)", 9, 0, " ^"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}

TEST_F(OperatorRadianTest, PhiInRadians) {
  ExpectEvaluates({"0 phi 5", 1, kHalfPiBits, ""});
  ExpectEvaluates({"0 phi -5", 1, -kHalfPiBits, ""});
  ExpectEvaluates({"-1 phi 0", 1, kPiBits, ""});
  ExpectClose("1 phi 1", kPiBits / 4);
}

TEST_F(OperatorTest, RealAndImagTakeTheAngleUnreduced) {
  ExpectEvaluates({"2 real 0", 1, 2, ""});
  ExpectEvaluates({"2 imag 90", 1, 2, ""});
  ExpectEvaluates({"2 imag 0", 1, 0, ""});
  // The cosine of the Float80 next to pi/2, not 0 as COS would give.
  ExpectClose("1 real 90", -0x1.d9cceba3f91f1976p-66L);
}

TEST_F(OperatorRadianTest, RealTakesRadians) {
  ExpectClose("2 real 60", -0x1.e7a2ac9656852c4ep+0L);
  ExpectEvaluates({"2 real 0", 1, 2, ""});
}

TEST_F(OperatorTest, NormalDensity) {
  const EvalCase cases[] = {
      // 1/sqrt(2 pi), about 0.398942280401432678
      {"1 dev 0", 1, 0x1.9884533d436508d0p-2L, ""},
      {"0.2 dev 0", 1, 0x1.fea5680c943e4b04p+0L, ""},
      {"0.19999999999999999999 dev 0", 9, 0, " sigma too small: min 0.2"},
      {"0.1 dev 0", 9, 0, " sigma too small: min 0.2"},
      {"-1 dev 0", 9, 0, " sigma too small: min 0.2"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  ExpectClose("(1 dev 1)/(1 dev 0)", 0x1.368b2fc6f9609fe8p-1L, 2);  // exp(-0.5)
}

TEST_F(OperatorTest, PowersOfPositiveBases) {
  const EvalCase cases[] = {
      // Whole powers that are Float80 values come out exact.
      {"2^10", 1, 1024, ""},
      {"2^3^2", 1, 512, ""},
      {"2^-2", 1, 0.25L, ""},
      {"1.5^2", 1, 2.25L, ""},
      {"3^40", 1, 12157665459056928801.0L, ""},
      {"10^-3", 1, 0.001L, ""},
      {"1^1E4000", 1, 1, ""},
      // The limit is on b*ln(a): within +-2000.
      {"2^2885", 1, 0x1p+2885L, ""},
      {"2^2886", 9, 0, " ^"},
      {"2^-2886", 9, 0, " ^"},
      {"10^3000", 9, 0, " ^"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
  ExpectClose("2^0.5", 0x1.6a09e667f3bcc908p+0L);
  ExpectNaN("(0*1E99999)^2");
  ExpectNaN("1^1E99999");
}

TEST_F(OperatorTest, PowersOfZeroAndNegativeBasesMultiply) {
  const EvalCase cases[] = {
      {"(-2)^3", 1, -8, ""},
      {"(-2)^(-2)", 1, 0.25L, ""},
      {"(-2)^(-1)", 1, -0.5L, ""},
      {"-2^2", 1, 4, ""},
      {"0^2", 1, 0, ""},
      {"0^0", 1, 1, ""},
      {"(-5)^0", 1, 1, ""},
      {"0^(-1)", 1, kInfinity, ""},
      {"(-1)^2000", 1, 1, ""},
      {"(-1)^-2000", 1, 1, ""},
      {"(-1)^2001", 9, 0, " ^"},
      {"(-8)^(1/3)", 9, 0, " ^"},
      {"0^0.5", 9, 0, " ^"},
      {"(-2)^(0*1E99999)", 9, 0, " ^"},
      // The product may reach 1e1000 but not pass it; the message comes once.
      {"(-4)^1660", 1, 0x1p+3320L, ""},
      {"(-4)^1661", 9, 0, " ^"},
      {"(-10)^2000", 9, 0, " ^"},
  };
  for (const EvalCase &c : cases) ExpectEvaluates(c);
}
