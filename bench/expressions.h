/*
 * Holds the fixed sets of expressions that the engine benchmarks evaluate, each with exactly eight
 * members so a benchmark can loop over a fixed-size array. The timing benchmark and the callgrind
 * counter both walk kExpressionSets, and the callgrind counter picks a set by its name, so a set's
 * name is what appears in results and on the command line. The sets cover plain arithmetic,
 * keywords, functions, angle notation, factorials, one long expression, deep nesting and inputs
 * that fail.
 */
#pragma once

#include <array>
#include <string_view>

// The expressions the engine benchmarks evaluate, by kind.
struct ExpressionSet {
  std::string_view name;
  std::array<std::string_view, 8> expressions;
};

// One expression of exactly 255 bytes, used eight times in long_255; the static_assert below stops
// an edit from changing that length unnoticed.
inline constexpr std::string_view kLong255 =
    "1+2*3-4/5+6*7-8/9+1.5*2.5-3.5/4.5+10*20-30/40+100*200-300/400+1e3*2e3-3e3/4e3+"
    "0.1*0.2-0.3/0.4+11*22-33/44+111*222-333/444+1.1*2.2-3.3/4.4+12*34-56/78+98*76-"
    "54/32+1.25*2.5-3.75/5+7*8-9/10+13*17-19/23+29*31-37/41+43*47-53/59+61*67-71/73+"
    "79*83-89/97+2*2*22+1";
static_assert(kLong255.size() == 255);

// The size 9 must match the number of sets listed; each deep_nesting expression appears twice to
// fill the eight slots.
inline constexpr std::array<ExpressionSet, 9> kExpressionSets = {{
    {"short_arithmetic", {"1+2", "2*3-4", "10/4", "7-2*3", "(1+2)*3", "2^10", "-5+3", "1.5*4"}},
    {"keywords", {"pi*rt2", "ln2+ln10", "log2*cal", "c/rt3", "5 mod 3", "6 and 3 or 8", "3 diag 4",
                  "3.3 par 10"}},
    {"functions_a", {"sin(30)+cos(60)", "tan(45)*cot(45)", "asin(0.5)+acos(0.5)", "atan(1)",
                     "sinh(1)-cosh(1)", "tanh(0.5)+coth(2)", "asinh(1)+acosh(2)", "atanh(0.5)+acoth(2)"}},
    {"functions_b", {"exp(1)+ln(2)", "log(100)+gol(2)", "sqrt(2)+sqr(3)", "int(2.7)+frac(2.7)",
                     "round(2.5)+rndg(1.005)", "rnd3(2.0005)+deg(1)", "arc(180)+erf(1)",
                     "abs(-3)+sign(-2)+plus(4)+in(2.54)+ft(30.48)+ni(1)+tf(1)+reg(0)"}},
    {"angles", {"35\xC2\xB0" "12'", "35\xC2\xB0" "12'45\"", "120 real 35\xC2\xB0" "12'45\"", "1\xC2\xB0" "2'3'",
                "90\xC2\xB0", "1.5\xC2\xB0", "45\xC2\xB0" "30'", "10\xC2\xB0" "59'59\""}},
    {"factorials", {"5!", "20!", "0!", "5!-3!", "1+1/1!+1/2!+1/3!", "10!/9!", "-4!", "12!"}},
    {"long_255", {kLong255, kLong255, kLong255, kLong255, kLong255, kLong255, kLong255, kLong255}},
    {"deep_nesting", {"((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))",
                      "1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1",
                      "-(-(-(-(-(-(-(-(-(-(1))))))))))", "sin(cos(sin(cos(sin(cos(sin(cos(1))))))))",
                      "((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))",
                      "1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1^1",
                      "-(-(-(-(-(-(-(-(-(-(1))))))))))", "sin(cos(sin(cos(sin(cos(sin(cos(1))))))))"}},
    {"errors", {"1/0", "XYZ+1", "2E", "(2", "ln(0)", "sqrt(-4)", "3e9 mod 2", "21!"}},
}};
