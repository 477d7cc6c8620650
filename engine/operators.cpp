#include "operators.h"

#include <array>
#include <cmath>

#include "numeric.h"
#include "state.h"

namespace {

constexpr std::string_view kDivisionByZeroMessage = "/0";
constexpr std::string_view kPowerMessage = "^";
constexpr std::string_view kParMessage = "PAR";
constexpr std::string_view kSigmaMessage = "sigma too small: min 0.2";
constexpr std::string_view kIntegerMessage = "Integer";

constexpr Float80 kIntegerLimit = 2e9L;
constexpr Float80 kLeastSigma = 0.2L;
constexpr Float80 kPhiZero = 1e-20L;  // below this a coordinate counts as 0
constexpr Float80 kQarEqualResult = 1e2000L;
constexpr Float80 kPowerExponentLimit = 2000;  // for both e^t and integer powers
constexpr Float80 kPowerOverflow = 1e1000L;

// A binary computation: a and b are the left and right operand; `result`
// is written only when there is one.
using Computation = void (*)(Float80 a, Float80 b, Float80 &result);

struct OperatorRow {
  char code;
  Computation compute;
};

// Bitwise operations work on the integers' 32-bit two's complement; the
// right operand is converted first.
template <typename Op>
void ApplyBitwise(Float80 a, Float80 b, Float80 &result, Op op) {
  std::uint32_t nb = static_cast<std::uint32_t>(OperandToInteger(b));
  std::uint32_t na = static_cast<std::uint32_t>(OperandToInteger(a));
  result = static_cast<std::int32_t>(op(na, nb));
}

void Or(Float80 a, Float80 b, Float80 &result) {
  ApplyBitwise(a, b, result, [](std::uint32_t x, std::uint32_t y) { return x | y; });
}

void And(Float80 a, Float80 b, Float80 &result) {
  ApplyBitwise(a, b, result, [](std::uint32_t x, std::uint32_t y) { return x & y; });
}

// Parallel resistors.
void Par(Float80 a, Float80 b, Float80 &result) {
  if (a + b == 0) {
    ReportMathError(kParMessage);
    return;
  }
  result = a * b / (a + b);
}

// The resistor that, in parallel with a, gives b.
void Qar(Float80 a, Float80 b, Float80 &result) {
  result = a - b == 0 ? kQarEqualResult : a * b / (a - b);
}

void Dev(Float80 a, Float80 b, Float80 &result) {
  std::string_view message;
  result = GaussDensity(message, a, b);
  if (!message.empty()) ReportMathError(message);
}

constexpr std::array kAdditiveOperators = {
    OperatorRow{kOpPlus, [](Float80 a, Float80 b, Float80 &result) { result = a + b; }},
    OperatorRow{kOpOr, Or},
    OperatorRow{kOpAnd, And},
    // A NaN on either side leaves b.
    OperatorRow{kOpGreater, [](Float80 a, Float80 b, Float80 &result) { result = a > b ? a : b; }},
    OperatorRow{kOpLess, [](Float80 a, Float80 b, Float80 &result) { result = a < b ? a : b; }},
    OperatorRow{kOpPar, Par},
    OperatorRow{kOpQar, Qar},
    OperatorRow{kOpDev, Dev},
};

// 0/0 gives 0 without a message; only a nonzero value divided by 0 fails.
void Divide(Float80 a, Float80 b, Float80 &result) {
  if (b == 0 && a != 0) {
    ReportMathError(kDivisionByZeroMessage);
    return;
  }
  result = b == 0 ? 0 : a / b;
}

// The remainder has the sign of the dividend: -7 mod 3 is -1.
void Mod(Float80 a, Float80 b, Float80 &result) {
  std::int32_t nb = OperandToInteger(b);
  if (nb == 0) {
    ReportMathError(kDivisionByZeroMessage);
    return;
  }
  std::int32_t na = OperandToInteger(a);
  result = na % nb;
}

void Diag(Float80 a, Float80 b, Float80 &result) { result = std::sqrt(a * a + b * b); }

// The angle of the point x = a, y = b; on the y axis it is +-90 degrees.
// A NaN is not near 0 and goes on to the arctangent.
void Phi(Float80 a, Float80 b, Float80 &result) {
  if (!(std::fabs(a) < kPhiZero)) {
    result = PolarAngle(b, a);
  } else if (std::fabs(b) < kPhiZero) {
    ReportMathError(kDivisionByZeroMessage);
  } else {
    result = (b > 0 ? Engine.HalfPi : -Engine.HalfPi) / Engine.AngleFactor;
  }
}

// Real modulo: the remainder has the sign of a / b.
void Rmod(Float80 a, Float80 b, Float80 &result) {
  if (b == 0) {
    ReportMathError(kDivisionByZeroMessage);
    return;
  }
  Float80 q = a / b;
  result = (q - std::trunc(q)) * b;
}

// Polar to rectangular: the angle is used as it stands, without reduction.
void Imag(Float80 a, Float80 b, Float80 &result) { result = a * std::sin(b * Engine.AngleFactor); }

void Real(Float80 a, Float80 b, Float80 &result) { result = a * std::cos(b * Engine.AngleFactor); }

void Percent(Float80 a, Float80 b, Float80 &result) { result = a * b / 100; }

constexpr std::array kMultiplicativeOperators = {
    OperatorRow{kOpDivide, Divide}, OperatorRow{kOpMod, Mod},   OperatorRow{kOpDiag, Diag},
    OperatorRow{kOpPhi, Phi},       OperatorRow{kOpRmod, Rmod}, OperatorRow{kOpImag, Imag},
    OperatorRow{kOpReal, Real},     OperatorRow{kOpPercent, Percent},
};

template <std::size_t N>
void Apply(const std::array<OperatorRow, N> &table, char code, Float80 a, Float80 b, Float80 &result) {
  for (const OperatorRow &row : table) {
    if (row.code == code) {
      row.compute(a, b, result);
      return;
    }
  }
}

// a^b for a <= 0: only whole exponents, by repeated multiplication so that
// (-2)^3 is exactly -8.
void IntegerPower(Float80 a, Float80 b, Float80 &result) {
  if (b == 0) {
    result = 1;
    return;
  }
  if (b - std::trunc(b) != 0 || std::fabs(b) > kPowerExponentLimit) {  // a NaN fails too
    ReportMathError(kPowerMessage);
    return;
  }
  int n = static_cast<int>(std::fabs(b));
  Float80 power = 1;
  for (int i = 0; i < n; ++i) {
    power *= a;
    if (std::fabs(power) > kPowerOverflow) {
      ReportMathError(kPowerMessage);
      break;
    }
  }
  result = b < 0 ? 1 / power : power;
}

}  // namespace

void ApplyAdditiveOperator(char code, Float80 a, Float80 b, Float80 &result) {
  Apply(kAdditiveOperators, code, a, b, result);
}

void ApplyMultiplicativeOperator(char code, Float80 a, Float80 b, Float80 &result) {
  Apply(kMultiplicativeOperators, code, a, b, result);
}

void ApplyPower(Float80 a, Float80 b, Float80 &result) {
  if (!(a <= 0)) {  // a NaN takes this way too
    Float80 t = b * std::log(a);
    if (t < -kPowerExponentLimit || t > kPowerExponentLimit) {
      ReportMathError(kPowerMessage);
      return;
    }
    result = ExactPower(a, b).value_or(std::exp(t));
    return;
  }
  IntegerPower(a, b, result);
}

std::int32_t OperandToInteger(Float80 x) {
  if (x > -kIntegerLimit && x < kIntegerLimit) return static_cast<std::int32_t>(std::lround(x));
  ReportFatalError(kIntegerMessage);
  return 0;
}

Float80 GaussDensity(std::string_view &message, Float80 sigma, Float80 d) {
  message = {};
  if (sigma < kLeastSigma) {
    message = kSigmaMessage;
    return 0;
  }
  Float80 z2 = (d / sigma) * (d / sigma) * -0.5L;
  return std::exp(z2) / (sigma * std::sqrt(kPi * 2));
}

Float80 PolarAngle(Float80 y, Float80 x) {
  // Left of the y axis the arctangent is turned by half a turn; the negative
  // x axis itself lies at +180 degrees, not at 0.
  Float80 offset = 0;
  if (x < 0 && y >= 0) offset = kPi;
  if (x < 0 && y < 0) offset = -kPi;
  return (offset + std::atan(y / x)) / Engine.AngleFactor;
}
