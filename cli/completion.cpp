/*
 * Completes the word before the cursor on Tab: on an expression line against the engine's keyword
 * spellings, on a colon line against command names, or, after the name, against the words that
 * command's value takes. CompleteFrom does the matching for all three, returning in Insert the
 * part every match adds and the list only when there are several. Candidate lists are built once
 * in function-local statics.
 */
#include "completion.h"

#include <algorithm>
#include <span>
#include <string>

#include "commands.h"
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

// Case follows the last ASCII letter typed; with none, as for an empty word, lower case is used.
bool TypedInLowerCase(std::string_view typed) {
  auto last = std::find_if(typed.rbegin(), typed.rend(), IsAsciiLetter);
  return last == typed.rend() || (*last >= 'a' && *last <= 'z');
}

}  // namespace

std::string_view WordBeforeCursor(std::string_view textBeforeCursor) {
  std::size_t start = textBeforeCursor.size();
  // Back over letters and digits, then forward past leading digits: "2*sin3" gives "sin3", "12ab"
  // gives "ab", "12" gives nothing.
  while (start > 0 && (IsAsciiLetter(textBeforeCursor[start - 1]) || IsAsciiDigit(textBeforeCursor[start - 1])))
    --start;
  while (start < textBeforeCursor.size() && IsAsciiDigit(textBeforeCursor[start])) ++start;
  return textBeforeCursor.substr(start);
}

namespace {

// The candidates that begin with `word`, in the case it was typed in, and what they all add.
Completion CompleteFrom(std::string_view word, std::span<const std::string_view> candidates) {
  bool lower = TypedInLowerCase(word);
  std::vector<std::string> matches;
  for (std::string_view candidate : candidates) {
    if (!BeginsWithIgnoringCase(candidate, word)) continue;
    std::string match(word);
    // The typed part stays as typed and only the rest is recased: "SI" against "sinh" gives
    // "SINH".
    for (char c : candidate.substr(word.size())) match += lower ? ToLower(c) : ToUpper(c);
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

std::vector<std::string_view> Keywords() {
  std::vector<std::string_view> keywords;
  for (std::size_t k = 0; k < kKeywordCount; ++k) keywords.push_back(KeywordSpelling(k));
  return keywords;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

Completion CompleteWord(std::string_view word) {
  static const std::vector<std::string_view> keywords = Keywords();
  return CompleteFrom(word, keywords);
}

Completion CompleteAt(std::string_view textBeforeCursor) {
  std::string_view line = SkipBlanks(textBeforeCursor);
  if (!IsCommand(line)) return CompleteWord(WordBeforeCursor(textBeforeCursor));
  std::string_view words = SkipBlanks(line.substr(1));
  auto nameEnd = std::find_if(words.begin(), words.end(), IsBlank);
  std::string_view name(words.begin(), nameEnd);
  if (nameEnd == words.end()) {
    static const std::vector<std::string_view> names = CommandNames();
    Completion completion = CompleteFrom(name, names);
    // The one name it can be, whole: the blank after it, so that the next Tab offers its values.
    std::string whole = std::string(name) + completion.Insert;
    bool one = completion.Matches.empty() && std::ranges::any_of(names, [&](std::string_view candidate) {
      return candidate.size() == whole.size() && BeginsWithIgnoringCase(candidate, whole);
    });
    if (one) completion.Insert += ' ';
    return completion;
  }
  std::string_view value = SkipBlanks(std::string_view(nameEnd, words.end()));
  // A second word after the value gets no completion.
  if (std::find_if(value.begin(), value.end(), IsBlank) != value.end()) return {};  // past the one value
  // A value that is a number, or an unknown name, gives no words and so no completion.
  return CompleteFrom(value, CommandValueWords(name));
}
