#pragma once

#include <cfloat>

// Every number the calculator reads, computes, stores or shows is an x87
// 80-bit extended value: 64-bit significand with an explicit integer bit.
using Float80 = long double;

static_assert(LDBL_MANT_DIG == 64, "Zorbel 3 needs long double to be the x87 80-bit format");
