#include "operators.h"

void ApplyAdditiveOperator(char code, Float80 a, Float80 b, Float80 &result) {
  if (code == '+') result = a + b;
}

void ApplyMultiplicativeOperator(char code, Float80 a, Float80 b, Float80 &result) {
  if (code == '/') result = a / b;
}

void ApplyPower(Float80, Float80, Float80 &) {}
