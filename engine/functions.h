#pragma once

#include "float80.h"

// Primary := function "(" Expr ")". Computes the function named by
// Engine.FunctionWord; `value` holds the argument on entry and keeps it when
// the function reports an error without a result.
void ApplyFunction(Float80 &value);
