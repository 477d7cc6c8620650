/*
 * Writes JSON string fields and exact 80-bit values into an OutputBuffer. PutJsonString copies
 * valid UTF-8 sequences whole and escapes quotes, backslashes, controls and stray bytes.
 * PutHexFloat splits the value's bytes into a 64-bit significand and a 15-bit exponent and prints
 * them as hex digits and a decimal power of two.
 */
#include "json.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "text_encoding.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void PutEscapedByte(OutputBuffer &out, unsigned char byte) {
  out.Put("\\u00");
  out.Put(kHexDigits[byte >> 4]);
  out.Put(kHexDigits[byte & 0xF]);
}

}  // namespace

void PutJsonString(OutputBuffer &out, std::string_view text, bool forTerminal) {
  out.Put('"');
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      std::string_view sequence = text.substr(i, Utf8SequenceLength(text.substr(i)));
      if (sequence.empty()) {
        PutEscapedByte(out, byte);
        ++i;
        continue;
      }
      // A C1 control is the byte C2 followed by 80 to 9F, so its second byte equals its code
      // point.
      if (forTerminal && IsC1Control(sequence))
        PutEscapedByte(out, static_cast<unsigned char>(sequence[1]));  // U+0080 to U+009F
      else
        out.Put(sequence);
      i += sequence.size();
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
        if (byte < 0x20 || (forTerminal && byte == 0x7F))
          PutEscapedByte(out, byte);
        else
          out.Put(static_cast<char>(byte));
    }
    ++i;
  }
  out.Put('"');
}

void PutHexFloat(OutputBuffer &out, Float80 value) {
  // The sign comes before the NaN test, so a negative NaN is written "-nan".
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
  // The low 15 bits of bytes 8 and 9 are the biased exponent; the top bit, the sign, is masked
  // off.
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
  // For 1.0 the significand is 0x8000000000000000 and biased is 16383: the digit is 8, no fraction
  // follows, and the exponent is 16383 - 16383 - 3 = -3, giving "0x8p-3". A biased exponent of
  // zero counts as 1, and zero itself gives "0x0p+0".
  int exponent = significand == 0 ? 0 : (biased == 0 ? 1 : biased) - 16383 - 3;
  if (exponent >= 0) out.Put('+');
  char digits[8];
  int length = 0;
  unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (exponent < 0) out.Put('-');
  // The digits come out lowest first, and the loop after this one writes them in reverse.
  do {
    digits[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (length > 0) out.Put(digits[--length]);
}
