#pragma once

#include <iterator>
#include <span>
#include <string_view>

#include "format.h"

inline constexpr int kExitAllGood = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInputOutput = 3;

inline constexpr std::string_view kProgram = "zorbel3-eval";

struct Options {
  bool Radians = false;
  bool Json = false;
  bool NoColor = false;
  DisplayMode Mode = ModeGeneral;
  int Precision = kMaxDisplayField;
  int Digits = 4;
  bool Comma = false;
  const char *RegisterFile = nullptr;
  std::span<char *> Expressions;
};

// Options and expressions may mix; expressions keep their order. argv is rearranged so the
// expressions stand together after the program name. --help and --version print and exit; a
// usage error says so on standard error and exits with kExitUsage.
Options ParseOptions(int argc, char **argv);

// ORDER DISPLAY MODES
inline constexpr std::string_view kModeNames[] = {"general", "exponential", "fixed", "dotted", "dollar"};
static_assert(std::size(kModeNames) == kDisplayModeCount);

// A display mode by its name in any letter case, or its number (0 to 4): --mode and :mode
// take the same words.
bool ParseMode(std::string_view text, DisplayMode &mode);
std::string_view ModeName(DisplayMode mode);

// A precision or digit count as --precision, --digits, :precision and :digits take it: a whole
// number from 2 to 17. The window's fields read any text; a typed option is meant exactly.
bool ParseDisplayField(std::string_view text, int &field);
