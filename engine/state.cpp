#include "state.h"

#include <cmath>

#include "numeric.h"
#include "utf8.h"

EngineState Engine;

void InitEngine() {
  Engine.HalfPi = kPi * 0.5L;
  Engine.Sqrt2 = kSqrt2;
  Engine.DegreeFactor = kPi / 180.0L;
  Engine.AngleFactor = Engine.DegreeFactor;
  Engine.LastResult = 0;
  ClearRegisters();
}

void ClearRegisters() {
  for (RegisterSlot &slot : Engine.Registers) {
    slot.Value = 0;
    slot.Name.Clear();
  }
}

Float80 ReadRegister(Float80 x) {
  // nearbyintl rounds ties to even under the default rounding mode.
  Float80 n = std::nearbyint(x);
  if (n >= 0 && n <= 9) return Engine.Registers[static_cast<std::size_t>(n)].Value;
  ReportMathError("Range");
  return 0;
}

Float80 GetLastResult() { return Engine.LastResult; }

static void AppendMessage(std::string_view message) {
  Engine.ErrorText.Append(' ');
  // A message that reaches the limit loses its last character whole, never half of it.
  Engine.ErrorText.Append(CutAtCharacter(message, Engine.ErrorText.capacity() - Engine.ErrorText.size()));
}

void ReportMathError(std::string_view message) {
  Engine.MathError = true;
  AppendMessage(message);
}

void ReportFatalError(std::string_view message) {
  Engine.FatalError = true;
  AppendMessage(message);
}
