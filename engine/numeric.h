#pragma once

#include <optional>
#include <span>

#include "float80.h"

// Named constants of the expression language and the engine, each the
// Float80 nearest to the exact value.
inline constexpr Float80 kPi = 3.14159265358979323846264338327950288L;
inline constexpr Float80 kSqrt2 = 1.41421356237309504880168872420969808L;
inline constexpr Float80 kSqrt3 = 1.73205080756887729352744634150587237L;
inline constexpr Float80 kLn2 = 0.693147180559945309417232121458176568L;
inline constexpr Float80 kLn10 = 2.30258509299404568401799145468436421L;
inline constexpr Float80 kLog10Of2 = 0.301029995663981195213738894724493027L;
inline constexpr Float80 kCalorie = 4.18684L;
inline constexpr Float80 kSpeedOfLight = 299792458.0L;

// A Chebyshev series c0/2 + c1*T1(x) + ... + cn*Tn(x) on -1..1.
struct ChebyshevSeries {
  std::span<const Float80> coeffs;  // c0 .. cn
  int degree;                       // n
};

// The sum of the series at x by Clenshaw's recurrence, in a fixed order of
// operations so that every build gives the same bits.
Float80 ChebyshevSum(const ChebyshevSeries &series, Float80 x);

// Arcsine in radians; beyond -1..1 (and for a NaN) it saturates to +-pi/2.
Float80 ArcSine(Float80 x);

// The error function: the series up to magnitude 4, the asymptotic tail up
// to 5.5, and +-1 beyond.
Float80 ErrorFunction(Float80 x);

// ORDER HYPERBOLIC: the kinds are numbered as the hyperbolic routine knows them.
enum class Hyperbolic : int {
  Sinh = 0,
  Cosh = 1,
  Tanh = 2,
  Coth = 3,
  Asinh = 4,
  Acosh = 5,
  Atanh = 6,
  Acoth = 7,
};

// The hyperbolic and area functions, refused beyond the reach of e^x. Reports
// "Range" (and the area functions their own word) and still returns a value,
// which the caller stores.
Float80 HyperbolicFunction(Hyperbolic kind, Float80 x);

// Halves are rounded away from zero, with a margin for decimal values held
// slightly below the half: 1.005 rounds to 1.01.
Float80 RoundInteger(Float80 x);
Float80 RoundCents(Float80 x);
Float80 RoundThousandths(Float80 x);

// x radians reduced into -pi..pi; values already inside are left untouched.
Float80 NormalizeAngle(Float80 x);

// a^b for a > 0 and a whole b when the power is a Float80 exactly, or for a
// negative b the correctly rounded reciprocal of one: 3^2 is 9 and 10^-3 is
// 0.001, where e^(b ln a) misses by a few units in the last place. Nothing
// for other powers. The caller ensures that b ln a lies within +-2000.
std::optional<Float80> ExactPower(Float80 a, Float80 b);

// n! for n up to 20 (exact); n below 1 gives 1.
Float80 Faculty(int n);
