#pragma once

#include <gtk/gtk.h>

#include <exception>
#include <string_view>

// A C++ exception escaping an event handler does not end the program: it is
// reported in a message box that offers to go on or to end the program.
void ReportHandlerError(std::string_view message);

// The title and the button that ends the program at once, of every box the
// program shows.
inline constexpr const char *kBoxTitle = "Zorbel 3";
inline constexpr const char *kEndProgramLabel = "_End program";

// The shown window a box belongs to: the program's topmost, the help window
// when it is open, so that the window manager stacks the box above it as
// well as above the main window it covers.
GtkWindow *BoxOwner();

// A message box of the program's with GTK's icon of that name, the icon and
// the room around the box's texts at the scale.
void LayOutAtScale(GtkWidget *box, const char *stockIcon);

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
