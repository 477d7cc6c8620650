// A bare GTK 2 program with the controls of the calculator's main window, of
// the same kinds and in the same places, and a hidden second window holding a
// text view, as the help window is. Nothing else: no engine, no data files, no
// fonts or colours of its own. The start-up benchmark times it beside the
// calculator, so the ratio of the two shows what the calculator adds to what
// GTK itself costs, on a busy machine as on an idle one. Given ZORBEL3_SCALE
// or GDK_SCALE, as the calculator is, it multiplies its places and sizes and
// the resolution of its text by that number, as the calculator does on a
// dense screen.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <array>
#include <cmath>
#include <string>

namespace {

enum class Kind { ComboEntry, Entry, Group, Radio, SpinEntry, Check, Button, List, Label, Image };

// Places are left, top, width, height inside the window, or inside the group
// for radio buttons; radio buttons belong to the group row before them.
struct ControlRow {
  Kind kind;
  int left, top, width, height;
  const char *text;
};

constexpr std::array kMainWindowControls{
    ControlRow{Kind::ComboEntry, 4, 3, 305, 30, "Enter an expression"},
    ControlRow{Kind::Entry, 4, 32, 238, 30, "result"},
    ControlRow{Kind::Group, 320, 36, 45, 75, "trig"},
    ControlRow{Kind::Radio, 6, 0, 31, 55, "°"},
    ControlRow{Kind::Radio, 6, 35, 33, 21, "π"},
    ControlRow{Kind::Group, 368, 36, 52, 100, "mode"},
    ControlRow{Kind::Radio, 0, 0, 40, 15, "G"},
    ControlRow{Kind::Radio, 0, 15, 40, 15, "E"},
    ControlRow{Kind::Radio, 0, 30, 40, 15, "f"},
    ControlRow{Kind::Radio, 0, 45, 40, 15, "#"},
    ControlRow{Kind::Radio, 0, 60, 40, 15, "€"},
    ControlRow{Kind::SpinEntry, 423, 70, 37, 31, "17"},
    ControlRow{Kind::SpinEntry, 423, 33, 37, 31, "4"},
    ControlRow{Kind::Check, 245, 40, 40, 21, ". ,"},
    ControlRow{Kind::Check, 290, 40, 21, 21, ""},
    ControlRow{Kind::Button, 71, 70, 114, 25, "DownLoad Address"},
    ControlRow{Kind::Entry, 509, 32, 150, 30, ""},
    ControlRow{Kind::Button, 475, 33, 31, 25, "!"},
    ControlRow{Kind::List, 481, 60, 205, 90, ""},
    ControlRow{Kind::Button, 662, 32, 22, 25, ""},
    ControlRow{Kind::Label, 653, 36, 11, 22, " "},
    ControlRow{Kind::Image, 721, 33, 112, 109, ""},
};

constexpr int kSpinLow = 2;
constexpr int kSpinHigh = 17;
constexpr guint32 kImageColour = 0x808080ffU;  // RGBA
constexpr int kHelpLines = 120;

GtkWidget *NewComboEntry(const char *text) {
  GtkListStore *history = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget *combo = gtk_combo_box_new_with_model_and_entry(GTK_TREE_MODEL(history));
  g_object_unref(history);
  gtk_combo_box_set_entry_text_column(GTK_COMBO_BOX(combo), 0);
  gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), text);
  return combo;
}

GtkWidget *NewEntry(const char *text) {
  GtkWidget *entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  return entry;
}

GtkWidget *NewSpinEntry(const char *text) {
  GtkWidget *spin = gtk_spin_button_new_with_range(kSpinLow, kSpinHigh, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), g_ascii_strtod(text, nullptr));
  return spin;
}

GtkWidget *NewList() {
  GtkListStore *lines = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(lines));
  g_object_unref(lines);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                              nullptr);
  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  return scrolled;
}

GtkWidget *NewImage(int width, int height) {
  GdkPixbuf *picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  gdk_pixbuf_fill(picture, kImageColour);
  GtkWidget *image = gtk_image_new_from_pixbuf(picture);
  g_object_unref(picture);
  return image;
}

// A group is a frame around a fixed container that takes its radio buttons.
GtkWidget *NewGroup(const char *caption, GtkWidget **inside) {
  GtkWidget *frame = gtk_frame_new(caption);
  *inside = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(frame), *inside);
  return frame;
}

GtkWidget *NewRadio(const char *text, GtkWidget *mate) {
  if (mate == nullptr) return gtk_radio_button_new_with_label(nullptr, text);
  return gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(mate), text);
}

GtkWidget *NewCheck(const char *text) {
  return *text == '\0' ? gtk_check_button_new() : gtk_check_button_new_with_label(text);
}

double Scale() {
  for (const char *name : {"ZORBEL3_SCALE", "GDK_SCALE"}) {
    const char *scale = g_getenv(name);
    if (scale && g_ascii_strtod(scale, nullptr) > 1) return g_ascii_strtod(scale, nullptr);
  }
  return 1;
}

int Scaled(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

void ScaleText(double scale) {
  GtkSettings *settings = gtk_settings_get_default();
  gint dpi = 0;
  g_object_get(settings, "gtk-xft-dpi", &dpi, nullptr);
  g_object_set(settings, "gtk-xft-dpi", Scaled(dpi, scale), nullptr);
}

void Place(GtkWidget *fixed, GtkWidget *control, const ControlRow &row, double scale) {
  gtk_widget_set_size_request(control, Scaled(row.width, scale), Scaled(row.height, scale));
  gtk_fixed_put(GTK_FIXED(fixed), control, Scaled(row.left, scale), Scaled(row.top, scale));
}

GtkWidget *NewMainWindow(double scale) {
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare GTK 2 window");
  gtk_window_set_default_size(GTK_WINDOW(window), Scaled(316, scale), Scaled(66, scale));
  gtk_window_move(GTK_WINDOW(window), Scaled(251, scale), Scaled(189, scale));
  g_signal_connect(window, "destroy", G_CALLBACK(&gtk_main_quit), nullptr);
  GtkWidget *fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window), fixed);

  GtkWidget *group = nullptr;
  GtkWidget *radio_mate = nullptr;
  for (const ControlRow &row : kMainWindowControls) {
    switch (row.kind) {
      case Kind::ComboEntry: Place(fixed, NewComboEntry(row.text), row, scale); break;
      case Kind::Entry: Place(fixed, NewEntry(row.text), row, scale); break;
      case Kind::Group:
        Place(fixed, NewGroup(row.text, &group), row, scale);
        radio_mate = nullptr;
        break;
      case Kind::Radio:
        radio_mate = NewRadio(row.text, radio_mate);
        Place(group, radio_mate, row, scale);
        break;
      case Kind::SpinEntry: Place(fixed, NewSpinEntry(row.text), row, scale); break;
      case Kind::Check: Place(fixed, NewCheck(row.text), row, scale); break;
      case Kind::Button: Place(fixed, gtk_button_new_with_label(row.text), row, scale); break;
      case Kind::List: Place(fixed, NewList(), row, scale); break;
      case Kind::Label: Place(fixed, gtk_label_new(row.text), row, scale); break;
      case Kind::Image: Place(fixed, NewImage(Scaled(row.width, scale), Scaled(row.height, scale)), row, scale); break;
    }
  }
  return window;
}

// The second window is built but stays hidden, as the help window does at start.
GtkWidget *NewHiddenTextWindow(double scale) {
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare GTK 2 text window");
  gtk_window_set_default_size(GTK_WINDOW(window), Scaled(480, scale), Scaled(263, scale));
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget *view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
  std::string text;
  for (int line = 0; line < kHelpLines; ++line) text += "A line of help text, about as long as the guide's.\n";
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.c_str(),
                           static_cast<gint>(text.size()));
  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_container_add(GTK_CONTAINER(window), scrolled);
  gtk_widget_show_all(scrolled);
  return window;
}

}  // namespace

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  double scale = Scale();
  if (scale > 1) ScaleText(scale);
  gtk_widget_show_all(NewMainWindow(scale));
  NewHiddenTextWindow(scale);
  gtk_main();
  return 0;
}
