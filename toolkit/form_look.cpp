#include "form_look.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "screen_scale.h"

namespace {

constexpr ThemeLength kScaledLengths[] = {
    {gtk_check_button_get_type, "GtkCheckButton", "indicator-size"},
    {gtk_check_button_get_type, "GtkCheckButton", "indicator-spacing"},
    {gtk_vscrollbar_get_type, "GtkRange", "slider-width"},
    {gtk_vscrollbar_get_type, "GtkRange", "stepper-size"},
    {gtk_vscrollbar_get_type, "GtkRange", "trough-border"},
    {gtk_vscrollbar_get_type, "GtkScrollbar", "min-slider-length"},
    {gtk_scrolled_window_get_type, "GtkScrolledWindow", "scrollbar-spacing"},
    {gtk_combo_box_get_type, "GtkComboBox", "arrow-size"},
    {gtk_widget_get_type, "GtkWidget", "focus-line-width"},
    {gtk_widget_get_type, "GtkWidget", "focus-padding"},
    {gtk_dialog_get_type, "GtkDialog", "content-area-border"},
    {gtk_dialog_get_type, "GtkDialog", "action-area-border"},
    {gtk_dialog_get_type, "GtkDialog", "button-spacing"},
    {gtk_message_dialog_get_type, "GtkMessageDialog", "message-border"},
};

bool ScalesWithScreen(std::string_view name) {
  for (const ThemeLength &length : kScaledLengths)
    if (name == std::string(length.owner) + "::" + length.property) return true;
  return false;
}

// The kinds of widget a form is made of, each with the style properties it
// defines itself: a property is written once, for the class that owns it.
constexpr GType (*kFormKinds[])() = {
    gtk_widget_get_type,   gtk_button_get_type,     gtk_check_button_get_type,     gtk_entry_get_type,
    gtk_combo_box_get_type, gtk_range_get_type,     gtk_scrollbar_get_type,        gtk_scrolled_window_get_type,
    gtk_tree_view_get_type, gtk_arrow_get_type,
};

// Padding that GTK's drawing takes when the property is unset, where its
// default value is none.
struct BorderDefault {
  std::string_view property;  // Owner::name
  int width;                  // on each side
};
constexpr BorderDefault kBorderDefaults[] = {
    {"GtkButton::default-border", 1},
    {"GtkButton::default-outside-border", 0},
    {"GtkButton::inner-border", 1},
    {"GtkEntry::inner-border", 2},
};

// Colours that GTK's drawing takes from the style when the property is
// unset: a list's rows stand on the fields' background.
constexpr std::string_view kBaseColored[] = {"GtkTreeView::even-row-color", "GtkTreeView::odd-row-color"};

constexpr GtkStateType kStates[] = {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT, GTK_STATE_SELECTED,
                                    GTK_STATE_INSENSITIVE};
constexpr const char *kStateNames[] = {"NORMAL", "ACTIVE", "PRELIGHT", "SELECTED", "INSENSITIVE"};
static_assert(std::size(kStates) == std::size(kStateNames));

// GTK's own colours and line widths, which no theme changes: a style fresh
// from the toolkit has them before any rc file is applied.
std::string ColorLines(const GtkStyle *own, std::optional<Color> color, double scale) {
  std::string lines;
  auto line = [&lines](const char *field, const char *state, const GdkColor &value) {
    lines += "  " + std::string(field) + "[" + state + "] = \"" + RcColor(value) + "\"\n";
  };
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    GtkStateType state = kStates[i];
    line("fg", kStateNames[i], own->fg[state]);
    line("bg", kStateNames[i], state == GTK_STATE_NORMAL && color ? ToGdk(*color) : own->bg[state]);
    line("text", kStateNames[i], own->text[state]);
    line("base", kStateNames[i], own->base[state]);
  }
  lines += "  xthickness = " + std::to_string(ToScreenPixels(own->xthickness, scale)) + "\n";
  lines += "  ythickness = " + std::to_string(ToScreenPixels(own->ythickness, scale)) + "\n";
  return lines;
}

std::string Quoted(const char *text) {
  std::string quoted = "\"";
  for (const char *c = text; *c; ++c) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(*c));
    quoted += escaped;
  }
  return quoted + "\"";
}

std::string Border(int width) {
  std::string side = std::to_string(width);
  return "{ " + side + ", " + side + ", " + side + ", " + side + " }";
}

// The property's default as an rc file writes it; empty for a colour or a
// border left unset, which GTK's drawing reads as its own.
std::string DefaultValue(const GParamSpec *spec, const std::string &name, const GtkStyle *own, double scale) {
  GValue value = G_VALUE_INIT;
  g_value_init(&value, spec->value_type);
  g_param_value_set_default(const_cast<GParamSpec *>(spec), &value);
  std::string text;
  GType type = spec->value_type;
  if (type == G_TYPE_INT) {
    int length = g_value_get_int(&value);
    text = std::to_string(ScalesWithScreen(name) ? ToScreenPixels(length, scale) : length);
  } else if (type == G_TYPE_UINT) {
    text = std::to_string(g_value_get_uint(&value));
  } else if (type == G_TYPE_BOOLEAN) {
    text = g_value_get_boolean(&value) ? "1" : "0";
  } else if (type == G_TYPE_FLOAT) {
    char number[32];
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(g_value_get_float(&value)));
    text = number;
  } else if (G_TYPE_IS_ENUM(type)) {
    GEnumValue *entry = g_enum_get_value(G_ENUM_CLASS(g_type_class_peek(type)), g_value_get_enum(&value));
    if (entry) text = entry->value_nick;
  } else if (type == G_TYPE_STRING) {
    if (const char *string = g_value_get_string(&value)) text = Quoted(string);
  } else if (type == GDK_TYPE_COLOR) {
    for (std::string_view colored : kBaseColored)
      if (colored == name) text = "\"" + RcColor(own->base[GTK_STATE_NORMAL]) + "\"";
  } else if (type == GTK_TYPE_BORDER) {
    for (const BorderDefault &border : kBorderDefaults)
      if (border.property == name) text = Border(border.width);
  }
  g_value_unset(&value);
  return text;
}

std::string PropertyLines(const GtkStyle *own, double scale) {
  std::string lines;
  for (auto kind : kFormKinds) {
    gpointer widgetClass = g_type_class_ref(kind());
    guint count = 0;
    GParamSpec **specs = gtk_widget_class_list_style_properties(GTK_WIDGET_CLASS(widgetClass), &count);
    for (guint i = 0; i < count; ++i) {
      if (specs[i]->owner_type != kind()) continue;
      std::string name = std::string(g_type_name(kind())) + "::" + specs[i]->name;
      std::string value = DefaultValue(specs[i], name, own, scale);
      if (!value.empty()) lines += "  " + name + " = " + value + "\n";
    }
    g_free(specs);
    g_type_class_unref(widgetClass);
  }
  return lines;
}

}  // namespace

GdkColor ToGdk(Color color) {
  GdkColor gdk{};
  gdk.red = static_cast<guint16>(color.r * 257);
  gdk.green = static_cast<guint16>(color.g * 257);
  gdk.blue = static_cast<guint16>(color.b * 257);
  return gdk;
}

std::span<const ThemeLength> ScaledLengths() { return kScaledLengths; }

std::string RcColor(const GdkColor &color) {
  char text[16];
  std::snprintf(text, sizeof text, "#%04x%04x%04x", color.red, color.green, color.blue);
  return text;
}

std::string FormLookStyle(std::optional<Color> color, double scale) {
  GtkStyle *own = gtk_style_new();
  std::string lines = "  engine \"\" {}\n" + ColorLines(own, color, scale) + PropertyLines(own, scale);
  g_object_unref(own);
  return lines;
}
