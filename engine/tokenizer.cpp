#include "tokenizer.h"

#include "state.h"

std::uint16_t NextToken() { return TokEnd; }

Text UpperCaseText(const Text &text) {
  Text upper = text;
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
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
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\t') text[i] = ' ';
}
