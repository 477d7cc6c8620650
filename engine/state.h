#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "float80.h"
#include "short_text.h"

inline constexpr std::size_t kRegisterCount = 10;
inline constexpr std::size_t kEvalStackSize = 200;

struct RegisterSlot {
  Float80 Value = 0;
  Text Name;  // the user's label; the engine never reads it
};

// One entry of the parser's evaluation stack; the same record serves as the
// working entry that the tokenizer fills and a shift pushes.
// The value comes first so that the small fields share one 16-byte slot
// and a push or pop moves 32 bytes.
struct EvalStackEntry {
  Float80 Value = 0;
  std::uint8_t State = 0;
  char CellColumn = 0;
  std::uint8_t CellRow = 0;
  ShortWord OpText;  // operator code, or the function word as read
};
static_assert(sizeof(EvalStackEntry) == 32);

// The engine's process-wide state. The lasting part (angle factor, last
// result, registers, constants) lives for the run; the working part belongs
// to one evaluation and stays readable after it until the next one.
struct EngineState {
  // Constants, set once by InitEngine.
  Float80 DegreeFactor = 0;
  Float80 HalfPi = 0;
  Float80 Sqrt2 = 0;

  // Lasting state, written by the main window.
  Float80 AngleFactor = 0;
  Float80 LastResult = 0;
  std::array<RegisterSlot, kRegisterCount> Registers;

  // Working state of one evaluation.
  Text ErrorText;
  std::array<EvalStackEntry, kEvalStackSize> EvalStack;
  EvalStackEntry CurrentEntry;
  std::uint16_t StackTop = 0;
  std::uint16_t CurrentToken = 0;
  bool MathError = false;
  bool FatalError = false;
  bool Formula = false;
  Text InputRest;
  Float80 FunctionArgument = 0;
  ShortWord FunctionWord;
};

extern EngineState Engine;

void InitEngine();
void ClearRegisters();
Float80 ReadRegister(Float80 x);
Float80 GetLastResult();

// The engine's whole error convention: record the message after one blank,
// set the flag, return normally. A fatal error stops the parser after its
// current action; a math error lets the evaluation run on to collect more.
void ReportMathError(std::string_view message);
void ReportFatalError(std::string_view message);
