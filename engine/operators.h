#pragma once

#include <cstdint>
#include <string_view>

#include "float80.h"

// Operator codes: the one character that a shift stores in an operator
// entry's OpText and that the reduction selects the computation by. "#" is
// the code of RMOD; the "#" the user types is PAR, code ";".
// Additive level:
inline constexpr char kOpPlus = '+';
inline constexpr char kOpOr = '|';
inline constexpr char kOpAnd = '&';
inline constexpr char kOpGreater = '>';
inline constexpr char kOpLess = '<';
inline constexpr char kOpPar = ';';
inline constexpr char kOpQar = 'q';
inline constexpr char kOpDev = 's';
// Multiplicative level:
inline constexpr char kOpDivide = '/';
inline constexpr char kOpMod = '\\';
inline constexpr char kOpDiag = 'd';
inline constexpr char kOpPhi = 'p';
inline constexpr char kOpRmod = '#';
inline constexpr char kOpImag = 'j';
inline constexpr char kOpReal = 'r';
inline constexpr char kOpPercent = '%';

// The computations behind the binary reductions. `result` holds the working
// entry's value on entry; an operation that reports an error without a
// result leaves it as it was.

// Expr := Expr additive-op Term, for every additive operator but minus.
void ApplyAdditiveOperator(char code, Float80 a, Float80 b, Float80 &result);
// Term := Term multiplicative-op Power, for every multiplicative operator but "*".
void ApplyMultiplicativeOperator(char code, Float80 a, Float80 b, Float80 &result);
// Power := Signed "^" Power
void ApplyPower(Float80 a, Float80 b, Float80 &result);

// The operand of AND, OR and MOD as a 32-bit integer, halves rounded away
// from zero. Outside -2e9..2e9 (bounds excluded) reports the fatal
// "Integer" and gives 0.
std::int32_t OperandToInteger(Float80 x);

// The normal density at distance d from the mean for the standard deviation
// sigma. Below the least sigma it sets `message` instead of computing.
Float80 GaussDensity(std::string_view &message, Float80 sigma, Float80 d);

// The angle of the point (x, y) in the current angle unit, from -180 up to
// 180 degrees.
Float80 PolarAngle(Float80 y, Float80 x);
