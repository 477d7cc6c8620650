#pragma once

#include <string>

// The window's register file, found as the window itself finds it at start (FindDataPlaces),
// for the window's program where an installation or the build tree puts it beside this
// program at `thisProgram`. Empty when no window program lies there, or it has no register
// file yet.
std::string FindWindowRegisterFile(const std::string &thisProgram);
