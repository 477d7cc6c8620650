#include "decimal.h"

#include <bit>
#include <cstring>

namespace {

// A non-negative integer in base 10^9, least significant limb first. Base 10^9 lets the decimal
// digits be read straight off the limbs once the value is built.
constexpr std::uint32_t kLimbBase = 1'000'000'000;
constexpr int kLimbDigits = 9;
// The largest integer built is 2^64 * 5^16445 (a 64-bit significand of the smallest exponent):
// 11515 digits need 1280 limbs; ten more are a margin.
constexpr int kMaxLimbs = 1290;

// Factors that keep limb * factor + carry below 2^64.
constexpr std::uint64_t kTwoPowerStep = std::uint64_t{1} << 33;
constexpr int kTwoPowerStepBits = 33;
constexpr std::uint64_t kFivePowerStep = 6'103'515'625;  // 5^14
constexpr int kFivePowerStepCount = 14;

struct BigDecimal {
  std::uint32_t Limb[kMaxLimbs];
  int Size = 0;

  explicit BigDecimal(std::uint64_t value) {
    do {
      Limb[Size++] = static_cast<std::uint32_t>(value % kLimbBase);
      value /= kLimbBase;
    } while (value != 0);
  }

  void Multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < Size; ++i) {
      std::uint64_t product = Limb[i] * factor + carry;
      Limb[i] = static_cast<std::uint32_t>(product % kLimbBase);
      carry = product / kLimbBase;
    }
    while (carry != 0) {
      Limb[Size++] = static_cast<std::uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
  }

  void MultiplyByPowerOfTwo(int n) {
    for (; n >= kTwoPowerStepBits; n -= kTwoPowerStepBits) Multiply(kTwoPowerStep);
    if (n > 0) Multiply(std::uint64_t{1} << n);
  }

  void MultiplyByPowerOfFive(int n) {
    for (; n >= kFivePowerStepCount; n -= kFivePowerStepCount) Multiply(kFivePowerStep);
    std::uint64_t factor = 1;
    for (; n > 0; --n) factor *= 5;
    if (factor > 1) Multiply(factor);
  }
};

// Two decimal digits for each number 0..99, so a chunk is split a pair at a time.
constexpr auto kDigitPairs = [] {
  struct Pairs {
    std::uint8_t Digit[100][2];
  } pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs.Digit[i][0] = static_cast<std::uint8_t>(i / 10);
    pairs.Digit[i][1] = static_cast<std::uint8_t>(i % 10);
  }
  return pairs;
}();

// The leading digits of an expansion as they are read, a whole chunk at a time, so some more
// than the 22 wanted; then whether any non-zero digit follows the wanted ones.
constexpr int kWantedDigits = kExpansionDigits + 1;
struct LeadingDigits {
  std::uint8_t Digit[kWantedDigits + 39];  // room for the 39 digits of a 128-bit integer
  int Count = 0;
  bool Sticky = false;

  bool Full() const { return Count >= kWantedDigits; }

  // Appends exactly `length` digits of `value`, leading zeros included (length <= 20).
  void Append(std::uint64_t value, int length) {
    int i = Count + length;
    Count = i;
    for (; length >= 2; length -= 2) {
      const std::uint8_t *pair = kDigitPairs.Digit[value % 100];
      value /= 100;
      Digit[--i] = pair[1];
      Digit[--i] = pair[0];
    }
    if (length == 1) Digit[--i] = static_cast<std::uint8_t>(value % 10);
  }

  // Moves the digits after the wanted ones into Sticky.
  void Settle() {
    for (int i = kWantedDigits; i < Count; ++i) Sticky = Sticky || Digit[i] != 0;
    if (Count > kWantedDigits) Count = kWantedDigits;
  }
};

int DecimalLength(std::uint64_t value) {
  int length = 1;
  for (; value >= 100; value /= 100) length += 2;
  return value >= 10 ? length + 1 : length;
}

// Reads the leading digits of the integer and returns its number of digits.
int ReadLeadingDigits(const BigDecimal &big, LeadingDigits &lead) {
  int top = big.Size - 1;
  int topLength = DecimalLength(big.Limb[top]);
  lead.Append(big.Limb[top], topLength);
  int i = top - 1;
  for (; i >= 0 && !lead.Full(); --i) lead.Append(big.Limb[i], kLimbDigits);
  for (; i >= 0 && !lead.Sticky; --i) lead.Sticky = big.Limb[i] != 0;
  return top * kLimbDigits + topLength;
}

// The 64-bit significand and binary exponent of an x87 extended value: magnitude = m * 2^q.
struct BinaryParts {
  std::uint64_t Significand;
  int Exponent;
};

BinaryParts SplitExtended(Float80 value) {
  unsigned char bytes[sizeof(Float80)];
  std::memcpy(bytes, &value, sizeof bytes);
  BinaryParts parts;
  std::memcpy(&parts.Significand, bytes, 8);
  int biased = (bytes[8] | bytes[9] << 8) & 0x7FFF;
  // A biased exponent of 0 (zero and denormals) scales like 1.
  parts.Exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
  return parts;
}

using Wide = unsigned __int128;

// An integer below 2^127, so that value / 10^19 fits 64 bits; returns its number of digits.
constexpr int kMaxWideIntegerBits = 127;
constexpr std::uint64_t kTenPower19 = 10'000'000'000'000'000'000u;

int ReadWideInteger(Wide value, LeadingDigits &lead) {
  if (value >> 64 == 0) {
    int length = DecimalLength(static_cast<std::uint64_t>(value));
    lead.Append(static_cast<std::uint64_t>(value), length);
    return length;
  }
  auto high = static_cast<std::uint64_t>(value / kTenPower19);
  int length = DecimalLength(high);
  lead.Append(high, length);
  lead.Append(static_cast<std::uint64_t>(value % kTenPower19), 19);
  return length + 19;
}

// Fractions of at most this many bits can be multiplied by 10^8 inside 128 bits, and by 100
// with at most the second number.
constexpr int kMaxEightDigitFractionBits = 101;
constexpr int kMaxWideFractionBits = 121;

// Reads fraction / 2^s a chunk of Length digits at a time (Scale = 10^Length). Zeros right after
// the point only lower `exponent`, the decimal exponent of the first digit.
template <std::uint32_t Scale, int Length>
void ReadFractionChunks(Wide fraction, int s, LeadingDigits &lead, int &exponent) {
  Wide mask = (Wide{1} << s) - 1;
  while (fraction != 0 && !lead.Full()) {
    fraction *= Scale;
    auto chunk = static_cast<std::uint32_t>(fraction >> s);
    fraction &= mask;
    if (lead.Count > 0) {
      lead.Append(chunk, Length);
    } else if (chunk != 0) {
      int length = DecimalLength(chunk);
      exponent -= Length - length;
      lead.Append(chunk, length);
    } else {
      exponent -= Length;
    }
  }
  lead.Sticky = fraction != 0;
}

// The expansion of m / 2^s for s up to 121, straight in 128-bit arithmetic: the integer part,
// then the fraction eight digits at a time while the product fits, else two.
// Returns the decimal exponent of the first digit.
int ReadWideFraction(std::uint64_t m, int s, LeadingDigits &lead) {
  std::uint64_t integer = s < 64 ? m >> s : 0;
  Wide fraction = Wide{m} & ((Wide{1} << s) - 1);
  int exponent = -1;
  if (integer != 0) {
    int length = DecimalLength(integer);
    lead.Append(integer, length);
    exponent = length - 1;
  }
  if (s <= kMaxEightDigitFractionBits)
    ReadFractionChunks<100'000'000, 8>(fraction, s, lead, exponent);
  else
    ReadFractionChunks<100, 2>(fraction, s, lead, exponent);
  // Where the whole fraction was read, its expansion ends in 5 (m is odd), so zeros at the end
  // only filled the last chunk. Where the 21 digits were full first, a 0 among them is a digit.
  if (!lead.Sticky)
    while (lead.Count > 0 && lead.Digit[lead.Count - 1] == 0) --lead.Count;
  return exponent;
}

// Far from 1 the exact integers grow to thousands of digits. There the leading digits come from
// x * 10^(20-E) in 128-bit floating point instead, and the exact way is taken only when that
// lands too close to a rounding boundary to be sure.

// A positive number Mantissa * 2^Exponent with the mantissa's top bit set.
struct WideFloat {
  Wide Mantissa;
  int Exponent;
};

// The product, truncated to 128 bits: relative error below 2^-126.
constexpr WideFloat Multiply(WideFloat a, WideFloat b) {
  Wide al = static_cast<std::uint64_t>(a.Mantissa), ah = a.Mantissa >> 64;
  Wide bl = static_cast<std::uint64_t>(b.Mantissa), bh = b.Mantissa >> 64;
  Wide low = al * bl, cross1 = al * bh, cross2 = ah * bl;
  Wide middle = (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
  Wide top = ah * bh + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
  int exponent = a.Exponent + b.Exponent + 128;
  if (top >> 127 == 0) {
    top = top << 1 | static_cast<std::uint64_t>(middle) >> 63;
    --exponent;
  }
  return {top, exponent};
}

// 10^(2^i) and 10^-(2^i) for i = 0..12, each squared from the one before: the relative error of
// entry i stays below 2^(i+1) * 2^-126. |20 - E| never reaches 2^13.
constexpr int kPowerSteps = 13;
struct PowerTable {
  WideFloat Entry[kPowerSteps];
};
constexpr PowerTable SquaredPowers(WideFloat base) {
  PowerTable table{};
  table.Entry[0] = base;
  for (int i = 1; i < kPowerSteps; ++i) table.Entry[i] = Multiply(table.Entry[i - 1], table.Entry[i - 1]);
  return table;
}
constexpr PowerTable kTenPowers = SquaredPowers({Wide{10} << 124, -124});
constexpr PowerTable kTenthPowers = SquaredPowers({~Wide{0} / 5 * 4, -131});  // 2^130/5 * 2^-131

// 10^k with a relative error below 2^-112 (the errors of at most 13 entries and products).
WideFloat PowerOfTen(int k) {
  const PowerTable &table = k >= 0 ? kTenPowers : kTenthPowers;
  unsigned n = static_cast<unsigned>(k >= 0 ? k : -k);
  WideFloat power{Wide{1} << 127, -127};
  for (int i = 0; n != 0; ++i, n >>= 1)
    if (n & 1) power = Multiply(power, table.Entry[i]);
  return power;
}

// x * 10^(20-E) is kept with this many fraction bits; 10^21 of it still fits 126 bits.
constexpr int kScaledFractionBits = 56;
constexpr Wide kScaledOne = Wide{1} << kScaledFractionBits;
constexpr Wide kTenPower20 = Wide{kTenPower19} * 10;
constexpr Wide kScaledLow = kTenPower20 * kScaledOne;
constexpr Wide kScaledHigh = kScaledLow * 10;
// The scaled value is off by less than 2^-38 (2^70 * 2^-112, times 10 after one correction of
// E); closer than 2^-32 to a boundary, the exact way decides.
constexpr Wide kScaledMargin = Wide{1} << (kScaledFractionBits - 32);

// The digits of m * 2^q rounded to 21 digits, or false when only exact arithmetic can tell.
bool ApproximateExpansion(std::uint64_t m, int q, DecimalExpansion &x) {
  // log10(2) as 1292913986 / 2^32: the estimate is E or E+1.
  int binaryExponent = q + static_cast<int>(std::bit_width(m));
  int estimate = static_cast<int>((static_cast<std::int64_t>(binaryExponent) * 1292913986) >> 32);
  WideFloat power = PowerOfTen(20 - estimate);
  // m * power.Mantissa is 192 bits: words (high : low).
  Wide productLow = m * Wide{static_cast<std::uint64_t>(power.Mantissa)};
  Wide productHigh = m * (power.Mantissa >> 64) + (productLow >> 64);
  int shift = -(q + power.Exponent + kScaledFractionBits);
  Wide scaled;
  if (shift < 0 || shift >= 128 + 64) return false;
  if (shift < 64) {
    if (productHigh >> (62 + shift) != 0) return false;
    scaled = productHigh << (64 - shift) | static_cast<std::uint64_t>(productLow) >> shift;
  } else {
    scaled = productHigh >> (shift - 64);
  }
  int exponent = estimate;
  if (scaled < kScaledLow) {
    scaled *= 10;
    --exponent;
  }
  if (scaled < kScaledLow + kScaledMargin || scaled >= kScaledHigh - kScaledMargin) return false;
  Wide fraction = scaled & (kScaledOne - 1);
  Wide half = kScaledOne / 2;
  if (fraction + kScaledMargin >= half && fraction <= half + kScaledMargin) return false;

  bool up = fraction > half;
  Wide digits = (scaled >> kScaledFractionBits) + (up ? 1 : 0);
  LeadingDigits lead;
  int length = ReadWideInteger(digits, lead);  // 21 digits, or 22 when rounding reached 10^21
  x.Exponent = exponent + length - kExpansionDigits;
  x.Count = length > kExpansionDigits ? 1 : kExpansionDigits;
  std::memcpy(x.Digits, lead.Digit, kExpansionDigits);
  // A rounding up that carried leaves zeros, which go.
  if (up)
    while (x.Digits[x.Count - 1] == 0) --x.Count;
  return true;
}

void RoundUpLast(DecimalExpansion &x) {
  int i = x.Count - 1;
  while (i >= 0 && x.Digits[i] == 9) --i;
  if (i < 0) {
    x.Digits[0] = 1;
    x.Count = 1;
    ++x.Exponent;
    return;
  }
  ++x.Digits[i];
  x.Count = i + 1;  // the digits after it became zeros and are dropped
}

// Rounds the digits read to 21, ties to even.
DecimalExpansion RoundTo21Digits(LeadingDigits &lead, int exponent) {
  lead.Settle();
  DecimalExpansion x;
  x.Exponent = exponent;
  x.Count = lead.Count < kExpansionDigits ? lead.Count : kExpansionDigits;
  std::memcpy(x.Digits, lead.Digit, static_cast<std::size_t>(x.Count));
  if (lead.Count <= kExpansionDigits) return x;
  int next = lead.Digit[kExpansionDigits];
  bool up = next > 5 || (next == 5 && (lead.Sticky || x.Digits[kExpansionDigits - 1] % 2 == 1));
  if (up) RoundUpLast(x);
  return x;
}

// An integer is m * 2^q; a value with a fraction is m * 5^-q / 10^-q, whose expansion ends
// exactly -q places after the point with a non-zero digit (m is odd).
DecimalExpansion ExactExpansion(std::uint64_t m, int q) {
  BigDecimal big(m);
  int fractionDigits = 0;
  if (q >= 0) {
    big.MultiplyByPowerOfTwo(q);
  } else {
    big.MultiplyByPowerOfFive(-q);
    fractionDigits = -q;
  }
  LeadingDigits lead;
  int length = ReadLeadingDigits(big, lead);
  return RoundTo21Digits(lead, length - 1 - fractionDigits);
}

// The odd significand m and exponent q with magnitude = m * 2^q; false for zero. Dropping the
// trailing zero bits keeps the numbers small: 5 = 5 * 2^0.
bool SplitOdd(Float80 value, std::uint64_t &m, int &q) {
  BinaryParts parts = SplitExtended(value);
  if (parts.Significand == 0) return false;
  int zeros = std::countr_zero(parts.Significand);
  m = parts.Significand >> zeros;
  q = parts.Exponent + zeros;
  return true;
}

}  // namespace

DecimalExpansion ExpandDecimal(Float80 value) {
  std::uint64_t m;
  int q;
  if (!SplitOdd(value, m, q)) return DecimalExpansion{};
  LeadingDigits lead;
  if (q >= 0 && static_cast<int>(std::bit_width(m)) + q <= kMaxWideIntegerBits)
    return RoundTo21Digits(lead, ReadWideInteger(Wide{m} << q, lead) - 1);
  if (q < 0 && -q <= kMaxWideFractionBits) return RoundTo21Digits(lead, ReadWideFraction(m, -q, lead));
  DecimalExpansion x;
  if (ApproximateExpansion(m, q, x)) return x;
  return ExactExpansion(m, q);
}

DecimalExpansion ExpandDecimalExactly(Float80 value) {
  std::uint64_t m;
  int q;
  if (!SplitOdd(value, m, q)) return DecimalExpansion{};
  return ExactExpansion(m, q);
}
