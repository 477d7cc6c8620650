#include "handler_error.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "forms.h"

namespace {

enum Choice { kGoOn = 1, kEndProgram = 2 };

// A box's icon and the room around its texts, in pixels of the design.
constexpr int kIconPixels = 48;
// As GTK lays a message box out.
constexpr int kBorder = 5;
constexpr int kContentSpacing = 14;
constexpr int kIconSpacing = 12;
constexpr int kTextSpacing = 12;
// Taken off the style's "message-border" for the room round the icon and
// the texts.
constexpr int kMessageBorderLess = 7;

// GTK's icon at the scale, in a size of its own.
GtkWidget *ScaledIcon(const char *stockIcon, int pixels) {
  GtkIconSize size = gtk_icon_size_from_name("zorbel3-box");
  if (size == GTK_ICON_SIZE_INVALID) size = gtk_icon_size_register("zorbel3-box", pixels, pixels);
  GtkWidget *icon = gtk_image_new_from_stock(stockIcon, size);
  gtk_misc_set_alignment(GTK_MISC(icon), 0.5, 0);
  gtk_widget_show(icon);
  return icon;
}

// GTK sets the room round the icon and the texts from the theme's
// "message-border" whenever the box's style changes: set again at the scale.
void RoomAtScale(GtkWidget *box, GtkStyle *, gpointer iconAndTexts) {
  gint border = 0;
  gtk_widget_style_get(box, "message-border", &border, nullptr);
  const int room = ToScreenPixels(std::max(0, border - kMessageBorderLess), Application.Scale());
  gtk_container_set_border_width(GTK_CONTAINER(iconAndTexts), static_cast<guint>(room));
}

}  // namespace

void LayOutAtScale(GtkWidget *box, const char *stockIcon) {
  const double scale = Application.Scale();
  GtkWidget *icon = ScaledIcon(stockIcon, ToScreenPixels(kIconPixels, scale));
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
  const auto border = static_cast<guint>(ToScreenPixels(kBorder, scale));
  gtk_container_set_border_width(GTK_CONTAINER(box), border);
  gtk_box_set_spacing(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(box))), ToScreenPixels(kContentSpacing, scale));
  GtkWidget *iconAndTexts = gtk_widget_get_parent(icon);
  gtk_box_set_spacing(GTK_BOX(iconAndTexts), ToScreenPixels(kIconSpacing, scale));
  GtkWidget *texts = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
  gtk_box_set_spacing(GTK_BOX(texts), ToScreenPixels(kTextSpacing, scale));
  g_signal_connect_after(box, "style-set", G_CALLBACK(&RoomAtScale), iconAndTexts);
}

GtkWindow *BoxOwner() {
  GtkWindow *owner = nullptr;
  GList *windows = gtk_window_list_toplevels();
  for (GList *w = windows; w; w = w->next) {
    auto *window = GTK_WINDOW(w->data);
    if (gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL || !gtk_widget_get_visible(GTK_WIDGET(window)))
      continue;
    if (!owner || (Application.MainForm() && GTK_WIDGET(owner) == Application.MainForm()->Window())) owner = window;
  }
  g_list_free(windows);
  return owner;
}

void ReportHandlerError(std::string_view message) {
  std::string text(message);
  GtkWidget *box = gtk_message_dialog_new(BoxOwner(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE,
                                          "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), kBoxTitle);
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  LayOutAtScale(box, GTK_STOCK_DIALOG_ERROR);
  // A screen reader reads the box's texts and the button with the focus:
  // the texts name both buttons, with their keys.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box),
                                           "Go on (Alt+G) to keep working, or End program (Alt+E) to end it at once.");
  gtk_dialog_add_buttons(GTK_DIALOG(box), kEndProgramLabel, kEndProgram, "_Go on", kGoOn, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), kGoOn);
  // Tab goes from button to button as they stand; the texts, which may be
  // selected and copied, are no stops.
  GList *buttonsOnly = g_list_append(nullptr, gtk_dialog_get_action_area(GTK_DIALOG(box)));
  gtk_container_set_focus_chain(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(box))), buttonsOnly);
  g_list_free(buttonsOnly);
  gint choice = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  if (choice == kEndProgram) std::exit(EXIT_FAILURE);
}
