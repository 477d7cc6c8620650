#pragma once

#include <string>
#include <string_view>
#include <vector>

// Tab's work: the words that begin with the word before the cursor, compared without regard to
// case and written in the case it was typed in. In an expression these are the language's
// words (the tokenizer's keywords: function names, operator words, named constants); on a
// command line, the commands' names after ":", and after a command's name the words its value
// may be (the mode names after ":mode", nothing after ":precision").

// The word that ends where `textBeforeCursor` ends: the letters and digits before the cursor,
// from the first letter on (in "2*sq" the word is "sq").
std::string_view WordBeforeCursor(std::string_view textBeforeCursor);

struct Completion {
  std::string Insert;                // what to add after the word: what all its matches add
  std::vector<std::string> Matches;  // the matching words, in order, when more than one matches
};

// The letters that follow the typed ones take the case of the last letter typed, so "sq" gives
// "sqr" and "sqrt", "SQ" gives "SQR" and "SQRT"; an empty word lists every word in lower case.
Completion CompleteWord(std::string_view word);

// Completion for the line as typed up to the cursor: on a command line (one that begins with
// ":") from the commands' names or from the values of the command named; elsewhere
// CompleteWord for the word before the cursor.
Completion CompleteAt(std::string_view textBeforeCursor);
