#pragma once

#include <cstddef>
#include <string_view>

#include "format.h"
#include "io.h"
#include "options.h"
#include "short_text.h"

// How answers are written: for a terminal, control characters are shown escaped and, where
// colours are wanted, a value is blue and an error red, as in the window's result field.
struct OutputStyle {
  bool ForTerminal = false;
  bool Colours = false;
};

// Where an expression comes from, as a warning names it: "line 3" of standard input,
// "argument 2", or, with no number, "the line" typed.
struct Origin {
  std::string_view What;
  std::size_t Number = 0;
};

class Evaluator {
public:
  Evaluator(const Options &options, OutputBuffer &out, OutputStyle style);

  // The Enter key's road for one expression: cut to 255 bytes between two characters, trimmed,
  // evaluated, and its result field's text written as one line. A cut is said on standard
  // error and marked in JSON. Returns false when it gave no value or was cut.
  bool Run(std::string_view expression, Origin origin);

  // The display settings the next results are written with.
  DisplaySettings &Settings() { return settings_; }

private:
  void SayCut(Origin origin, std::size_t kept);
  void PutStatus(std::uint16_t status);
  void PutText(std::string_view text);
  void PutResult(bool good, bool asJson);

  bool json_;
  OutputStyle style_;
  OutputBuffer &out_;
  DisplaySettings settings_;
  Text input_;   // the cleaned expression, for JSON
  Text result_;
};
