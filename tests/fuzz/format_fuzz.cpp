// FormatNumber on any valid 80-bit value (normal, denormal, zero, infinity,
// NaN) in every mode, precision and digit count; TextToInt and the display
// fields on the rest of the bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "format.h"
#include "require.h"


namespace {

// Ten bytes as an x87 value that the processor itself could produce: the
// explicit integer bit is set exactly when the exponent field is not zero.
Float80 ValidFloat80(const std::uint8_t *bytes) {
  std::uint8_t image[16] = {};
  std::memcpy(image, bytes, 10);
  bool exponent_zero = (image[8] | (image[9] & 0x7F)) == 0;
  image[7] = exponent_zero ? (image[7] & 0x7F) : (image[7] | 0x80);
  Float80 value;
  std::memcpy(&value, image, sizeof value);
  return value;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// General mode with 17 digits reads back within the rounding of 17 digits.
void RequireReadsBack(Float80 value) {
  NumberText text = FormatNumber(value, ModeGeneral, 17, 4);
  std::string copy(text.view());
  Float80 back = std::strtold(copy.c_str(), nullptr);
  // The largest values round up to a 17-digit text beyond the range.
  if (std::isinf(back) && std::fabs(value) > 1e4932L) return;
  Float80 tolerance = std::fabs(value) * 1e-16L + 4e-4951L;
  Require(std::fabs(back - value) <= tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 13) return 0;
  const Float80 value = ValidFloat80(data);
  const auto mode = static_cast<DisplayMode>(data[10] % kDisplayModeCount);
  const int precision = 2 + data[11] % 17;  // 2..18: the register value asks for 18
  const int digits = 2 + data[12] % 16;     // 2..17
  std::string_view rest(reinterpret_cast<const char *>(data + 13), size - 13);

  NumberText text = FormatNumber(value, mode, precision, digits);
  Require(!text.empty() && text.size() <= kNumberTextCapacity);
  if (mode != ModeDotted && mode != ModeDollar) Require(text.size() <= kShortTextCapacity);
  if (std::isfinite(value)) RequireReadsBack(value);

  DisplaySettings settings;
  settings.Mode = mode;
  settings.Precision = precision > kMaxDisplayField ? kMaxDisplayField : precision;
  settings.Digits = digits;
  settings.SwapSeparators = data[10] & 0x80;
  Text shown = FormatResultText(value, settings);
  Require(!shown.empty() && IsValidUtf8(shown.view()));

  Text register_value = FormatRegisterValue(value);
  if (std::isfinite(value)) {
    Require(register_value.size() == 25);
    Require(register_value[0] == ' ' || register_value[0] == '-');
  }

  (void)TextToInt(rest);
  DisplayFields fields = ReadDisplayFields(rest, rest.substr(rest.size() / 2));
  Require(fields.Precision >= kMinDisplayField && fields.Precision <= kMaxDisplayField);
  Require(fields.Digits >= kMinDisplayField && fields.Digits <= kMaxDisplayField);
  Require(DisplayFieldValue(fields.PrecisionText.view()) == fields.Precision);
  Require(DisplayFieldValue(fields.DigitsText.view()) == fields.Digits);
  return 0;
}
