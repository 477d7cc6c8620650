#pragma once

#include <cstdint>

#include "float80.h"
#include "short_text.h"

// Status words of Evaluate; StatusMathError is added to 1 or 2.
inline constexpr std::uint16_t StatusFatal = 0;
inline constexpr std::uint16_t StatusValue = 1;
inline constexpr std::uint16_t StatusFormula = 2;
inline constexpr std::uint16_t StatusMathError = 8;

// Evaluates the expression in `text`. After status 1 or 2 `text` holds what
// followed a ";" (empty without one); after an error it keeps the expression.
// Returns the value, 0 after any error.
Float80 Evaluate(Text &text, std::uint16_t &status);

// The value of `text`, 0 after any error; the caller's text stays as it was.
Float80 EvaluateText(const Text &text);
