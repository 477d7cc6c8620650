#pragma once

#include <string_view>

#include "float80.h"
#include "io.h"

// Writes `text` as a JSON string with its quotes. Valid UTF-8 passes through; a byte that is
// not part of valid UTF-8 is written as \u00XX with XX its value in hex. For a terminal, DEL
// and the C1 controls are escaped too (\u007f, \u0080 to \u009f), as a terminal would act on them.
void PutJsonString(OutputBuffer &out, std::string_view text, bool forTerminal);

// Writes the value as glibc's printf "%La" does (0x8p-3 for 1, "inf", "-nan"), which strtold
// reads back to the identical 80-bit value.
void PutHexFloat(OutputBuffer &out, Float80 value);
