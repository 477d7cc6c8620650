#pragma once

#include <string_view>

#include "float80.h"
#include "io.h"

// Writes `text` as a JSON string with its quotes. Valid UTF-8 passes through; a byte that is
// not part of valid UTF-8 is written as \u00XX with XX its value in hex.
void PutJsonString(OutputBuffer &out, std::string_view text);

// Writes the value as glibc's printf "%La" does (0x8p-3 for 1, "inf", "-nan"), which strtold
// reads back to the identical 80-bit value.
void PutHexFloat(OutputBuffer &out, Float80 value);
