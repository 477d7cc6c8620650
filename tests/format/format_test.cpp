/*
 * Tests the decimal digits and display texts of Float80 values. ExpandDecimal gives up to 21
 * significant digits, rounded with ties to even and with trailing fraction zeros dropped, plus the
 * decimal exponent of the first digit. It is checked against fixed cases, the C library's %Le
 * output and ExpandDecimalExactly. FormatNumber turns a value into the text of a display mode,
 * precision and digit count, and FormatResultText swaps separators, puts the currency sign and
 * keeps the text within the field. The last tests cover the register value field, TextToInt and
 * the clamping of the display fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "decimal.h"
#include "format.h"

namespace {

constexpr Float80 kInf = std::numeric_limits<Float80>::infinity();
constexpr Float80 kNan = std::numeric_limits<Float80>::quiet_NaN();
// The smallest positive denormal and the largest finite value mark both ends of the range for the
// expansion and for every mode.
constexpr Float80 kDenormMin = std::numeric_limits<Float80>::denorm_min();
constexpr Float80 kMax = std::numeric_limits<Float80>::max();

// Turns the Count digit values of an expansion into characters, so cases can compare plain text.
std::string DigitsOf(const DecimalExpansion &x) {
  std::string digits;
  for (int i = 0; i < x.Count; ++i) digits += static_cast<char>('0' + x.Digits[i]);
  return digits;
}

// line holds __LINE__, so a failure names its case; exponent is the power of ten of the first
// digit, as 10.5 gives "105" and 1.
struct ExpansionCase {
  int line;
  Float80 value;
  const char *digits;
  int exponent;
};

TEST(ExpandDecimal, KeepsIntegerZerosAndRoundsTo21DigitsTiesToEven) {
  // 0.0625 gives "625" and -2, since its first digit stands at 10^-2. A negative value yields the
  // digits of its magnitude, as -1234.5 gives "12345" and 3. 1e300 ends in 1 because the stored
  // Float80 is not exactly 10^300.
  const ExpansionCase cases[] = {
      {__LINE__, 0.0L, "", 0},
      {__LINE__, 5.0L, "5", 0},
      {__LINE__, 0.5L, "5", -1},
      {__LINE__, 0.125L, "125", -1},
      {__LINE__, 0.0625L, "625", -2},
      {__LINE__, 10.5L, "105", 1},
      {__LINE__, 0x1p-121L, "37615819226313200255", -37},
      {__LINE__, 0x1p-122L, "188079096131566001275", -37},
      {__LINE__, 0x1p126L, "850705917302346158658", 37},
      {__LINE__, 0x1p127L, "170141183460469231732", 38},
      {__LINE__, 1000.0L, "1000", 3},
      {__LINE__, 1e16L, "10000000000000000", 16},
      {__LINE__, 1e20L, "100000000000000000000", 20},
      // 23 integer digits rounded down: all 21 kept, zeros included.
      {__LINE__, 1e22L, "100000000000000000000", 22},
      // 1.00499999999999999999566 rounds up with a carry that drops the zeros it made.
      {__LINE__, 1.005L, "1005", 0},
      {__LINE__, 2.675L, "267499999999999999996", 0},
      // Exactly 22 digits ending in 5: the tie goes to the even 21st digit.
      {__LINE__, 1048577.0L / 4194304, "250000238418579101562", -1},
      {__LINE__, 1048579.0L / 4194304, "250000715255737304688", -1},
      {__LINE__, -1234.5L, "12345", 3},
      // 2^69 * 10^27: far from 1, yet the digits after the 21st are exactly zero.
      {__LINE__, 0x1p96L * 7450580596923828125.0L, "590295810358705651712", 47},
      {__LINE__, 1e300L, "100000000000000000001", 300},
      {__LINE__, kDenormMin, "364519953188247460253", -4951},
      {__LINE__, kMax, "118973149535723176502", 4932},
  };
  for (const ExpansionCase &c : cases) {
    DecimalExpansion x = ExpandDecimal(c.value);
    EXPECT_EQ(DigitsOf(x), c.digits) << "line " << c.line;
    EXPECT_EQ(x.Exponent, c.exponent) << "line " << c.line;
  }
}

// glibc's %Le conversion is exact and rounds ties to even: the leading 21 digits must agree for
// values from the whole range, denormals included.
TEST(ExpandDecimal, AgreesWithTheCLibraryOverTheWholeRange) {
  // A fixed seed gives the same 1500 values on every run.
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 1500; ++i) {
    // Bytes 0 to 7 hold the 64-bit significand with its top bit set, and bytes 8 and 9 the
    // exponent. The remainder modulo 0x7FFF keeps the sign bit clear and never gives the all-ones
    // exponent, so no value is negative, infinite or NaN.
    std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    std::uint16_t exponent = static_cast<std::uint16_t>(random() % 0x7FFF);
    // Every second value takes an exponent field within 140 below and 129 above 16383, the field
    // of values in [1, 2), so many values lie near 1.
    if (i % 2 == 0) exponent = static_cast<std::uint16_t>(16383 - 140 + random() % 270);
    // An exponent field of 0 marks a denormal, whose integer bit must be clear.
    if (exponent == 0) significand &= ~(std::uint64_t{1} << 63);
    unsigned char bytes[sizeof(Float80)] = {};
    std::memcpy(bytes, &significand, 8);
    bytes[8] = static_cast<unsigned char>(exponent);
    bytes[9] = static_cast<unsigned char>(exponent >> 8);
    Float80 value;
    std::memcpy(&value, bytes, sizeof value);

    char printed[64];
    std::snprintf(printed, sizeof printed, "%.20Le", value);
    // %.20Le prints one digit, the point and 20 more; dropping the point leaves the 21 digits that
    // ExpandDecimal rounds to.
    std::string want = std::string(1, printed[0]) + std::string(printed + 2, 20);
    int wantExponent = std::atoi(std::strchr(printed, 'e') + 1);
    DecimalExpansion x = ExpandDecimal(value);
    std::string got = DigitsOf(x);
    // ExpandDecimal drops trailing fraction zeros, as 0.5 gives "5", so its digits are padded with
    // zeros to the 21 that printf always writes.
    got.resize(21, '0');
    ASSERT_EQ(got, want) << printed;
    ASSERT_EQ(x.Exponent, wantExponent) << printed;
  }
}

// Near 1 the digits come from exact 128-bit integers; a 0 that is the 21st digit stays one.
// 43/991 expands to 0.0433905146316851664980|0089..., so four digits 4980 are dropped at 17.
TEST(ExpandDecimal, WideIntegerDigitsMatchTheExactOnes) {
  std::mt19937_64 random(991);
  for (int i = 0; i < 4000; ++i) {
    // The significand lies in [2^63, 2^64) and is scaled by 2^(-3-k) with k from 0 to 120, so the
    // values lie from 2^-60 to below 2^61.
    Float80 value = std::ldexp(static_cast<Float80>(random() | (std::uint64_t{1} << 63)),
                               -63 - static_cast<int>(random() % 121) + 60);
    DecimalExpansion fast = ExpandDecimal(value);
    DecimalExpansion exact = ExpandDecimalExactly(value);
    // The value is printed as a double only for the failure message; the comparison uses the whole
    // value.
    ASSERT_EQ(DigitsOf(fast), DigitsOf(exact)) << static_cast<double>(value);
    ASSERT_EQ(fast.Exponent, exact.Exponent) << static_cast<double>(value);
  }
  // The 21st digit of 43/991 is a 0 that must not be dropped as a trailing zero. At precision 17
  // the digits after the 17th are 4980, which the display rounding takes as just below a half, so
  // ...166 shows as ...167.
  EXPECT_EQ(DigitsOf(ExpandDecimal(43.0L / 991)), "433905146316851664980");
  EXPECT_EQ(FormatNumber(43.0L / 991, ModeGeneral, 17, 4).view(), "0.043390514631685167");
}

// Far from 1 the digits come from a scaled 128-bit approximation; the exact big-number way must
// give the same, including the rounding after the 21st digit.
TEST(ExpandDecimal, ScaledDigitsMatchTheExactOnes) {
  std::mt19937_64 random(4932);
  for (int i = 0; i < 300; ++i) {
    // An odd integer of up to 64 bits is scaled by a power of two drawn from 32700 exponents,
    // reaching down to where the results turn denormal.
    Float80 value = std::ldexp(static_cast<Float80>(random() | 1), static_cast<int>(random() % 32700) - 16445 - 63);
    DecimalExpansion fast = ExpandDecimal(value);
    DecimalExpansion exact = ExpandDecimalExactly(value);
    ASSERT_EQ(DigitsOf(fast), DigitsOf(exact)) << static_cast<double>(value);
    ASSERT_EQ(fast.Exponent, exact.Exponent) << static_cast<double>(value);
  }
}

struct FormatCase {
  int line;
  Float80 value;
  DisplayMode mode;
  int precision;
  int digits;
  const char *want;
};

// Each value is printed as hexadecimal with %La, so a failure message shows the stored value
// exactly.
void CheckFormats(const FormatCase *begin, const FormatCase *end) {
  for (const FormatCase *c = begin; c != end; ++c) {
    char value[64];
    std::snprintf(value, sizeof value, "%La", c->value);
    EXPECT_EQ(FormatNumber(c->value, c->mode, c->precision, c->digits).view(), c->want)
        << "line " << c->line << ": " << value << " mode " << c->mode << " precision " << c->precision
        << " digits " << c->digits;
  }
}

TEST(FormatNumber, GeneralMode) {
  // Up to precision digits print plainly: 1e16 has 17 and stays, while 1e17 has 18 and takes the E
  // form. 99999.5 at precision 5 rounds to 100000, six digits, so it shows as 1E5, while 9999.5
  // fits. Negative zero shows no sign.
  const FormatCase cases[] = {
      {__LINE__, 1.0L / 3, ModeGeneral, 17, 4, "0.33333333333333333"},
      {__LINE__, 2.0L / 3, ModeGeneral, 17, 4, "0.66666666666666667"},
      {__LINE__, 12345.67L, ModeGeneral, 17, 4, "12345.67"},
      {__LINE__, 1e16L, ModeGeneral, 17, 4, "10000000000000000"},
      {__LINE__, 1e17L, ModeGeneral, 17, 4, "1E17"},
      {__LINE__, 1e20L, ModeGeneral, 17, 4, "1E20"},
      {__LINE__, 0.00001L, ModeGeneral, 17, 4, "0.00001"},
      {__LINE__, 0.0000015L, ModeGeneral, 17, 4, "1.5E-6"},
      {__LINE__, 0.0L, ModeGeneral, 17, 4, "0"},
      {__LINE__, -0.0L, ModeGeneral, 17, 4, "0"},
      {__LINE__, -2.5L, ModeGeneral, 17, 4, "-2.5"},
      {__LINE__, 12345.67L, ModeGeneral, 4, 4, "1.235E4"},
      {__LINE__, 123456789012345678.0L, ModeGeneral, 17, 4, "1.2345678901234568E17"},
      {__LINE__, 99999.5L, ModeGeneral, 5, 4, "1E5"},
      {__LINE__, 9999.5L, ModeGeneral, 5, 4, "9999.5"},
      // Precision above 17 counts as 17.
      {__LINE__, 1.0L / 3, ModeGeneral, 25, 4, "0.33333333333333333"},
      {__LINE__, kMax, ModeGeneral, 17, 4, "1.1897314953572318E4932"},
      {__LINE__, -kDenormMin, ModeGeneral, 17, 4, "-3.6451995318824746E-4951"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ExponentialMode) {
  // Precision counts significant digits, so 5 gives four decimals. Digits sets the exponent width:
  // 1e123 widens it to three, and 17 still gives four. 9.9996 at precision 4 rounds up to the next
  // power of ten, 1.000E+0001.
  const FormatCase cases[] = {
      {__LINE__, 1.0L, ModeExponential, 17, 4, "1.0000000000000000E+0000"},
      {__LINE__, -1234.5L, ModeExponential, 17, 4, "-1.2345000000000000E+0003"},
      {__LINE__, 12345.67L, ModeExponential, 5, 2, "1.2346E+04"},
      {__LINE__, 12345.67L, ModeExponential, 5, 3, "1.2346E+004"},
      {__LINE__, 1e123L, ModeExponential, 5, 2, "1.0000E+123"},
      {__LINE__, 1e-12L, ModeExponential, 3, 2, "1.00E-12"},
      {__LINE__, 9.9996L, ModeExponential, 4, 17, "1.000E+0001"},
      {__LINE__, -0.0L, ModeExponential, 17, 4, "0.0000000000000000E+0000"},
      {__LINE__, kDenormMin, ModeExponential, 17, 2, "3.6451995318824746E-4951"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

// The display rounding: no ties to even, and a 4 rounds up only when the expansion lies just
// below a half in its last two digits (4, 9s, then 8 or 9, then one digit).
TEST(FormatNumber, FixedModeRounding) {
  // 0.0005 expands to 4, then 9s, then 7 and 9; the 7 stands where an 8 or 9 must, so three
  // decimals show 0.000. 2.675 ends in 9 and 6 after its 4 and 9s, so it rounds up to 2.68. A
  // negative value that rounds to zero loses its sign.
  const FormatCase cases[] = {
      {__LINE__, 2.0L / 3, ModeFixed, 17, 2, "0.67"},
      {__LINE__, 0.005L, ModeFixed, 17, 2, "0.01"},      // 0.00499999999999999999990
      {__LINE__, 1.005L, ModeFixed, 17, 2, "1.01"},
      {__LINE__, 2.675L, ModeFixed, 17, 2, "2.68"},      // 2.67499999999999999996
      {__LINE__, 0.00415L, ModeFixed, 17, 4, "0.0042"},  // 0.00414999999999999999982
      {__LINE__, 0.125L, ModeFixed, 17, 2, "0.13"},
      {__LINE__, 0.375L, ModeFixed, 17, 2, "0.38"},
      // Below a half by more than the last two digits allow: cut.
      {__LINE__, 0.0005L, ModeFixed, 17, 3, "0.000"},    // 0.000499999999999999999979
      {__LINE__, 0.12499999999999999L, ModeFixed, 17, 2, "0.12"},
      {__LINE__, 2.67499L, ModeFixed, 17, 2, "2.67"},
      {__LINE__, 9.995L, ModeFixed, 17, 2, "10.00"},
      {__LINE__, 0.006L, ModeFixed, 17, 2, "0.01"},
      {__LINE__, 0.0004L, ModeFixed, 17, 2, "0.00"},
      {__LINE__, -0.001L, ModeFixed, 17, 2, "0.00"},
      {__LINE__, -0.006L, ModeFixed, 17, 2, "-0.01"},
      {__LINE__, 1.5L, ModeFixed, 17, 17, "1.50000000000000000"},
      // Digits above 18 count as 18.
      {__LINE__, 0.5L, ModeFixed, 17, 30, "0.500000000000000000"},
      {__LINE__, kDenormMin, ModeFixed, 17, 2, "0.00"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, FixedModeFallsBackToScientificPast255Characters) {
  // A fixed text may hold 255 characters; beyond that it falls back to the short scientific form
  // with one decimal and a four-digit exponent.
  const FormatCase cases[] = {
      {__LINE__, 1e20L, ModeFixed, 17, 2, "100000000000000000000.00"},
      {__LINE__, 1e300L, ModeFixed, 17, 2, "1.0E+0300"},
      {__LINE__, -1e300L, ModeFixed, 17, 2, "-1.0E+0300"},
      {__LINE__, kMax, ModeFixed, 17, 2, "1.2E+4932"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
  // 252 integer digits, the point and two decimals make 255: still fixed; one more digit is not.
  EXPECT_EQ(FormatNumber(2e251L, ModeFixed, 17, 2).size(), 255u);
  EXPECT_EQ(FormatNumber(2e252L, ModeFixed, 17, 2).view(), "2.0E+0252");
  // The minus sign counts.
  EXPECT_EQ(FormatNumber(-2e251L, ModeFixed, 17, 2).view(), "-2.0E+0251");
  // With 18 decimals the integer part has room for 236 digits, since 236 + 1 + 18 = 255, so 2e235
  // fits and 2e236 falls back.
  EXPECT_EQ(FormatNumber(2e235L, ModeFixed, 17, 18).size(), 255u);
  EXPECT_EQ(FormatNumber(2e236L, ModeFixed, 17, 18).view(), "2.0E+0236");
}

TEST(FormatNumber, DottedAndDollarModes) {
  // Digits are grouped by three with commas, and the dollar mode puts $ after the number with the
  // sign first. Digits above 17 give 17 decimals in the dotted mode, yet the dollar case with 18
  // shows 18.
  const FormatCase cases[] = {
      {__LINE__, 1234567.891L, ModeDotted, 17, 2, "1,234,567.89"},
      {__LINE__, 123.0L, ModeDotted, 17, 2, "123.00"},
      {__LINE__, -123456.0L, ModeDotted, 17, 2, "-123,456.00"},
      {__LINE__, -1234.0L, ModeDotted, 17, 2, "-1,234.00"},
      {__LINE__, 999.999L, ModeDotted, 17, 2, "1,000.00"},
      {__LINE__, -0.001L, ModeDotted, 17, 2, "0.00"},
      {__LINE__, 1e300L, ModeDotted, 17, 2, "1.0E+0300"},
      // Digits above 17 count as 17.
      {__LINE__, 1234.0L, ModeDotted, 17, 18, "1,234.00000000000000000"},
      {__LINE__, 1234.5L, ModeDollar, 17, 2, "1,234.50$"},
      {__LINE__, -1234.5L, ModeDollar, 17, 2, "-1,234.50$"},
      {__LINE__, -0.001L, ModeDollar, 17, 2, "0.00$"},
      {__LINE__, -123456.0L, ModeDollar, 17, 2, "-123,456.00$"},
      {__LINE__, 1234.0L, ModeDollar, 17, 18, "1,234.000000000000000000$"},
      {__LINE__, -1e300L, ModeDollar, 17, 2, "-1.0E+0300$"},
  };
  CheckFormats(std::begin(cases), std::end(cases));
  // Separators can carry a fixed text of 255 characters past 255.
  EXPECT_EQ(FormatNumber(2e251L, ModeDotted, 17, 2).size(), 255u + 83u);
  // The fallback counts the text before separators: 2e251's 252 digits make 84 groups and so 83
  // commas, and the negative dollar text adds the minus and the $.
  EXPECT_EQ(FormatNumber(-2e251L, ModeDollar, 17, 2).size(), 255u + 83u + 2u);
}

TEST(FormatNumber, NanAndInfinitiesInEveryMode) {
  // Rows follow the values and columns follow the DisplayMode numbers from 0; a NaN shows no sign,
  // so -kNan gives the same text as kNan.
  const char *want[][kDisplayModeCount] = {
      {"+Inf", "+Inf", "+Inf", "+,Inf", "+,Inf$"},
      {"-Inf", "-Inf", "-Inf", "-Inf", "-Inf$"},
      {"Nan", "Nan", "Nan", "Nan", "Nan$"},
      {"Nan", "Nan", "Nan", "Nan", "Nan$"},
  };
  const Float80 values[] = {kInf, -kInf, kNan, -kNan};
  for (int v = 0; v < 4; ++v)
    for (int mode = 0; mode < kDisplayModeCount; ++mode)
      EXPECT_EQ(FormatNumber(values[v], static_cast<DisplayMode>(mode), 17, 2).view(), want[v][mode])
          << "value " << v << " mode " << mode;
}

struct ResultCase {
  int line;
  Float80 value;
  DisplayMode mode;
  int digits;
  bool swap;
  const char *want;
};

TEST(FormatResultText, SwapsSeparatorsAndPutsTheCurrencySign) {
  // The $ becomes the three-byte euro sign, and swapping exchanges comma and point. Dotted, 1e200
  // would take 201 digits, 66 separators and ".00", 270 characters, so it falls back even though
  // FormatNumber counts only its 204 characters before separators.
  const ResultCase cases[] = {
      {__LINE__, 1234567.891L, ModeDotted, 2, false, "1,234,567.89"},
      {__LINE__, 1234567.891L, ModeDotted, 2, true, "1.234.567,89"},
      {__LINE__, 1234.5L, ModeDollar, 2, false, "1,234.50\u20ac"},
      {__LINE__, -1234.5L, ModeDollar, 2, false, "-1,234.50\u20ac"},
      {__LINE__, -0.001L, ModeDollar, 2, false, "0.00\u20ac"},
      {__LINE__, 1234.5L, ModeDollar, 2, true, "1.234,50\u20ac"},
      {__LINE__, 1.0L, ModeExponential, 4, true, "1,0000000000000000E+0000"},
      {__LINE__, 2.5L, ModeGeneral, 4, true, "2,5"},
      {__LINE__, 25.0L, ModeGeneral, 4, true, "25"},
      {__LINE__, kInf, ModeDotted, 2, false, "+,Inf"},
      {__LINE__, kInf, ModeDollar, 2, false, "+,Inf\u20ac"},
      {__LINE__, kInf, ModeDollar, 2, true, "+.Inf\u20ac"},
      {__LINE__, -kInf, ModeDollar, 2, false, "-Inf\u20ac"},
      {__LINE__, kNan, ModeDollar, 2, true, "Nan\u20ac"},
      // Too long for the field with separators: the short scientific form, not a cut number.
      {__LINE__, 1e200L, ModeDotted, 2, true, "1,0E+0200"},
      {__LINE__, -1e200L, ModeDollar, 2, false, "-1.0E+0200\u20ac"},
  };
  for (const ResultCase &c : cases) {
    DisplaySettings settings;
    settings.Mode = c.mode;
    settings.Digits = c.digits;
    settings.SwapSeparators = c.swap;
    EXPECT_EQ(FormatResultText(c.value, settings).view(), c.want) << "line " << c.line;
  }
}

TEST(FormatResultText, ShowsWholeTextsUpToTheFieldLength) {
  DisplaySettings dotted{ModeDotted, 17, 2};
  // 2e188: 189 digits, 62 separators and ".00": 254 characters, shown whole.
  Text text = FormatResultText(2e188L, dotted);
  EXPECT_EQ(text.size(), 254u);
  // The nearest Float80 lies below 2e188, so its digits begin 1999.
  EXPECT_EQ(text.view().substr(0, 8), "199,999,");
  EXPECT_EQ(text.view().substr(251), ".00");
  // 190 digits make 63 separators, and 190 + 63 + 3 = 256 passes the field, so it falls back.
  EXPECT_EQ(FormatResultText(2e189L, dotted).view(), "2.0E+0189");
  // 2e186 in the currency mode: 187 digits, 62 separators, ".00" and the three bytes of the
  // currency sign make 255; a minus sign more does not fit.
  DisplaySettings dollar{ModeDollar, 17, 2};
  EXPECT_EQ(FormatResultText(2e186L, dollar).size(), 255u);
  EXPECT_EQ(FormatResultText(-2e186L, dollar).view(), "-2.0E+0186\u20ac");
}

TEST(FormatRegisterValue, IsAValueField25CharactersWide) {
  // One sign column, blank when the value is not negative, then "d.", 16 decimals and E with a
  // sign and four digits: 1 + 2 + 16 + 6 = 25. Infinities and NaN use the sign column but get no
  // padding.
  EXPECT_EQ(FormatRegisterValue(1.0L).view(), " 1.0000000000000000E+0000");
  EXPECT_EQ(FormatRegisterValue(-2.5L).view(), "-2.5000000000000000E+0000");
  EXPECT_EQ(FormatRegisterValue(0.0L).view(), " 0.0000000000000000E+0000");
  EXPECT_EQ(FormatRegisterValue(42.0L).view(), " 4.2000000000000000E+0001");
  EXPECT_EQ(FormatRegisterValue(-kDenormMin).view(), "-3.6451995318824746E-4951");
  EXPECT_EQ(FormatRegisterValue(kInf).view(), " +Inf");
  EXPECT_EQ(FormatRegisterValue(-kInf).view(), "-Inf");
  EXPECT_EQ(FormatRegisterValue(kNan).view(), " Nan");
}

TEST(TextToInt, ReadsTheFirstRunOfDigitsAndAnyMinus) {
  struct Case {
    const char *text;
    std::int32_t want;
  };
  // A minus among the digits still counts, so "1-2" gives -12, while a blank or a letter ends the
  // run. Overflow stops at INT32_MAX, and a negative one at -INT32_MAX rather than INT32_MIN.
  for (Case c : {Case{"17", 17}, Case{" x5y", 5}, Case{"1-2", -12}, Case{"", 0}, Case{"abc", 0},
                 Case{"17\"", 17}, Case{"4&", 4}, Case{"-", 0}, Case{"3 4", 3}, Case{"12a-3", 12},
                 Case{"99999999999999", INT32_MAX}, Case{"-99999999999999", -INT32_MAX}})
    EXPECT_EQ(TextToInt(c.text), c.want) << "text '" << c.text << "'";
}

TEST(ReadDisplayFields, ClampsInto2To17AndRewritesTheFields) {
  struct Case {
    const char *precision, *digits;
    int wantPrecision, wantDigits;
    const char *precisionText, *digitsText;
  };
  // An unreadable precision reads as 0 and is clamped to 2, while a blank digits field gives 17.
  // The rewritten texts end in " and &, where TextToInt stops, so reading back a rewritten field
  // keeps its value.
  const Case cases[] = {
      {"17", "4", 17, 4, "17\"", "4&"},
      {"17\"", "4&", 17, 4, "17\"", "4&"},
      {"abc", "", 2, 17, "2\"", "17&"},
      {"25", " \t ", 17, 17, "17\"", "17&"},
      {"  1", "-5", 2, 2, "2\"", "2&"},
      {"16", "3", 16, 3, "16\"", "3&"},
      {"2", "18", 2, 17, "2\"", "17&"},
  };
  for (const Case &c : cases) {
    DisplayFields fields = ReadDisplayFields(c.precision, c.digits);
    EXPECT_EQ(fields.Precision, c.wantPrecision) << c.precision;
    EXPECT_EQ(fields.Digits, c.wantDigits) << c.digits;
    EXPECT_EQ(fields.PrecisionText.view(), c.precisionText) << c.precision;
    EXPECT_EQ(fields.DigitsText.view(), c.digitsText) << c.digits;
  }
}

}  // namespace
