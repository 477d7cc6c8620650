#include "functions.h"

#include <array>
#include <cmath>
#include <string_view>

#include "numeric.h"
#include "state.h"

namespace {

constexpr std::string_view kExpMessage = "EXP";
constexpr std::string_view kIntMessage = "INT";
constexpr std::string_view kTanMessage = "TAN";
constexpr std::string_view kCotMessage = "COT";
constexpr std::string_view kLogMessage = "Log0";
constexpr std::string_view kSqrtMessage = "SQRT(<0)";
constexpr std::string_view kSqrMessage = "SQR";

// Sines, cosines and tangents smaller than this are rounding noise of an
// angle that is a multiple of 90 degrees: they read as 0.
constexpr Float80 kTrigZero = 2e-19L;
// A cosine no larger than this is taken for a pole of the tangent.
constexpr Float80 kCosineZero = 1e-19L;
// A tangent no larger than this is taken for a pole of the cotangent.
constexpr Float80 kTangentZero = 1e-60L;

constexpr Float80 kExpLimit = 2000;
// 2000/3 as the nearest double, so that 10^x stays inside e^+-2000.
constexpr Float80 kGolLimit = 666.66666666666662877L;
constexpr Float80 kSqrLimit = 1e2400L;
constexpr Float80 kIntLimit = 2e9L;
constexpr Float80 kCentimetresPerInch = 2.54L;
constexpr Float80 kCentimetresPerFoot = 30.48L;
constexpr Float80 kInchesPerFoot = 12;

// A function's computation: `x` holds the argument on entry and receives
// the result; a function that reports an error without a result leaves it.
using Computation = void (*)(Float80 &x);

struct FunctionRow {
  std::string_view word;
  Computation compute;
};

Float80 ZeroIfTiny(Float80 v) { return std::fabs(v) < kTrigZero ? 0 : v; }

// The angle argument in radians within -pi..pi.
Float80 ReducedAngle(Float80 x) { return NormalizeAngle(x * Engine.AngleFactor); }

// Comparisons are written so that a NaN argument passes every domain test
// and flows on as a NaN.
void Int(Float80 &x) {
  if (x < -kIntLimit || x > kIntLimit) {
    ReportMathError(kIntMessage);
    return;
  }
  x = std::trunc(x);
}

void Sqr(Float80 &x) {
  if (x < -kSqrLimit || x > kSqrLimit) {
    ReportMathError(kSqrMessage);
    return;
  }
  x = x * x;
}

void Sqrt(Float80 &x) {
  if (x < 0) {
    ReportMathError(kSqrtMessage);
    return;
  }
  x = std::sqrt(x);
}

void Exp(Float80 &x) {
  if (x < -kExpLimit || x > kExpLimit) {
    ReportMathError(kExpMessage);
    return;
  }
  x = std::exp(x);
}

// 10^x, exact where the power "^" is; its limits keep x ln 10 inside the
// limits of EXP, whose message it shares.
void Gol(Float80 &x) {
  if (x < -kGolLimit || x > kGolLimit) {
    ReportMathError(kExpMessage);
    return;
  }
  x = ExactPower(10, x).value_or(std::exp(x * kLn10));
}

void Ln(Float80 &x) {
  if (x <= 0) {
    ReportMathError(kLogMessage);
    return;
  }
  x = std::log(x);
}

void Log(Float80 &x) {
  if (x <= 0) {
    ReportMathError(kLogMessage);
    return;
  }
  x = std::log(x) / kLn10;
}

// The tangent of the reduced angle, which also becomes the function
// argument; at a pole "TAN" is reported and x keeps the argument.
void Tangent(Float80 &x) {
  Float80 t = ReducedAngle(x);
  Engine.FunctionArgument = t;
  Float80 c = std::cos(t);
  if (!(std::fabs(c) > kCosineZero)) {
    ReportMathError(kTanMessage);
    return;
  }
  x = ZeroIfTiny(std::sin(t) / c);
}

// The cotangent as the reciprocal of the tangent, whose pole check it shares.
void Cotangent(Float80 &x) {
  Tangent(x);
  if (!(std::fabs(x) > kTangentZero)) {
    ReportMathError(kCotMessage);
    return;
  }
  x = 1 / x;
}

template <Hyperbolic kind>
void ApplyHyperbolic(Float80 &x) {
  x = HyperbolicFunction(kind, x);
}

// Selected by the function word as the tokenizer read it.
constexpr std::array kFunctions = {
    FunctionRow{"ABS", [](Float80 &x) { x = std::fabs(x); }},
    FunctionRow{"ASINH", ApplyHyperbolic<Hyperbolic::Asinh>},
    FunctionRow{"ASIN", [](Float80 &x) { x = ArcSine(x) / Engine.AngleFactor; }},
    FunctionRow{"SINH", ApplyHyperbolic<Hyperbolic::Sinh>},
    FunctionRow{"SIN", [](Float80 &x) { x = ZeroIfTiny(std::sin(ReducedAngle(x))); }},
    FunctionRow{"ACOSH", ApplyHyperbolic<Hyperbolic::Acosh>},
    FunctionRow{"COSH", ApplyHyperbolic<Hyperbolic::Cosh>},
    FunctionRow{"ACOS", [](Float80 &x) { x = (Engine.HalfPi - ArcSine(x)) / Engine.AngleFactor; }},
    FunctionRow{"COS", [](Float80 &x) { x = ZeroIfTiny(std::cos(ReducedAngle(x))); }},
    FunctionRow{"ATANH", ApplyHyperbolic<Hyperbolic::Atanh>},
    FunctionRow{"ATAN", [](Float80 &x) { x = std::atan(x) / Engine.AngleFactor; }},
    FunctionRow{"TANH", ApplyHyperbolic<Hyperbolic::Tanh>},
    FunctionRow{"TAN", Tangent},
    FunctionRow{"ACOTH", ApplyHyperbolic<Hyperbolic::Acoth>},
    FunctionRow{"COTH", ApplyHyperbolic<Hyperbolic::Coth>},
    FunctionRow{"COT", Cotangent},
    // Degrees to radians and back, whatever the angle mode.
    FunctionRow{"ARC", [](Float80 &x) { x = NormalizeAngle(x * Engine.DegreeFactor); }},
    FunctionRow{"EXP", Exp},
    FunctionRow{"LN", Ln},
    FunctionRow{"ROUND", [](Float80 &x) { x = RoundInteger(x); }},
    FunctionRow{"RNDG", [](Float80 &x) { x = RoundCents(x); }},
    FunctionRow{"RND2", [](Float80 &x) { x = RoundCents(x); }},
    FunctionRow{"RND3", [](Float80 &x) { x = RoundThousandths(x); }},
    FunctionRow{"DEG", [](Float80 &x) { x = NormalizeAngle(x) / Engine.DegreeFactor; }},
    FunctionRow{"SQRT", Sqrt},
    FunctionRow{"SQR", Sqr},
    FunctionRow{"FRAC", [](Float80 &x) { x = x - std::trunc(x); }},
    FunctionRow{"REG", [](Float80 &x) { x = ReadRegister(x); }},
    FunctionRow{"LOG", Log},
    FunctionRow{"GOL", Gol},
    FunctionRow{"SIGN", [](Float80 &x) { x = x < 0 ? -1 : x > 0 ? 1 : 0; }},
    FunctionRow{"PLUS", [](Float80 &x) { x = x < 0 ? 0 : x; }},
    FunctionRow{"ERF", [](Float80 &x) { x = ErrorFunction(x); }},
    FunctionRow{"INT", Int},
    // Centimetres to inches and feet, and back.
    FunctionRow{"IN", [](Float80 &x) { x = x / kCentimetresPerInch; }},
    FunctionRow{"FT", [](Float80 &x) { x = x / kCentimetresPerFoot; }},
    FunctionRow{"NI", [](Float80 &x) { x = x * kCentimetresPerInch; }},
    FunctionRow{"TF", [](Float80 &x) { x = x * kCentimetresPerInch * kInchesPerFoot; }},
};
static_assert(kFunctions.size() == 38);

}  // namespace

void ApplyFunction(Float80 &value) {
  for (const FunctionRow &row : kFunctions) {
    if (Engine.FunctionWord == row.word) {
      row.compute(value);
      return;
    }
  }
}
