#include "format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "decimal.h"
#include "tokenizer.h"

void NumberText::Insert(std::size_t position, char c) {
  if (length_ == kNumberTextCapacity) return;
  std::memmove(bytes_ + position + 1, bytes_ + position, length_ - position);
  bytes_[position] = c;
  ++length_;
}

void NumberText::EraseFirst() {
  if (length_ == 0) return;
  std::memmove(bytes_, bytes_ + 1, length_ - 1u);
  --length_;
}

namespace {

// Significant digits of the general and exponential modes; exponent digits of the latter.
constexpr int kMaxPrecision = 17;
constexpr int kExponentWidth = 4;
// Decimals in the fixed and currency modes, and in the dotted mode.
constexpr int kMaxFixedDecimals = 18;
constexpr int kMaxDottedDecimals = 17;
// A fixed text longer than this is written in the scientific form with two digits.
constexpr std::size_t kMaxFixedLength = kShortTextCapacity;
constexpr int kFallbackPrecision = 2;

char DigitChar(int digit) { return static_cast<char>('0' + digit); }

// The dropped digits, from index `first` to the end of the expansion, read 4, one or more 9s,
// then 8 or 9, then one last digit: the expansion of a decimal half that binary could only
// approach from below (2.675 becomes 2.67499999999999999996).
bool IsJustBelowHalf(const DecimalExpansion &x, int first) {
  int last = x.Count - 1;
  if (x.Digits[first] != 4 || last - first < 3) return false;
  for (int i = first + 1; i <= last - 2; ++i)
    if (x.Digits[i] != 9) return false;
  return x.Digits[last - 1] >= 8;
}

// Keeps the first `keep` digits (none, or only leading zeros, when keep <= 0). A first dropped
// digit of 5 or more rounds up, with no tie to even; a 4 rounds up only just below a half.
DecimalExpansion RoundForDisplay(DecimalExpansion x, int keep) {
  if (keep >= x.Count) return x;
  if (keep < 0) return DecimalExpansion{};
  int first = x.Digits[keep];
  bool up = first >= 5 || IsJustBelowHalf(x, keep);
  x.Count = keep;
  if (!up) return x;
  int i = keep - 1;
  while (i >= 0 && x.Digits[i] == 9) --i;
  if (i < 0) {
    // Carry out of d1, or a round up in front of it: the number becomes 10^(e+1).
    x.Digits[0] = 1;
    x.Count = 1;
    ++x.Exponent;
    return x;
  }
  ++x.Digits[i];
  x.Count = i + 1;
  return x;
}

// The index of the last non-zero digit, -1 for zero.
int LastNonZero(const DecimalExpansion &x) {
  int last = x.Count - 1;
  while (last >= 0 && x.Digits[last] == 0) --last;
  return last;
}

void AppendUnsigned(NumberText &out, unsigned value) {
  char buffer[10];
  int length = 0;
  do {
    buffer[length++] = DigitChar(static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  while (length > 0) out.Append(buffer[--length]);
}

// 0.00001 and 12345.67 positionally, 1.5E-6 and 1E17 in the short scientific form.
void WriteGeneral(NumberText &out, const DecimalExpansion &r, int precision) {
  int last = LastNonZero(r);
  if (last < 0) {
    out.Append('0');
    return;
  }
  int e = r.Exponent;
  if (e >= -5 && e < precision) {
    if (e >= 0) {
      for (int i = 0; i <= e; ++i) out.Append(DigitChar(r.At(i)));
      if (last > e) out.Append('.');
      for (int i = e + 1; i <= last; ++i) out.Append(DigitChar(r.At(i)));
    } else {
      out.Append("0.");
      for (int i = e + 1; i < 0; ++i) out.Append('0');
      for (int i = 0; i <= last; ++i) out.Append(DigitChar(r.At(i)));
    }
    return;
  }
  out.Append(DigitChar(r.At(0)));
  if (last > 0) out.Append('.');
  for (int i = 1; i <= last; ++i) out.Append(DigitChar(r.At(i)));
  out.Append('E');
  if (e < 0) out.Append('-');
  AppendUnsigned(out, static_cast<unsigned>(e < 0 ? -e : e));
}

// d.ddd E sign exponent, the exponent padded with zeros to `exponentDigits` (1.2346E+04).
void WriteExponential(NumberText &out, const DecimalExpansion &r, int precision, int exponentDigits) {
  out.Append(DigitChar(r.At(0)));
  if (precision > 1) out.Append('.');
  for (int i = 1; i < precision; ++i) out.Append(DigitChar(r.At(i)));
  out.Append('E');
  int e = r.Count == 0 ? 0 : r.Exponent;
  out.Append(e < 0 ? '-' : '+');
  unsigned magnitude = static_cast<unsigned>(e < 0 ? -e : e);
  char exponent[kExponentWidth];
  for (int i = kExponentWidth - 1; i >= 0; --i) {
    exponent[i] = DigitChar(static_cast<int>(magnitude % 10));
    magnitude /= 10;
  }
  int skip = 0;
  while (kExponentWidth - skip > exponentDigits && exponent[skip] == '0') ++skip;
  out.Append(std::string_view(exponent + skip, static_cast<std::size_t>(kExponentWidth - skip)));
}

// Writes the magnitude with `decimals` digits after the point, unless that takes more than
// `room` characters; returns whether it wrote.
bool WriteFixed(NumberText &out, const DecimalExpansion &x, int decimals, std::size_t room) {
  DecimalExpansion r = RoundForDisplay(x, x.Exponent + 1 + decimals);
  bool hasIntegerDigits = r.Count > 0 && r.Exponent >= 0;
  int integerDigits = hasIntegerDigits ? r.Exponent + 1 : 1;
  std::size_t length = static_cast<std::size_t>(integerDigits + (decimals > 0 ? 1 + decimals : 0));
  if (length > room) return false;
  if (hasIntegerDigits)
    for (int i = 0; i <= r.Exponent; ++i) out.Append(DigitChar(r.At(i)));
  else
    out.Append('0');
  if (decimals > 0) out.Append('.');
  for (int j = 1; j <= decimals; ++j) out.Append(DigitChar(r.At(r.Exponent + j)));
  return true;
}

void WriteShortScientific(NumberText &out, const DecimalExpansion &x) {
  WriteExponential(out, RoundForDisplay(x, kFallbackPrecision), kFallbackPrecision, kExponentWidth);
}

// 1234567.89 becomes 1,234,567.89; no separator goes right after a minus sign.
void InsertThousandsSeparators(NumberText &text) {
  std::size_t point = text.view().find('.');
  int p = static_cast<int>(point == std::string_view::npos ? text.size() : point);
  for (p -= 3; p > 0; p -= 3)
    if (text[static_cast<std::size_t>(p - 1)] != '-') text.Insert(static_cast<std::size_t>(p), ',');
}

// True when the text holds nothing but zeros and the marks around them, so a sign would
// show a negative zero.
bool ShowsZero(std::string_view text) {
  return text.find_first_not_of("0.,E+") == std::string_view::npos;
}

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

// A NaN or an infinity: its text carries its own sign, and the thousands rule of the dotted and
// currency modes treats it as a number without a point (+,Inf).
NumberText FormatSpecial(Float80 value, DisplayMode mode) {
  NumberText out;
  if (std::isnan(value))
    out.Append("Nan");
  else
    out.Append(value > 0 ? "+Inf" : "-Inf");
  if (mode == ModeDotted || mode == ModeDollar) InsertThousandsSeparators(out);
  if (mode == ModeDollar) out.Append('$');
  return out;
}

// FormatNumber, with the fixed-point modes forced into the short scientific form when asked.
NumberText FormatModeText(Float80 value, DisplayMode mode, int precision, int digits, bool scientific) {
  if (!std::isfinite(value)) return FormatSpecial(value, mode);
  bool negative = std::signbit(value);
  DecimalExpansion x = ExpandDecimal(value);
  int significant = Clamp(precision, 1, kMaxPrecision);
  NumberText out;
  if (negative && mode != ModeDollar) out.Append('-');
  switch (mode) {
    case ModeExponential:
      WriteExponential(out, RoundForDisplay(x, significant), significant, Clamp(digits, 1, kExponentWidth));
      break;
    case ModeFixed:
    case ModeDotted:
    case ModeDollar: {
      int decimals = Clamp(digits, 0, mode == ModeDotted ? kMaxDottedDecimals : kMaxFixedDecimals);
      if (scientific || !WriteFixed(out, x, decimals, kMaxFixedLength - out.size())) WriteShortScientific(out, x);
      if (mode != ModeFixed) InsertThousandsSeparators(out);
      break;
    }
    default:
      WriteGeneral(out, RoundForDisplay(x, significant), significant);
      break;
  }
  if (mode == ModeDollar) {
    if (negative && !ShowsZero(out)) out.Insert(0, '-');
    out.Append('$');
  } else if (negative && ShowsZero(out.view().substr(1))) {
    out.EraseFirst();
  }
  return out;
}

char OtherSeparator(char c) { return c == '.' ? ',' : '.'; }

// The decimal comma: the rightmost "." or "," is the decimal separator and becomes the other mark
// of the pair; every separator to its left becomes the mark the decimal separator had.
// 1,234,567.89 becomes 1.234.567,89.
void SwapSeparators(Text &text) {
  char decimal = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] != '.' && text[i] != ',') continue;
    if (decimal == 0) {
      decimal = text[i];
      text[i] = OtherSeparator(decimal);
    } else {
      text[i] = decimal;
    }
  }
}

// The length of the text once its "$" has been replaced by the currency sign.
std::size_t ResultLength(std::string_view text, std::string_view currencySign) {
  if (text.find('$') == std::string_view::npos) return text.size();
  return text.size() - 1 + currencySign.size();
}

}  // namespace

NumberText FormatNumber(Float80 value, DisplayMode mode, int precision, int digits) {
  return FormatModeText(value, mode, precision, digits, false);
}

Text FormatResultText(Float80 value, const DisplaySettings &settings) {
  NumberText number = FormatNumber(value, settings.Mode, settings.Precision, settings.Digits);
  // A cut would drop digits and show a plainly wrong number.
  if (ResultLength(number, settings.CurrencySign) > kShortTextCapacity)
    number = FormatModeText(value, settings.Mode, settings.Precision, settings.Digits, true);
  Text text(number.view());
  // Without the decimal comma FormatNumber's marks stand as they are.
  if (settings.SwapSeparators) SwapSeparators(text);
  if (text.view().find('$') != std::string_view::npos) {
    text.Truncate(text.size() - 1);
    text.Append(settings.CurrencySign);
  }
  return text;
}

Text FormatRegisterValue(Float80 value) {
  // Precision 18 is held to 17 digits: d.(16 digits)E+dddd, 24 characters.
  Text text(FormatNumber(value, ModeExponential, 18, 4).view());
  if (!text.StartsWith("-")) text.Prepend(" ");
  return text;
}

std::int32_t TextToInt(std::string_view text) {
  constexpr std::int64_t kLimit = INT32_MAX;
  std::int64_t value = 0;
  bool negative = false;
  bool seen = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), kLimit);
      seen = true;
    } else if (seen) {
      break;
    }
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

int DisplayFieldValue(std::string_view fieldText) {
  Text text(fieldText);
  TrimText(text);
  if (text.empty()) return kMaxDisplayField;
  return Clamp(TextToInt(text), kMinDisplayField, kMaxDisplayField);
}

namespace {

Text FieldText(int value, char mark) {
  Text text;
  if (value >= 10) text.Append(DigitChar(value / 10));
  text.Append(DigitChar(value % 10));
  text.Append(mark);
  return text;
}

}  // namespace

DisplayFields ReadDisplayFields(std::string_view precisionText, std::string_view digitsText) {
  DisplayFields fields;
  fields.Precision = DisplayFieldValue(precisionText);
  fields.Digits = DisplayFieldValue(digitsText);
  fields.PrecisionText = FieldText(fields.Precision, '"');
  fields.DigitsText = FieldText(fields.Digits, '&');
  return fields;
}
