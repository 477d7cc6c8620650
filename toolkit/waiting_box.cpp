/*
 * Wait records the time of its first call and shows a modal box once kShowWaitingBoxMs has passed.
 * Each call then runs every pending GTK event and sleeps one step. Only the "End without saving"
 * response exits; other responses are ignored and delete events are refused. The box therefore
 * stays until the WaitingBox is destroyed.
 */
#include "waiting_box.h"

#include <cstdlib>
#include <utility>

#include "handler_error.h"

namespace {

// Each Wait sleeps 10 ms after draining the events.
constexpr gulong kWaitStepUs = 10000;

enum Choice { kWait = 1, kEndWithoutSaving = 2 };
constexpr const char *kWaitLabel = "_Wait";
constexpr const char *kEndWithoutSavingLabel = "_End without saving";

void Answer(GtkDialog *, gint choice, gpointer) {
  // Every other response, the Wait button's included, returns and leaves the box shown.
  if (choice == kEndWithoutSaving) std::exit(EXIT_FAILURE);
}

// Escape and the window manager's close come as a delete event, which would
// take the box down while the wait goes on.
gboolean KeepShown(GtkWidget *, GdkEvent *, gpointer) { return TRUE; }

}  // namespace

WaitingBox::WaitingBox(std::string message, std::string detail)
    : message_(std::move(message)), detail_(std::move(detail)) {}

WaitingBox::~WaitingBox() {
  if (box_) gtk_widget_destroy(box_);
}

bool WaitingBox::Wait() {
  const gint64 now = g_get_monotonic_time();
  // A start_ of 0 means Wait was not called before. The first call measures no elapsed time, so it
  // never shows the box.
  if (start_ == 0) start_ = now;
  if (!box_ && now - start_ >= gint64{kShowWaitingBoxMs} * 1000) Show();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  g_usleep(kWaitStepUs);
  return true;
}

void WaitingBox::Show() {
  box_ = gtk_message_dialog_new(BoxOwner(), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s",
                                message_.c_str());
  gtk_window_set_title(GTK_WINDOW(box_), kBoxTitle);
  gtk_window_set_keep_above(GTK_WINDOW(box_), TRUE);
  LayOutAtScale(box_, GTK_STOCK_DIALOG_INFO);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box_), "%s", detail_.c_str());
  gtk_dialog_add_button(GTK_DIALOG(box_), kEndWithoutSavingLabel, kEndWithoutSaving);
  GtkWidget *wait = gtk_dialog_add_button(GTK_DIALOG(box_), kWaitLabel, kWait);
  gtk_dialog_set_default_response(GTK_DIALOG(box_), kWait);
  gtk_widget_grab_focus(wait);
  g_signal_connect(box_, "response", G_CALLBACK(&Answer), nullptr);
  g_signal_connect(box_, "delete-event", G_CALLBACK(&KeepShown), nullptr);
  gtk_widget_show_all(box_);
}
