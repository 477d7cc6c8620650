#pragma once

#include <gtk/gtk.h>

#include <exception>
#include <string_view>

// A C++ exception escaping an event handler does not end the program: it is
// reported in a message box that offers to go on or to end the program.
void ReportHandlerError(std::string_view message);

// The button of the program's boxes that ends it at once.
inline constexpr const char *kEndProgramLabel = "_End program";

// The window a box belongs to: the active one, so that the box stays above a
// window that is kept on top.
GtkWindow *ActiveWindow();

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
