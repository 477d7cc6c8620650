#pragma once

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

class Evaluator {
public:
  Evaluator(const Options &options, OutputBuffer &out, OutputStyle style);

  // The Enter key's road for one expression: cut to 255 bytes, trimmed, evaluated, and its
  // result field's text written as one line. Returns false when it gave no value.
  bool Run(std::string_view expression);

  // The display settings the next results are written with.
  DisplaySettings &Settings() { return settings_; }

private:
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
