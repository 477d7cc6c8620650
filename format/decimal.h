#pragma once

#include <cstdint>

#include "float80.h"

// The exact decimal expansion of a Float80 is cut to this many significant digits.
inline constexpr int kExpansionDigits = 21;

// The leading decimal digits of a finite magnitude: magnitude = d1.d2d3... x 10^Exponent.
// Digits holds the whole integer part (zeros at its end included) and the fraction up to its
// last non-zero digit. A longer expansion is rounded to 21 digits, to nearest with ties to even;
// a rounding up that carries drops the zeros it made, a rounding down keeps all 21 digits.
// Zero has no digits.
struct DecimalExpansion {
  std::uint8_t Digits[kExpansionDigits] = {};  // each 0..9; Digits[0] is not 0
  int Count = 0;
  int Exponent = 0;  // decimal exponent of Digits[0]

  // The digit at index i counted from d1; missing digits on either side are zeros.
  int At(int i) const { return i >= 0 && i < Count ? Digits[i] : 0; }
};

// The expansion of a finite value's magnitude, denormals included, computed on the stack. Near 1
// it works in exact 128-bit arithmetic; far from 1 it scales by a power of ten in 128-bit
// floating point and falls back to exact big-number arithmetic when that is too close to a
// rounding boundary to be sure.
DecimalExpansion ExpandDecimal(Float80 value);

// The same digits by exact big-number arithmetic alone: thousands of digits' work for values
// far from 1. It stands behind ExpandDecimal's scaled way.
DecimalExpansion ExpandDecimalExactly(Float80 value);
