#pragma once

#include "float80.h"

// The computations behind the binary reductions. `result` holds the working
// entry's value on entry; an operation that reports an error without a
// result leaves it as it was.

// Expr := Expr additive-op Term, for every additive operator but minus.
void ApplyAdditiveOperator(char code, Float80 a, Float80 b, Float80 &result);
// Term := Term multiplicative-op Power, for every multiplicative operator but "*".
void ApplyMultiplicativeOperator(char code, Float80 a, Float80 b, Float80 &result);
// Power := Signed "^" Power
void ApplyPower(Float80 a, Float80 b, Float80 &result);
