#include "parser.h"

Float80 Evaluate(Text &, std::uint16_t &status) {
  status = StatusFatal;
  return 0;
}

Float80 EvaluateText(const Text &text) {
  Text copy = text;
  std::uint16_t status = 0;
  return Evaluate(copy, status);
}
