#include "handler_error.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace {

enum Choice { kGoOn = 1, kEndProgram = 2 };

}  // namespace

GtkWindow *ActiveWindow() {
  GtkWindow *active = nullptr;
  GList *windows = gtk_window_list_toplevels();
  for (GList *w = windows; w; w = w->next)
    if (gtk_window_is_active(GTK_WINDOW(w->data))) active = GTK_WINDOW(w->data);
  g_list_free(windows);
  return active;
}

void ReportHandlerError(std::string_view message) {
  std::string text(message);
  GtkWidget *box = gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE,
                                          "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), g_get_prgname());
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box),
                                           "Go on to keep working, or end the program at once.");
  gtk_dialog_add_buttons(GTK_DIALOG(box), kEndProgramLabel, kEndProgram, "_Go on", kGoOn, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), kGoOn);
  gint choice = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  if (choice == kEndProgram) std::exit(EXIT_FAILURE);
}
