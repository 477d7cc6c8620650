#pragma once

#include <string>
#include <vector>

// The window's register file, found as the window itself finds it at start (FindDataPlaces),
// for the window's program where an installation or the build tree puts it beside this
// program at `thisProgram`. Empty when no window program lies there, or it has no register
// file yet.
std::string FindWindowRegisterFile(const std::string &thisProgram);

// The lines of a register file as the window reads them at start, made valid UTF-8 as the
// window makes them. Only a regular file is read, and only its start, where its ten lines
// lie, so that nothing else put under its name stalls or floods a start. Returns why it
// could not be read, empty when it was.
std::string ReadRegisterLines(const std::string &path, std::vector<std::string> &lines);

// Whether the lines are a register file's: one of the first ten at least begins with a
// value, as every line the window writes does. The window reads any lines, a value it cannot
// read as 0; a file named on the command line is meant to be one.
bool HoldRegisterValues(const std::vector<std::string> &lines);
