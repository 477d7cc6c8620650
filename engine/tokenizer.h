#pragma once

#include <cstdint>
#include <string_view>

#include "short_text.h"

// Token codes. ORDER TOKENS: the numbers are part of the parser's tables.
enum Token : std::uint16_t {
  TokPlus = 0,
  TokMinus = 1,
  TokTimes = 2,
  TokDivide = 3,
  TokPower = 4,
  TokOpenParen = 6,
  TokCloseParen = 7,
  TokNumber = 8,
  TokCellRef = 9,
  TokFunction = 10,
  TokOr = 12,
  TokAnd = 13,
  TokGreater = 14,
  TokLess = 15,
  TokMod = 16,
  TokPar = 21,
  TokDiag = 22,
  TokPhi = 23,
  TokRmod = 24,
  TokImag = 25,
  TokReal = 26,
  TokPercent = 27,
  TokQar = 28,
  TokDev = 29,
  TokEnd = 30,
  TokBad = 31,
};
inline constexpr int kTokenCount = 32;

// The language's words, in the order the tokenizer tests them: named constants,
// function words and operator words, upper case.
inline constexpr std::size_t kKeywordCount = 57;
std::string_view KeywordSpelling(std::size_t index);

// Cuts the next token off Engine.InputRest and leaves its attributes in
// Engine.CurrentEntry.
std::uint16_t NextToken();

// The bytes a..z turned into A..Z; every other byte unchanged.
Text UpperCaseText(const Text &text);
// Removes trailing, then leading blanks and tabs; turns inner tabs into blanks.
void TrimText(Text &text);
