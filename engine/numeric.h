#pragma once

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

// n! for n up to 20 (exact); n below 1 gives 1.
Float80 Faculty(int n);
