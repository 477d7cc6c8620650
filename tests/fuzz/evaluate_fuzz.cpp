// Evaluate on arbitrary bytes: whatever the text, the engine keeps its
// invariants and its two entry points agree.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "parser.h"
#include "require.h"
#include "state.h"

namespace {

bool SameBits(Float80 a, Float80 b) { return std::memcmp(&a, &b, 10) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool initialised = (InitEngine(), true);
  (void)initialised;
  // The first byte chooses the angle mode and the last result, so "$" and
  // angle literals meet both modes and odd values.
  if (size == 0) return 0;
  Engine.AngleFactor = (data[0] & 1) ? 1.0L : Engine.DegreeFactor;
  Engine.LastResult = (data[0] & 2) ? -0.0L : (data[0] & 4) ? HUGE_VALL : 1e-4940L;
  std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);

  const Text expression(input);
  Text text = expression;
  std::uint16_t status = 0xFFFF;
  Float80 value = Evaluate(text, status);

  Require(status == 0 || status == 1 || status == 2 || status == 9 || status == 10);
  Require(Engine.ErrorText.size() <= kShortTextCapacity);
  Require(Engine.StackTop >= 1 && Engine.StackTop <= kEvalStackSize);
  Require(Engine.FatalError == (status == StatusFatal));
  // A math error may come before the fatal one; after a value the flag is
  // what the status says.
  if (status != StatusFatal) Require(Engine.MathError == (status >= StatusMathError));
  if (status == StatusValue || status == StatusFormula) {
    // The rest is what followed a ";", never more than was typed.
    Require(text.size() <= expression.size());
  } else {
    Require(SameBits(value, 0.0L));
    Require(text == expression);
    Require(!Engine.ErrorText.empty());
  }
  Require(SameBits(EvaluateText(expression), value));
  return 0;
}
