#include "tokenizer.h"

#include <array>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "numeric.h"
#include "state.h"
#include "utf8.h"

namespace {

struct Keyword {
  std::string_view word;
  Token token;
  Float80 value = 0;  // for TokNumber: the named constant
};

// ORDER KEYWORDS: the words are tested one after the other as prefixes of the
// rest, and the first that matches decides, so a longer word must come before
// any shorter word that begins it (ASINH, ASIN, SINH, SIN; SQRT, SQR; INT, IN).
// "C" comes last, so C1 is the constant C followed by the number 1, never a cell.
constexpr std::array<Keyword, kKeywordCount> kKeywords = {{
    {"CAL", TokNumber, kCalorie},
    {"LN2", TokNumber, kLn2},
    {"LN10", TokNumber, kLn10},
    {"LOG2", TokNumber, kLog10Of2},
    {"ABS", TokFunction},
    {"ASINH", TokFunction},
    {"ASIN", TokFunction},
    {"SINH", TokFunction},
    {"SIN", TokFunction},
    {"ACOSH", TokFunction},
    {"COSH", TokFunction},
    {"ACOS", TokFunction},
    {"COS", TokFunction},
    {"ATANH", TokFunction},
    {"ATAN", TokFunction},
    {"TANH", TokFunction},
    {"TAN", TokFunction},
    {"ACOTH", TokFunction},
    {"COTH", TokFunction},
    {"COT", TokFunction},
    {"ARC", TokFunction},
    {"EXP", TokFunction},
    {"LN", TokFunction},
    {"ROUND", TokFunction},
    {"RNDG", TokFunction},
    {"RND2", TokFunction},
    {"RND3", TokFunction},
    {"DEG", TokFunction},
    {"SQRT", TokFunction},
    {"SQR", TokFunction},
    {"FRAC", TokFunction},
    {"REG", TokFunction},
    {"LOG", TokFunction},
    {"GOL", TokFunction},
    {"SIGN", TokFunction},
    {"PLUS", TokFunction},
    {"ERF", TokFunction},
    {"INT", TokFunction},
    {"IN", TokFunction},
    {"FT", TokFunction},
    {"NI", TokFunction},
    {"TF", TokFunction},
    {"PI", TokNumber, kPi},
    {"AND", TokAnd},
    {"OR", TokOr},
    {"DIAG", TokDiag},
    {"RMOD", TokRmod},
    {"MOD", TokMod},
    {"PAR", TokPar},
    {"QAR", TokQar},
    {"DEV", TokDev},
    {"REAL", TokReal},
    {"IMAG", TokImag},
    {"PHI", TokPhi},
    {"RT2", TokNumber, kSqrt2},
    {"RT3", TokNumber, kSqrt3},
    {"C", TokNumber, kSpeedOfLight},
}};

// The keywords that begin with each letter, in test order: a word can only
// match a keyword with its own first letter, so testing these alone decides
// as testing the whole table would.
struct LetterKeywords {
  std::array<std::uint8_t, 12> index{};
  std::size_t count = 0;
};

constexpr std::array<LetterKeywords, 26> IndexKeywordsByLetter() {
  std::array<LetterKeywords, 26> letters{};
  for (std::size_t k = 0; k < kKeywords.size(); ++k) {
    LetterKeywords &letter = letters[static_cast<std::size_t>(kKeywords[k].word[0] - 'A')];
    letter.index[letter.count++] = static_cast<std::uint8_t>(k);
  }
  return letters;
}

constexpr std::array<LetterKeywords, 26> kKeywordsByLetter = IndexKeywordsByLetter();

struct SingleChar {
  char c;
  Token token;
};

// "$", ";", "_" and "{" have effects of their own beyond the token code.
constexpr std::array<SingleChar, 17> kSingleChars = {{
    {'#', TokPar},      {'$', TokNumber},     {'%', TokPercent},     {'(', TokOpenParen},
    {')', TokCloseParen}, {'*', TokTimes},    {'+', TokPlus},        {'-', TokMinus},
    {'/', TokDivide},   {':', TokDivide},     {';', TokEnd},         {'<', TokLess},
    {'>', TokGreater},  {'\\', TokMod},       {'^', TokPower},       {'_', TokPower},
    {'{', TokNumber},
}};

// The single characters by byte value; TokBad marks the ones not in the table.
constexpr std::array<Token, 256> IndexSingleChars() {
  std::array<Token, 256> tokens{};
  tokens.fill(TokBad);
  for (const SingleChar &row : kSingleChars) tokens[static_cast<unsigned char>(row.c)] = row.token;
  return tokens;
}

constexpr std::array<Token, 256> kSingleCharTokens = IndexSingleChars();

constexpr std::string_view kSquared = "\xC2\xB2";  // "²"
constexpr std::string_view kPiSign = "\xCF\x80";   // "π"
constexpr std::string_view kDegreeSign = "\xC2\xB0";  // "°"
constexpr std::string_view kAngleMessage = "n\xC2\xB0" "59'59\"";
constexpr std::string_view kFacultyMessage = "0..20! allowed";
constexpr int kMaxFaculty = 20;
constexpr std::size_t kMaxExponentDigits = 5;
constexpr unsigned kMaxCellRow = 99;
constexpr int kMaxExactDigits = 19;
constexpr int kMaxExactPower = 27;
constexpr std::array<Float80, kMaxExactPower + 1> kPowersOfTen = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
// An angle's minutes and seconds are looked for only while the quote marks
// stand this early in the rest.
constexpr std::size_t kQuoteReach = 11;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

EvalStackEntry &Entry() { return Engine.CurrentEntry; }
Text &Rest() { return Engine.InputRest; }

bool MatchKeyword(std::string_view word) {
  if (!Rest().StartsWith(word)) return false;
  Entry().OpText.Assign(word);
  Rest().DeleteFront(word.size());
  return true;
}

// The message for a malformed literal: the literal between double quotes,
// after an optional lead-in.
void ReportLiteral(std::string_view lead, const Text &literal) {
  Text message(lead);
  message.Append('"');
  message.Append(literal.view());
  message.Append('"');
  ReportMathError(message.view());
}

// Numbers are always written with "." whatever locale the program runs in.
Float80 DecimalToFloat80(const Text &literal) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char buffer[kShortTextCapacity + 1];
  std::memcpy(buffer, literal.data(), literal.size());
  buffer[literal.size()] = '\0';
  return strtold_l(buffer, nullptr, c_locale);
}

// 1-based byte position of c in text, 0 when absent.
std::size_t PositionOf(const Text &text, char c) {
  std::size_t at = text.view().find(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t QuotePositions(const Text &text) { return PositionOf(text, '\'') + PositionOf(text, '"'); }

// Minutes and seconds after a whole-degree literal: 35°12'45". The quotients
// are single precision, so 12' adds 0.20000000298023223876953125.
void AddMinutesAndSeconds() {
  Text rest = Rest();
  for (std::size_t q = QuotePositions(rest); q >= 1 && q <= kQuoteReach; q = QuotePositions(rest)) {
    std::size_t count = 0;
    unsigned amount = 0;
    while (IsDigit(rest.At(count))) {
      if (count < 3) amount = amount * 10 + static_cast<unsigned>(rest[count] - '0');
      ++count;
    }
    if (amount > 60 || count == 0 || count > 2) {
      ReportMathError(kAngleMessage);
      return;
    }
    char mark = rest.At(count);
    if (mark != '\'' && mark != '"') return;
    float share = static_cast<float>(amount) / (mark == '\'' ? 60.0f : 3600.0f);
    Entry().Value += static_cast<Float80>(share);
    rest.DeleteFront(count + 1);
    Rest() = rest;
    if (mark == '"') return;
  }
}

void ApplyAngle(const Text &literal) {
  bool whole_degrees = literal.view().find_first_of(".E") == std::string_view::npos;
  if (whole_degrees) AddMinutesAndSeconds();
  // Degree mode keeps the literal in degrees; the trigonometric functions
  // convert it.
  if (Engine.AngleFactor > 0.5L) Entry().Value *= Engine.DegreeFactor;
}

void ApplyFaculty(const Text &literal) {
  int n = 0;
  if (literal.size() <= 2) {
    for (char c : literal.view())
      if (IsDigit(c)) n = n * 10 + (c - '0');
  } else {
    ReportLiteral(kFacultyMessage, literal);
  }
  if (n < 1) n = 1;
  if (n <= kMaxFaculty) {
    Entry().Value = Faculty(n);
  } else {
    Text message(kFacultyMessage);
    message.Append('>');
    ReportMathError(message.view());
  }
}

// The digits of a literal as read, for the exact conversion.
struct Decimal {
  std::uint64_t significand = 0;
  int significant_digits = 0;
  int exponent = 0;  // of the last digit kept in the significand
};

void AddDigit(Decimal &decimal, char digit, bool in_fraction) {
  if (decimal.significand == 0 && digit == '0') {
    if (in_fraction) --decimal.exponent;
    return;
  }
  if (decimal.significant_digits < kMaxExactDigits) {
    decimal.significand = decimal.significand * 10 + static_cast<std::uint64_t>(digit - '0');
    ++decimal.significant_digits;
    if (in_fraction) --decimal.exponent;
  } else {
    ++decimal.significant_digits;  // too many to be exact: strtold decides
    if (!in_fraction) ++decimal.exponent;
  }
}

// Correctly rounded: with at most 19 digits the significand is exact in 64
// bits, 10^27 is the largest exact power of ten, and one multiplication or
// division rounds once. Returns false where that does not hold.
bool ExactDecimalToFloat80(const Decimal &decimal, int written_exponent, Float80 &value) {
  int exponent = decimal.exponent + written_exponent;
  if (decimal.significand == 0) {
    value = 0;
    return true;
  }
  if (decimal.significant_digits > kMaxExactDigits || exponent < -kMaxExactPower ||
      exponent > kMaxExactPower)
    return false;
  Float80 significand = static_cast<Float80>(decimal.significand);
  value = exponent >= 0 ? significand * kPowersOfTen[static_cast<std::size_t>(exponent)]
                        : significand / kPowersOfTen[static_cast<std::size_t>(-exponent)];
  return true;
}

// The literal as collected, with a decimal comma read as a point. Only
// messages, the C library's conversion and the postfixes need it as text.
Text LiteralText(std::size_t length, std::size_t separator) {
  Text literal(Rest().view().substr(0, length));
  if (separator != 0) literal[separator] = '.';
  return literal;
}

std::uint16_t ScanNumber() {
  const Text &rest = Rest();
  Decimal decimal;
  std::size_t i = 0;
  std::size_t separator = 0;  // position of the decimal separator, 0 for none
  for (;; ++i) {
    char c = rest.At(i);
    if (IsDigit(c)) {
      AddDigit(decimal, c, separator != 0);
    } else if ((c == '.' || c == ',') && separator == 0) {
      separator = i;
    } else {
      break;
    }
  }
  bool exponent_without_digits = false;
  int written_exponent = 0;
  if (rest.At(i) == 'E') {
    ++i;
    bool negative = rest.At(i) == '-';
    if (rest.At(i) == '+' || rest.At(i) == '-') ++i;
    std::size_t digits = 0;
    for (; digits < kMaxExponentDigits && IsDigit(rest.At(i)); ++digits, ++i)
      written_exponent = written_exponent * 10 + (rest[i] - '0');
    if (negative) written_exponent = -written_exponent;
    exponent_without_digits = digits == 0;
  }
  if (exponent_without_digits) {
    ReportLiteral("", LiteralText(i, separator));
    Entry().Value = 0;
  } else if (!ExactDecimalToFloat80(decimal, written_exponent, Entry().Value)) {
    Entry().Value = DecimalToFloat80(LiteralText(i, separator));
  }

  if (rest.At(i) == kDegreeSign[0] && rest.At(i + 1) == kDegreeSign[1]) {
    Text literal = LiteralText(i, separator);
    Rest().DeleteFront(i + kDegreeSign.size());
    ApplyAngle(literal);
  } else if (rest.At(i) == '!') {
    Text literal = LiteralText(i, separator);
    Rest().DeleteFront(i + 1);
    ApplyFaculty(literal);
  } else {
    Rest().DeleteFront(i);
  }
  return TokNumber;
}

// A letter followed by digits names a spreadsheet cell: A12. Cells are
// always worth 0, and an expression holding one is marked as a formula.
bool ScanCellReference() {
  Text &rest = Rest();
  if (!(rest.At(0) >= 'A' && rest.At(0) <= 'Z') || !IsDigit(rest.At(1))) return false;
  Entry().CellColumn = rest[0];
  rest.DeleteFront(1);
  std::size_t count = 0;
  unsigned row = 0;
  for (; IsDigit(rest.At(count)); ++count)
    if (row <= kMaxCellRow) row = row * 10 + static_cast<unsigned>(rest[count] - '0');
  rest.DeleteFront(count);
  Entry().CellRow = static_cast<std::uint8_t>(row >= 1 && row <= kMaxCellRow ? row : 1);
  Engine.Formula = true;
  return true;
}

std::uint16_t ScanWord() {
  char first = Rest()[0];
  if (first >= 'A') {  // "@" begins no keyword
    const LetterKeywords &letter = kKeywordsByLetter[static_cast<std::size_t>(first - 'A')];
    for (std::size_t i = 0; i < letter.count; ++i) {
      const Keyword &keyword = kKeywords[letter.index[i]];
      if (!MatchKeyword(keyword.word)) continue;
      if (keyword.token == TokNumber) Entry().Value = keyword.value;
      return keyword.token;
    }
  }
  if (ScanCellReference()) return TokCellRef;
  std::size_t length = 0;
  while (IsLetter(Rest().At(length))) ++length;
  Text word(Rest().view().substr(0, length));
  Rest().DeleteFront(length);
  ReportFatalError(word.view());
  return TokBad;
}

// "²" and "π" become the one-byte stand-ins "_" and "{", which a user may
// also type directly.
void RewriteTwoByteSign(std::string_view sign, char stand_in) {
  if (Rest().At(0) != sign[0] || Rest().At(1) != sign[1]) return;
  Rest().DeleteFront(sign.size() - 1);
  Rest()[0] = stand_in;
}

std::uint16_t ScanSymbol() {
  RewriteTwoByteSign(kSquared, '_');
  RewriteTwoByteSign(kPiSign, '{');
  char c = Rest()[0];
  Token token = kSingleCharTokens[static_cast<unsigned char>(c)];
  if (token == TokBad) {
    // The message names the character typed, all of its bytes where they are
    // UTF-8, else the one byte: half a character would be no text at all.
    std::size_t length = Utf8SequenceLength(Rest().view());
    if (length == 0) length = 1;
    ReportFatalError(Rest().view().substr(0, length));
    Rest().DeleteFront(length);
    return token;
  }
  Rest().DeleteFront(1);
  switch (c) {
    case '$':
      Entry().Value = GetLastResult();
      break;
    case '{':
      Entry().Value = kPi;
      break;
    case '_':
      // x² reads as x ^ 2; the blank keeps a following digit out of the
      // exponent, so 3²5 is a syntax error and not 3^25.
      if (!Rest().empty()) Rest().Prepend(" ");
      Rest().Prepend("2");
      break;
  }
  return token;
}

}  // namespace

std::string_view KeywordSpelling(std::size_t index) { return kKeywords[index].word; }

std::uint16_t NextToken() {
  Text &rest = Rest();
  std::size_t blanks = 0;
  while (rest.At(blanks) == ' ') ++blanks;
  if (blanks != 0) rest.DeleteFront(blanks);
  if (rest.empty()) return TokEnd;
  char c = rest[0];
  if (IsDigit(c)) return ScanNumber();
  if (c >= '@' && c <= 'Z') return ScanWord();
  return ScanSymbol();
}

Text UpperCaseText(const Text &text) {
  Text upper = text;
  const std::size_t length = upper.size();
  for (std::size_t i = 0; i < length; ++i) {
    char c = upper[i];
    if (c >= 'a' && c <= 'z') upper[i] = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

static bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

void TrimText(Text &text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrTab(text[end - 1])) --end;
  text.Truncate(end);
  std::size_t start = 0;
  while (start < text.size() && IsBlankOrTab(text[start])) ++start;
  text.DeleteFront(start);
  const std::size_t length = text.size();
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] == '\t') text[i] = ' ';
}
