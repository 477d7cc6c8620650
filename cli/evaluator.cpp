/*
 * Turns one expression into one output line, as plain text or a JSON record, and keeps the display
 * settings and the last good value between runs. Run cuts and trims the text, evaluates it, stores
 * a good value in Engine.LastResult and its formatted text in result_, then writes the line.
 * PutResult, PutStatus and PutText write the fields into the shared OutputBuffer.
 */
#include "evaluator.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "json.h"
#include "parser.h"
#include "state.h"
#include "terminal_text.h"
#include "tokenizer.h"
#include "utf8.h"

namespace {

// Written as the result when evaluation fails without any error text.
constexpr std::string_view kNoMessageError = "=== Error ===";
constexpr std::string_view kErrorPrefix = "Err";
// Closes a JSON record whose input was cut, in place of the plain "}".
constexpr std::string_view kCutMark = R"(, "cut": true})";

}  // namespace

Evaluator::Evaluator(const Options &options, OutputBuffer &out, OutputStyle style)
    : json_(options.Json), style_(style), out_(out) {
  settings_.Mode = options.Mode;
  settings_.Precision = options.Precision;
  settings_.Digits = options.Digits;
  settings_.SwapSeparators = options.Comma;
}

bool Evaluator::Run(std::string_view expression, Origin origin) {
  std::string_view head = CutAtCharacter(expression, kShortTextCapacity);
  bool cut = head.size() < expression.size();
  // SayCut flushes the answers buffered so far first, so on a terminal the warning shows after
  // them and before this answer.
  if (cut) SayCut(origin, head.size());
  Text text(head);
  TrimText(text);
  // Put never checks for room, so the room for a whole record, the longest one included, is made
  // here first.
  out_.Reserve(OutputBuffer::kRecordRoom);
  // A blank expression gives an empty line, or a JSON record with null status and value; it counts
  // as good unless it was cut.
  if (text.empty()) {
    if (json_) {
      out_.Put(R"({"input": "", "status": null, "value": null, "result": "", "error": "", "rest": "")");
      out_.Put(cut ? kCutMark : "}");
    }
    out_.Put('\n');
    return !cut;
  }
  // Copied before Evaluate, since text is written afterwards as the "rest" field.
  if (json_) input_ = text;
  std::uint16_t status = 0;
  Float80 value = Evaluate(text, status);
  // Only StatusValue counts as a value; every other status goes through the error branches of
  // PutResult.
  bool good = status == StatusValue;
  if (good) {
    Engine.LastResult = value;
    result_ = FormatResultText(value, settings_);
  }
  if (json_) {
    out_.Put(R"({"input": )");
    PutJsonString(out_, input_, style_.ForTerminal);
    out_.Put(R"(, "status": )");
    PutStatus(status);
    out_.Put(R"(, "value": ")");
    PutHexFloat(out_, value);
    out_.Put(R"(", "result": )");
    PutResult(good, true);
    out_.Put(R"(, "error": )");
    PutJsonString(out_, Engine.ErrorText, style_.ForTerminal);
    out_.Put(R"(, "rest": )");
    PutJsonString(out_, text, style_.ForTerminal);
    out_.Put(cut ? kCutMark : "}");
  } else {
    if (style_.Colours) out_.Put(good ? kValueColour : kErrorColour);
    PutResult(good, false);
    if (style_.Colours) out_.Put(kPlainColour);
  }
  out_.Put('\n');
  return good && !cut;
}

// Said before the answer, which a terminal then shows under the warning.
void Evaluator::SayCut(Origin origin, std::size_t kept) {
  out_.Flush();
  std::string where(origin.What);
  if (origin.Number != 0) where.append(" ").append(std::to_string(origin.Number));
  Complain(where + " is longer than " + std::to_string(kShortTextCapacity) + " bytes: only its first " +
           std::to_string(kept) + " are read");
}

// Decimal with one or two digits: 7 gives "7", 12 gives "1" then "2".
void Evaluator::PutStatus(std::uint16_t status) {
  if (status >= 10) out_.Put(static_cast<char>('0' + status / 10));
  out_.Put(static_cast<char>('0' + status % 10));
}

void Evaluator::PutText(std::string_view text) {
  if (style_.ForTerminal)
    PutShown(out_, text);
  else
    out_.Put(text);
}

// The result field: the formatted value, "Err" and the messages, or the bare error mark.
void Evaluator::PutResult(bool good, bool asJson) {
  if (good) {
    asJson ? PutJsonString(out_, result_, style_.ForTerminal) : PutText(result_.view());
  } else if (Engine.ErrorText.empty()) {
    asJson ? PutJsonString(out_, kNoMessageError, style_.ForTerminal) : out_.Put(kNoMessageError);
  } else if (asJson) {
    std::string_view messages = Engine.ErrorText;
    // The prefix and the messages are joined in a stack buffer so that they go out as one JSON
    // string, "Err" followed at once by the text.
    char field[kErrorPrefix.size() + kShortTextCapacity];
    std::memcpy(field, kErrorPrefix.data(), kErrorPrefix.size());
    std::memcpy(field + kErrorPrefix.size(), messages.data(), messages.size());
    PutJsonString(out_, std::string_view(field, kErrorPrefix.size() + messages.size()), style_.ForTerminal);
  } else {
    out_.Put(kErrorPrefix);
    PutText(Engine.ErrorText.view());
  }
}
