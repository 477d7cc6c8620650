#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "float80.h"
#include "short_text.h"

// ORDER DISPLAY MODES: the numbers are the order of the radio buttons in ResultDisplay.
enum DisplayMode : int {
  ModeGeneral = 0,      // "G"
  ModeExponential = 1,  // "E"
  ModeFixed = 2,        // "f"
  ModeDotted = 3,       // "#", thousands separators
  ModeDollar = 4,       // the currency mode
};
inline constexpr int kDisplayModeCount = 5;

// Precision and digit fields hold 2 to 17; an empty field means 17.
inline constexpr int kMinDisplayField = 2;
inline constexpr int kMaxDisplayField = 17;

// The widest text FormatNumber writes: a fixed text of 255 characters with thousands
// separators, a sign and the currency sign.
inline constexpr std::size_t kNumberTextCapacity = 512;

// A fixed-capacity text for FormatNumber, which must not touch the heap.
class NumberText {
public:
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char *data() const { return bytes_; }
  std::string_view view() const { return {bytes_, length_}; }
  operator std::string_view() const { return view(); }
  char operator[](std::size_t i) const { return bytes_[i]; }

  void Append(char c) {
    if (length_ < kNumberTextCapacity) bytes_[length_++] = c;
  }
  void Append(std::string_view text) {
    for (char c : text) Append(c);
  }
  void Insert(std::size_t position, char c);
  void EraseFirst();

private:
  std::uint16_t length_ = 0;
  char bytes_[kNumberTextCapacity];
};

// The number-to-text conversion behind every displayed number, in one of the five modes,
// with "." as decimal point, "," as thousands separator and "$" after a currency amount.
// `precision` is the number of significant digits (general and exponential modes, at most 17),
// `digits` the decimals (fixed, dotted and dollar modes) or the least number of exponent digits
// (exponential mode, at most 4 count). A NaN is written "Nan", the infinities "+Inf" and "-Inf".
// The text exceeds 255 characters only in the dotted and dollar modes, for very large values.
NumberText FormatNumber(Float80 value, DisplayMode mode, int precision, int digits);

// What the result field shows for a good result. Precision and Digits are as ReadDisplayFields
// gives them, 2 to 17.
struct DisplaySettings {
  DisplayMode Mode = ModeGeneral;
  int Precision = kMaxDisplayField;
  int Digits = 4;
  bool SwapSeparators = false;             // the ". ," check box: decimal comma
  std::string_view CurrencySign = "\u20ac";  // the caption of the currency mode's button, "€"
};

// The result field's text: FormatNumber's text with the decimal point and comma swapped when
// asked, and the currency sign in place of "$"; at most 255 bytes. A dotted or currency text that
// would not fit whole is written in the short scientific form (1.0E+0200) rather than cut.
Text FormatResultText(Float80 value, const DisplaySettings &settings);

// The value field of a register line: 17 significant digits in the exponential form with four
// exponent digits and a sign column ("-" or one blank), 25 characters for every finite value.
Text FormatRegisterValue(Float80 value);

// The digits of `text` as a number: a "-" anywhere negates it, other characters before the first
// digit are skipped and any after it end the number. " x5y" is 5, "1-2" is -12, "" is 0. Saturates
// at the 32-bit range.
std::int32_t TextToInt(std::string_view text);

// The value of a precision or digit field: cut to 255 characters and trimmed; empty means 17,
// otherwise TextToInt clamped into 2..17.
int DisplayFieldValue(std::string_view fieldText);

// Both fields as the window reads them before each result, with the texts it writes back into
// them: the precision followed by a double quote, the digits followed by "&".
struct DisplayFields {
  int Precision;
  int Digits;
  Text PrecisionText;
  Text DigitsText;
};
DisplayFields ReadDisplayFields(std::string_view precisionText, std::string_view digitsText);
