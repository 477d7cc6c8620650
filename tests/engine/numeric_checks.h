#pragma once

#include <cmath>

#include "evaluation.h"

// For results that pass through the library's exp, ln, sin, cos or atan,
// whose last bits may go either way: status 1, no message, and a value
// within `ulps` units in the last place of `want`.
inline void ExpectClose(const char *expression, Float80 want, int ulps = 1) {
  Outcome got = Calculate(expression);
  EXPECT_EQ(got.status, StatusValue) << expression;
  EXPECT_EQ(got.error, "") << expression;
  Float80 ulp = std::ldexp(1.0L, std::ilogb(want) - 63);
  EXPECT_LE(std::fabs(got.value - want), ulps * ulp)
      << expression << ": got " << Hex(got.value) << ", want " << Hex(want);
}

// A NaN that flows through without a message. Expressions make their NaN
// as 0*1E99999, zero times infinity.
inline void ExpectNaN(const char *expression) {
  Outcome got = Calculate(expression);
  EXPECT_EQ(got.status, StatusValue) << expression;
  EXPECT_EQ(got.error, "") << expression;
  EXPECT_TRUE(std::isnan(got.value)) << expression << ": got " << Hex(got.value);
}

class RadianTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine.AngleFactor = 1;
  }
};

inline constexpr Float80 kPiBits = 0x1.921fb54442d1846ap+1L;
inline constexpr Float80 kHalfPiBits = 0x1.921fb54442d1846ap+0L;
