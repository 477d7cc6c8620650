#include "numeric.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "state.h"

namespace {

// asin(x) / (x * sqrt 2) as a series in 4x^2 - 1, for |x| <= 1/sqrt 2. The
// same series gives acos(x) = asin(sqrt(1 - x^2)) above that.
constexpr Float80 kAsinCoeffs[] = {
    1.486666493287103L,   3.8853033716523e-2L, 2.885441422084e-3L, 2.88421833448e-4L,
    3.3223671928e-5L,     4.158477878e-6L,     5.49650453e-7L,     7.5500784e-8L,
    1.0671938e-8L,        1.54218e-9L,         2.26811e-10L,       3.3839e-11L,
    5.109e-12L,           7.79e-13L,           1.2e-13L,           1.9e-14L,
    3e-15L,
};

// 4 erf(x) / x as a series in x^2/8 - 1, for |x| <= 4.
constexpr Float80 kErfCoeffs[] = {
    3.887303655222904L,   -1.381631420019799L, 6.47316404854584e-1L, -3.05931024422036e-1L,
    1.3867974720203e-1L,  -5.9247456591259e-2L, 2.3691751824928e-2L, -8.84736263524e-3L,
    3.085661711361e-3L,   -1.006386351238e-3L, 3.07546328843e-4L,   -8.8261983755e-5L,
    2.3845096166e-5L,     -6.079100285e-6L,    1.465972173e-6L,     -3.35159934e-7L,
    7.2805795e-8L,        -1.5057912e-8L,      2.970947e-9L,        -5.60213e-10L,
    1.01132e-10L,         -1.7507e-11L,        2.91e-12L,           -4.65e-13L,
    7.2e-14L,             -1.1e-14L,           2e-15L,
};

// The tail of erf between 4 and 5.5 as a series in 4/|x|: 1 - erf(x) =
// e^(-x^2) times the sum. It is coarse (erf(4.5) comes out as
// 0.99999999911900144, not 0.99999999980338): the calculator promises its
// error function within -4..4 only. Beyond 5.5, erf(x) is taken as +-1.
constexpr Float80 kErfTailCoeffs[] = {
    1.11185139L, -8.09033e-3L, 1.6777e-4L, -5.53e-6L, 2.4e-7L, -1e-8L,
};

template <std::size_t N>
constexpr ChebyshevSeries MakeSeries(const Float80 (&coeffs)[N]) {
  return {coeffs, static_cast<int>(N) - 1};
}

constexpr ChebyshevSeries kAsinSeries = MakeSeries(kAsinCoeffs);
constexpr ChebyshevSeries kErfSeries = MakeSeries(kErfCoeffs);
constexpr ChebyshevSeries kErfTailSeries = MakeSeries(kErfTailCoeffs);
static_assert(kAsinSeries.degree == 16 && kErfSeries.degree == 26 && kErfTailSeries.degree == 5);

constexpr Float80 kErfSeriesLimit = 4;
constexpr Float80 kErfTailLimit = 5.5L;

// The hyperbolic routine refuses x beyond +-1e4 (giving 1e2000) and x whose
// e^x falls to 1e-1000, about -2302.585; ACOSH takes x from 1 up to 20.
constexpr Float80 kHyperbolicLimit = 1e4L;
constexpr Float80 kHyperbolicOverflowResult = 1e2000L;
constexpr Float80 kTinyExponential = 1e-1000L;
constexpr Float80 kAcoshLimit = 20;

constexpr std::string_view kRangeMessage = "Range";
constexpr std::string_view kAcoshMessage = "ACOSH";
constexpr std::string_view kAtanhMessage = "ATANH";
constexpr std::string_view kAcothMessage = "ACOTH";

// Each offset lies a little above half a unit of the last kept digit.
constexpr Float80 kIntegerOffset = 0.5000000000001L;
constexpr Float80 kCentsOffset = 0.005000000000001L;
constexpr Float80 kThousandthsOffset = 0.000500000000001L;

// 3^40 is the largest power of an odd number above 1 that fits in 64 bits.
constexpr Float80 kLongestOddPower = 40;

Float80 SignOf(Float80 x) { return x < 0 ? -1 : 1; }

Float80 Frac(Float80 x) { return x - std::trunc(x); }

// The area function's value when the argument lies outside its domain.
Float80 RefuseArea(std::string_view word, Float80 e) {
  ReportMathError(word);
  return e;
}

Float80 RoundAwayFromZero(Float80 x, Float80 offset, Float80 scale) {
  return SignOf(x) * std::trunc((std::fabs(x) + offset) * scale) / scale;
}

}  // namespace

Float80 ChebyshevSum(const ChebyshevSeries &series, Float80 x) {
  const std::span<const Float80> c = series.coeffs;
  Float80 x2 = x * 2;
  Float80 b0 = c[static_cast<std::size_t>(series.degree)];
  Float80 b1 = 0;
  Float80 b2 = 0;
  for (int i = series.degree - 1; i >= 0; --i) {
    b2 = b1;
    b1 = b0;
    b0 = b1 * x2 + (c[static_cast<std::size_t>(i)] - b2);
  }
  return (b0 - b2) * 0.5L;
}

Float80 ArcSine(Float80 x) {
  Float80 s = SignOf(x);
  Float80 b = x * 2 * x;
  if (b <= 1) return ChebyshevSum(kAsinSeries, b * 2 - 1) * (Engine.Sqrt2 * x);
  if (b <= 2) return s * (Engine.HalfPi - ChebyshevSum(kAsinSeries, 3 - b * 2) * std::sqrt(2 - b));
  return s * Engine.HalfPi;
}

Float80 ErrorFunction(Float80 x) {
  Float80 magnitude = std::fabs(x);
  if (magnitude <= kErfSeriesLimit) return ChebyshevSum(kErfSeries, x * x * 0.125L - 1) * x * 0.25L;
  Float80 s = SignOf(x);
  if (magnitude > kErfTailLimit) return s;
  Float80 q = ChebyshevSum(kErfTailSeries, 4 / magnitude);
  return s * (1 - std::exp(-x * x) * q);
}

Float80 HyperbolicFunction(Hyperbolic kind, Float80 x) {
  if (std::fabs(x) > kHyperbolicLimit) {
    ReportMathError(kRangeMessage);
    return kHyperbolicOverflowResult;
  }
  Float80 e = std::exp(x);
  if (!(std::fabs(e) > kTinyExponential)) {  // a NaN fails too
    ReportMathError(kRangeMessage);
    return e;
  }
  // The library's functions rather than sums of e^x and e^-x or logarithms
  // of such sums: those cancel near 0, where sinh(1e-10) would come out as
  // 1.00000000034e-10.
  switch (kind) {
    case Hyperbolic::Sinh: return std::sinh(x);
    case Hyperbolic::Cosh: return std::cosh(x);
    case Hyperbolic::Tanh: return std::tanh(x);
    case Hyperbolic::Coth:  // +infinity at 0, from either side, as 2 / (e - 1/e) gives
      return x == 0 ? std::numeric_limits<Float80>::infinity() : 1 / std::tanh(x);
    case Hyperbolic::Asinh: return std::asinh(x);
    case Hyperbolic::Acosh:
      if (x >= 1 && x < kAcoshLimit) return std::acosh(x);
      return RefuseArea(kAcoshMessage, e);
    case Hyperbolic::Atanh:
      // Only arguments above 1 are refused: the poles give infinities, and
      // below -1 the value is not a number.
      if (x <= 1) return std::atanh(x);
      return RefuseArea(kAtanhMessage, e);
    case Hyperbolic::Acoth:
      // Only 1 itself is refused: -1 gives an infinity, and between them the
      // value is not a number.
      if (x != 1) return std::atanh(1 / x);
      return RefuseArea(kAcothMessage, e);
  }
  return e;
}

Float80 RoundInteger(Float80 x) { return RoundAwayFromZero(x, kIntegerOffset, 1); }

Float80 RoundCents(Float80 x) { return RoundAwayFromZero(x, kCentsOffset, 100); }

Float80 RoundThousandths(Float80 x) { return RoundAwayFromZero(x, kThousandthsOffset, 1000); }

Float80 NormalizeAngle(Float80 x) {
  if (x >= -kPi && x <= kPi) return x;
  const Float80 full_turn = kPi * 2;
  Float80 y = Frac(x / full_turn) * full_turn;
  if (y > kPi) return y - full_turn;
  if (y <= -kPi) return y + full_turn;
  return y;
}

std::optional<Float80> ExactPower(Float80 a, Float80 b) {
  if (!(a > 0) || !std::isfinite(a) || !std::isfinite(b) || b != std::trunc(b)) return std::nullopt;
  // a = m 2^exponent with m odd; m^|b| must fit in 64 bits. The bound on
  // b ln a bounds exponent * b and keeps the result far from overflow.
  int exponent = 0;
  Float80 fraction = std::frexp(a, &exponent);  // in [0.5, 1)
  std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  int zeros = std::countr_zero(m);
  m >>= zeros;
  exponent -= 64 - zeros;
  Float80 n = std::fabs(b);
  std::uint64_t power = 1;
  if (m != 1) {
    if (n > kLongestOddPower) return std::nullopt;
    for (int i = 0; i < static_cast<int>(n); ++i)
      if (__builtin_mul_overflow(power, m, &power)) return std::nullopt;
  }
  Float80 magnitude = std::ldexp(static_cast<Float80>(power), static_cast<int>(n * exponent));
  return b < 0 ? 1 / magnitude : magnitude;
}

Float80 Faculty(int n) {
  Float80 result = 1;
  for (int m = n < 1 ? 1 : n; m > 1; --m) result *= m;
  return result;
}
