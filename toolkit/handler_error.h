#pragma once

#include <exception>
#include <string_view>

// A C++ exception escaping an event handler does not end the program: it is
// reported in a message box that offers to go on or to end the program.
void ReportHandlerError(std::string_view message);

// Runs one event handler; returns false when it ended with an error, which
// has then been reported.
template <class Handler>
bool RunHandler(Handler &&handler) {
  try {
    handler();
    return true;
  } catch (const std::exception &error) {
    ReportHandlerError(error.what());
  } catch (...) {
    ReportHandlerError("Unknown error");
  }
  return false;
}
