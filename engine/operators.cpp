#include "operators.h"

#include <cmath>

void ApplyAdditiveOperator(char code, Float80 a, Float80 b, Float80 &result) {
  if (code == '+') result = a + b;
}

void ApplyMultiplicativeOperator(char code, Float80 a, Float80 b, Float80 &result) {
  if (code == '/') result = a / b;
}

void ApplyPower(Float80 a, Float80 b, Float80 &result) { result = std::pow(a, b); }
