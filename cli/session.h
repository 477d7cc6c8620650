#pragma once

#include "io.h"
#include "options.h"

// An interactive session on a terminal: a banner, then a prompt for each line, answered at
// once; lines that begin with ":" are commands. `startArgument` is argv[0]. Returns the exit
// status.
int RunSession(const Options &options, const char *startArgument, OutputBuffer &out);
