#pragma once

// GoogleTest support for the window tests: every test process runs on its own
// Xvfb (unless DISPLAY is set), with one gtk_init and the forms' styles.
#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

#include "form_description.h"

namespace gui {

// Lets the X server and the event loop catch up: every request has reached
// the server and every event it sent back has been handled.
void Pump();

// How many times longer than written a wait for something that should come
// may take: the sanitized build runs several times slower.
inline constexpr int kTimeScale = ZORBEL3_TIME_SCALE;

// Pumps until `done()` holds or `ms` milliseconds (times kTimeScale) have
// passed; returns done().
template <class Condition>
bool PumpUntil(Condition done, int ms = 3000) {
  gint64 end = g_get_monotonic_time() + gint64{ms} * 1000 * kTimeScale;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    gdk_flush();
    if (gtk_events_pending())
      gtk_main_iteration_do(FALSE);
    else
      g_usleep(1000);
  }
  return true;
}

// Waits until a toplevel is on the screen and drawn.
bool WaitMapped(GtkWidget *window);

// A real pointer click (XTest) in the middle of a widget, or at x, y inside it.
void Click(GtkWidget *widget);
void ClickAt(GtkWidget *widget, int x, int y, int times = 1);

// Resizes a window the way a window manager may: straight on the X server,
// bypassing the size limits the window asked for.
void ResizeOnServer(GtkWidget *window, int width, int height);

// Sends the close request of the window manager (WM_DELETE_WINDOW).
void RequestClose(GtkWidget *window);

// A synthesised key press and release on a widget.
void PressKey(GtkWidget *widget, guint keyval);
// Types a UTF-8 text into a widget, one synthesised key per character.
void TypeText(GtkWidget *widget, std::string_view text);

// Position of a widget relative to an ancestor's origin, and its size.
Place PlaceIn(GtkWidget *widget, GtkWidget *ancestor);

// A 32-bit property of a window on the X server (empty when it has none).
std::vector<unsigned long> WindowProperty(GtkWidget *window, const char *name);

std::string ReadFile(const std::string &path);

// While it lives, answers every error box with "Go on", keeping its message.
class ErrorBoxWatcher {
public:
  ErrorBoxWatcher();
  ~ErrorBoxWatcher();
  ErrorBoxWatcher(const ErrorBoxWatcher &) = delete;
  ErrorBoxWatcher &operator=(const ErrorBoxWatcher &) = delete;

  std::vector<std::string> messages;

private:
  static gboolean Answer(gpointer self);
  guint source_;
};

}  // namespace gui
