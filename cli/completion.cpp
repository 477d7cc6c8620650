#include "completion.h"

#include <algorithm>

#include "tokenizer.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool BeginsWithIgnoringCase(std::string_view word, std::string_view prefix) {
  if (prefix.size() > word.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (ToUpper(word[i]) != ToUpper(prefix[i])) return false;
  return true;
}

bool TypedInLowerCase(std::string_view typed) {
  auto last = std::find_if(typed.rbegin(), typed.rend(), IsAsciiLetter);
  return last == typed.rend() || (*last >= 'a' && *last <= 'z');
}

}  // namespace

std::string_view WordBeforeCursor(std::string_view textBeforeCursor) {
  std::size_t start = textBeforeCursor.size();
  while (start > 0 && (IsAsciiLetter(textBeforeCursor[start - 1]) || IsAsciiDigit(textBeforeCursor[start - 1])))
    --start;
  while (start < textBeforeCursor.size() && IsAsciiDigit(textBeforeCursor[start])) ++start;
  return textBeforeCursor.substr(start);
}

Completion CompleteWord(std::string_view word) {
  bool lower = TypedInLowerCase(word);
  std::vector<std::string> matches;
  for (std::size_t k = 0; k < kKeywordCount; ++k) {
    std::string_view keyword = KeywordSpelling(k);
    if (!BeginsWithIgnoringCase(keyword, word)) continue;
    std::string match(word);
    for (char c : keyword.substr(word.size())) match += lower ? ToLower(c) : c;
    matches.push_back(std::move(match));
  }
  std::sort(matches.begin(), matches.end());
  Completion completion;
  if (matches.empty()) return completion;
  // What every match adds: the part after the word that they all share.
  std::string_view first = matches.front();
  std::size_t common = first.size();
  for (std::string_view match : matches) {
    std::size_t same = 0;
    while (same < common && same < match.size() && match[same] == first[same]) ++same;
    common = same;
  }
  completion.Insert = first.substr(word.size(), common - word.size());
  if (matches.size() > 1) completion.Matches = std::move(matches);
  return completion;
}
