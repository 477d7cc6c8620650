#include "json.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void PutEscapedByte(OutputBuffer &out, unsigned char byte) {
  out.Put("\\u00");
  out.Put(kHexDigits[byte >> 4]);
  out.Put(kHexDigits[byte & 0xF]);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of `text`, 0 when it is not one.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t Utf8SequenceLength(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if (!IsContinuation(byte(i))) return 0;
  unsigned char second = byte(1);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second > 0x9F) return 0;   // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;   // above U+10FFFF
  return length;
}

}  // namespace

void PutJsonString(OutputBuffer &out, std::string_view text) {
  out.Put('"');
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      std::size_t length = Utf8SequenceLength(text.substr(i));
      if (length == 0) {
        PutEscapedByte(out, byte);
        ++i;
      } else {
        out.Put(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (byte) {
      case '"': out.Put("\\\""); break;
      case '\\': out.Put("\\\\"); break;
      case '\b': out.Put("\\b"); break;
      case '\f': out.Put("\\f"); break;
      case '\n': out.Put("\\n"); break;
      case '\r': out.Put("\\r"); break;
      case '\t': out.Put("\\t"); break;
      default:
        if (byte < 0x20)
          PutEscapedByte(out, byte);
        else
          out.Put(static_cast<char>(byte));
    }
    ++i;
  }
  out.Put('"');
}

void PutHexFloat(OutputBuffer &out, Float80 value) {
  if (std::signbit(value)) out.Put('-');
  if (std::isnan(value)) {
    out.Put("nan");
    return;
  }
  if (std::isinf(value)) {
    out.Put("inf");
    return;
  }
  unsigned char bytes[sizeof(Float80)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::uint64_t significand;
  std::memcpy(&significand, bytes, 8);
  int biased = (bytes[8] | bytes[9] << 8) & 0x7FFF;
  out.Put("0x");
  // The first hex digit holds the explicit integer bit and three more bits; the other fifteen
  // follow the point without their trailing zeros.
  out.Put(kHexDigits[significand >> 60]);
  std::uint64_t rest = significand << 4;
  if (rest != 0) {
    out.Put('.');
    for (; rest != 0; rest <<= 4) out.Put(kHexDigits[rest >> 60]);
  }
  out.Put('p');
  int exponent = significand == 0 ? 0 : (biased == 0 ? 1 : biased) - 16383 - 3;
  if (exponent >= 0) out.Put('+');
  char digits[8];
  int length = 0;
  unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (exponent < 0) out.Put('-');
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (length > 0) out.Put(digits[--length]);
}
