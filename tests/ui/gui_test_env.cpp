// gtest before any X11 header: Xlib defines None, Bool, Status, True, False.
#include <gtest/gtest.h>

#include "gui_test_env.h"
#include "file_test_support.h"
#include "Unit1.h"
#include "Unit2.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace gui {

// Flushes outgoing requests first, so the events they cause can arrive. Then it handles every
// pending event without blocking; events that arrive later are not waited for.
void Pump() {
  gdk_flush();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Returns whether the window became viewable, but forces pending redraws and pumps in either case,
// so that later measurements see a drawn window.
bool WaitMapped(GtkWidget *window) {
  bool mapped = PumpUntil([&] {
    GdkWindow *shown = gtk_widget_get_window(window);
    return shown && gdk_window_is_viewable(shown);
  });
  gdk_window_process_all_updates();
  Pump();
  return mapped;
}

static Display *XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// x and y are relative to the widget's allocation. The pointer moves in screen coordinates through
// XTest, then button 1 is pressed and released `times` times back to back, so 2 arrives as a
// double click. XSync makes sure the server has handled everything before Pump delivers it.
void ClickAt(GtkWidget *widget, int x, int y, int times) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  GdkWindow *window = gtk_widget_get_window(widget);
  int originX = 0, originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  // A widget without a window of its own is placed inside its parent's.
  if (!gtk_widget_get_has_window(widget)) {
    originX += allocation.x;
    originY += allocation.y;
  }
  Display *display = XDisplay();
  XTestFakeMotionEvent(display, -1, originX + x, originY + y, CurrentTime);
  for (int i = 0; i < times; ++i) {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  }
  XSync(display, False);
  Pump();
}

void Click(GtkWidget *widget) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  ClickAt(widget, allocation.width / 2, allocation.height / 2);
}

// The resize goes straight to the X server, bypassing GTK. GTK learns the new size only from the
// server's notification, which Pump then delivers.
void ResizeOnServer(GtkWidget *window, int width, int height) {
  XResizeWindow(XDisplay(), GDK_WINDOW_XID(gtk_widget_get_window(window)), static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XSync(XDisplay(), False);
  Pump();
}

// Sends the WM_DELETE_WINDOW client message a window manager would send. It names the protocol
// atom in l[0] under WM_PROTOCOLS, with format 32.
void RequestClose(GtkWidget *window) {
  Display *display = XDisplay();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(window));
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XSync(display, False);
  Pump();
}

// Builds a press event and a release event and hands them straight to gtk_main_do_event, bypassing
// the X server. The window is referenced because gdk_event_free releases it along with the event's
// string.
void PressKey(GtkWidget *widget, guint keyval) {
  // An entry selects all its text when it takes the focus: take it once only.
  if (!gtk_widget_is_focus(widget)) gtk_widget_grab_focus(widget);
  GtkWidget *top = gtk_widget_get_toplevel(widget);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent *event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    event->key.send_event = TRUE;
    event->key.keyval = keyval;
    GdkKeymapKey *keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyval, &keys, &count) && count > 0)
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    // Eight bytes hold any UTF-8 character g_unichar_to_utf8 writes, plus the terminator. Keys
    // without a character, such as arrows, leave the string empty.
    gchar text[8] = {};
    if (gunichar c = gdk_keyval_to_unicode(keyval)) g_unichar_to_utf8(c, text);
    event->key.string = g_strdup(text);
    event->key.length = static_cast<gint>(std::strlen(text));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  Pump();
}

// Each UTF-8 character becomes one keyval and one press-and-release through PressKey.
void TypeText(GtkWidget *widget, std::string_view text) {
  for (const char *c = text.data(); c < text.data() + text.size(); c = g_utf8_next_char(c))
    PressKey(widget, gdk_unicode_to_keyval(g_utf8_get_char(c)));
}

Place PlaceIn(GtkWidget *widget, GtkWidget *ancestor) {
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, ancestor, 0, 0, &x, &y);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  return {x, y, allocation.width, allocation.height};
}

// Asks for at most 64 items of any type. A missing property, or one not in 32-bit format, gives an
// empty vector.
std::vector<unsigned long> WindowProperty(GtkWidget *window, const char *name) {
  Display *display = XDisplay();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  XGetWindowProperty(display, GDK_WINDOW_XID(gtk_widget_get_window(window)), XInternAtom(display, name, False), 0,
                     64, False, AnyPropertyType, &type, &format, &count, &after, &data);
  std::vector<unsigned long> values;
  // Xlib hands 32-bit items over as longs.
  if (data && format == 32) {
    auto *items = reinterpret_cast<unsigned long *>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

// A file that cannot be opened yields an empty string.
std::string ReadFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Checks every 20 ms, but only while something runs the main loop, such as Pump or PumpUntil.
ErrorBoxWatcher::ErrorBoxWatcher() : source_(g_timeout_add(20, &ErrorBoxWatcher::Answer, this)) {}

ErrorBoxWatcher::~ErrorBoxWatcher() { g_source_remove(source_); }

gboolean ErrorBoxWatcher::Answer(gpointer data) {
  auto *self = static_cast<ErrorBoxWatcher *>(data);
  GList *windows = gtk_window_list_toplevels();
  for (GList *w = windows; w; w = w->next) {
    if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    gchar *text = nullptr;
    g_object_get(w->data, "text", &text, nullptr);
    self->messages.emplace_back(text ? text : "");
    g_free(text);
    // Each visible message box is recorded and answered with response 1. The source returns TRUE,
    // so it keeps firing until the destructor removes it.
    gtk_dialog_response(GTK_DIALOG(w->data), 1);
  }
  g_list_free(windows);
  return TRUE;
}

}  // namespace gui

namespace {

// Process id of the Xvfb this program started, or -1 when there is none.
pid_t xvfb = -1;

void StopXvfb() {
  if (xvfb <= 0) return;
  kill(xvfb, SIGTERM);
  // Waiting reaps the child, so no zombie outlives the tests.
  waitpid(xvfb, nullptr, 0);
  xvfb = -1;
}

// -displayfd: Xvfb picks a free display and writes its number once it is
// ready, so parallel test processes never race for one.
bool StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  xvfb = fork();
  if (xvfb == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2800x1000x24", "-nolisten", "tcp",
           "-noreset", static_cast<char *>(nullptr));
    // If exec fails, the child exits. Its end of the pipe closes, and the parent reads no number.
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

// GTK's own complaints are test failures.
void FailOnWarnings(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
    ADD_FAILURE() << (domain ? domain : "") << ": " << message;
  else
    g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // An existing DISPLAY is used as it is; Xvfb starts only when none is set.
  if (!getenv("DISPLAY") && !StartXvfb()) {
    std::fprintf(stderr, "could not start Xvfb\n");
    StopXvfb();
    return 1;
  }
  // No user theme, no accessibility bridge, no input method: the same
  // toolkit on every machine.
  setenv("GTK2_RC_FILES", "/dev/null", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("GTK_MODULES");
  unsetenv("GTK_IM_MODULE");
  // Fonts fitted to a scale are measured, not read from the user's cache.
  ScratchDirectory cache;
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "gtk_init_check failed (DISPLAY=%s)\n", getenv("DISPLAY"));
    StopXvfb();
    return 1;
  }
  Application.ApplyFormStyles({&kForm1Description, &kForm2Description});
  // The handler is installed after gtk_init_check, so messages logged during startup go to the
  // default handler instead of failing a test.
  g_log_set_default_handler(FailOnWarnings, nullptr);
  int result = RUN_ALL_TESTS();
  StopXvfb();
  return result;
}
