#include "form_look.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "screen_scale.h"

namespace {

// The lengths in pixels that GTK's drawing and a theme's take whatever the
// font, which therefore follow the scale: GTK's own in the forms, elsewhere
// the theme's. A theme's is read for the kind of widget that the program's
// tooltips, drop-down list and boxes have, and written for that kind, so
// that no setting of the theme's for a kind between it and the class that
// defines the property comes first.
struct ThemeLength {
  GType (*kind)();    // of widget the theme's setting is read for
  const char *owner;  // the class that defines the property
  const char *property;
};
constexpr ThemeLength kScaledLengths[] = {
    {gtk_check_button_get_type, "GtkCheckButton", "indicator-size"},
    {gtk_check_button_get_type, "GtkCheckButton", "indicator-spacing"},
    {gtk_vscrollbar_get_type, "GtkRange", "slider-width"},
    {gtk_vscrollbar_get_type, "GtkRange", "stepper-size"},
    {gtk_vscrollbar_get_type, "GtkRange", "stepper-spacing"},
    {gtk_vscrollbar_get_type, "GtkRange", "trough-border"},
    {gtk_vscrollbar_get_type, "GtkScrollbar", "min-slider-length"},
    {gtk_scrolled_window_get_type, "GtkScrolledWindow", "scrollbar-spacing"},
    {gtk_combo_box_get_type, "GtkComboBox", "arrow-size"},
    {gtk_widget_get_type, "GtkWidget", "focus-line-width"},
    {gtk_widget_get_type, "GtkWidget", "focus-padding"},
    {gtk_button_get_type, "GtkButton", "image-spacing"},
    {gtk_button_get_type, "GtkButton", "inner-border"},
    {gtk_button_get_type, "GtkButton", "default-border"},
    {gtk_button_get_type, "GtkButton", "default-outside-border"},
    {gtk_hbutton_box_get_type, "GtkButtonBox", "child-min-width"},
    {gtk_hbutton_box_get_type, "GtkButtonBox", "child-min-height"},
    {gtk_hbutton_box_get_type, "GtkButtonBox", "child-internal-pad-x"},
    {gtk_hbutton_box_get_type, "GtkButtonBox", "child-internal-pad-y"},
    {gtk_message_dialog_get_type, "GtkDialog", "content-area-border"},
    {gtk_message_dialog_get_type, "GtkDialog", "content-area-spacing"},
    {gtk_message_dialog_get_type, "GtkDialog", "action-area-border"},
    {gtk_message_dialog_get_type, "GtkDialog", "button-spacing"},
    {gtk_menu_get_type, "GtkMenu", "vertical-padding"},
    {gtk_menu_get_type, "GtkMenu", "horizontal-padding"},
    {gtk_menu_get_type, "GtkMenu", "vertical-offset"},
    {gtk_menu_get_type, "GtkMenu", "horizontal-offset"},
    {gtk_menu_get_type, "GtkMenu", "scroll-arrow-vlength"},
    {gtk_menu_item_get_type, "GtkMenuItem", "horizontal-padding"},
    {gtk_menu_item_get_type, "GtkMenuItem", "toggle-spacing"},
    {gtk_menu_item_get_type, "GtkMenuItem", "arrow-spacing"},
};

bool ScalesWithScreen(const GParamSpec *spec) {
  for (const ThemeLength &length : kScaledLengths)
    if (g_type_name(spec->owner_type) == std::string_view(length.owner) &&
        spec->name == std::string_view(length.property))
      return true;
  return false;
}

// The kinds of widget in the forms that draw with style properties of their
// own or of their classes below GtkWidget, their inner parts too; GtkWidget's
// own go under its name, and again under the names of the kinds that draw a
// caret, for which themes set the caret's look. A theme may set a property
// for a kind below the class that defines it ("GtkScrollbar::slider-width",
// "GtkRadioButton::indicator-size", "GtkEntry::cursor-aspect-ratio"), and
// GTK takes the setting of the nearest kind: each kind gets its properties
// under its own name.
struct FormKind {
  GType (*kind)();
  bool widgetsOwn;  // GtkWidget's own properties too
};
constexpr FormKind kFormKinds[] = {
    {gtk_widget_get_type, true},          {gtk_entry_get_type, true},         {gtk_text_view_get_type, true},
    {gtk_combo_box_get_type, false},      {gtk_arrow_get_type, false},        {gtk_button_get_type, false},
    {gtk_toggle_button_get_type, false},  {gtk_check_button_get_type, false}, {gtk_radio_button_get_type, false},
    {gtk_scrolled_window_get_type, false}, {gtk_vscrollbar_get_type, false},  {gtk_tree_view_get_type, false},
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

int BorderDefaultWidth(std::string_view property) {
  for (const BorderDefault &border : kBorderDefaults)
    if (border.property == property) return border.width;
  return 0;
}

// Colours that GTK's drawing takes from the style when the property is
// unset: a list's rows stand on the fields' background, and a caret has the
// colour of GTK's text (a field of the forms that shows its text in another
// colour keeps that caret).
struct StyleColor {
  std::string_view property;
  GdkColor (GtkStyle::*field)[5];  // of which the NORMAL state's
};
constexpr StyleColor kStyleColored[] = {
    {"GtkTreeView::even-row-color", &GtkStyle::base},
    {"GtkTreeView::odd-row-color", &GtkStyle::base},
    {"GtkWidget::cursor-color", &GtkStyle::text},
};

constexpr GtkStateType kStates[] = {GTK_STATE_NORMAL, GTK_STATE_ACTIVE, GTK_STATE_PRELIGHT, GTK_STATE_SELECTED,
                                    GTK_STATE_INSENSITIVE};
constexpr const char *kStateNames[] = {"NORMAL", "ACTIVE", "PRELIGHT", "SELECTED", "INSENSITIVE"};
static_assert(std::size(kStates) == std::size(kStateNames));

// GTK's own colours and line widths, which no theme changes: a style fresh
// from the toolkit has them before any rc file is applied.
std::string ColorLines(const GtkStyle *own) {
  std::string lines;
  auto line = [&lines](const char *field, const char *state, const GdkColor &value) {
    lines += "  " + std::string(field) + "[" + state + "] = \"" + RcColor(value) + "\"\n";
  };
  for (std::size_t i = 0; i < std::size(kStates); ++i) {
    GtkStateType state = kStates[i];
    line("fg", kStateNames[i], own->fg[state]);
    line("bg", kStateNames[i], own->bg[state]);
    line("text", kStateNames[i], own->text[state]);
    line("base", kStateNames[i], own->base[state]);
  }
  lines += "  xthickness = " + std::to_string(own->xthickness) + "\n";
  lines += "  ythickness = " + std::to_string(own->ythickness) + "\n";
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

std::string Border(const GtkBorder &border) {
  return "{ " + std::to_string(border.left) + ", " + std::to_string(border.right) + ", " + std::to_string(border.top) +
         ", " + std::to_string(border.bottom) + " }";
}

GtkBorder Uniform(int width) { return {width, width, width, width}; }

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
    text = std::to_string(ScalesWithScreen(spec) ? ToScreenPixels(length, scale) : length);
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
    for (const StyleColor &colored : kStyleColored)
      if (colored.property == name) text = "\"" + RcColor((own->*colored.field)[GTK_STATE_NORMAL]) + "\"";
  } else if (type == GTK_TYPE_BORDER) {
    for (const BorderDefault &border : kBorderDefaults)
      if (border.property == name) text = Border(Uniform(border.width));
  }
  g_value_unset(&value);
  return text;
}

std::string PropertyLines(const GtkStyle *own, double scale) {
  std::string lines;
  for (const FormKind &form : kFormKinds) {
    const GType kind = form.kind();
    gpointer widgetClass = g_type_class_ref(kind);
    guint count = 0;
    GParamSpec **specs = gtk_widget_class_list_style_properties(GTK_WIDGET_CLASS(widgetClass), &count);
    for (guint i = 0; i < count; ++i) {
      if (specs[i]->owner_type == GTK_TYPE_WIDGET && !form.widgetsOwn) continue;
      std::string owned = std::string(g_type_name(specs[i]->owner_type)) + "::" + specs[i]->name;
      std::string value = DefaultValue(specs[i], owned, own, scale);
      if (value.empty()) continue;
      lines += "  " + std::string(g_type_name(kind)) + "::" + specs[i]->name + " = " + value + "\n";
    }
    g_free(specs);
    g_type_class_unref(widgetClass);
  }
  return lines;
}

// The style the theme gives every widget of the kind.
GtkStyle *ThemeStyle(GType kind) {
  GtkStyle *style = gtk_rc_get_style_by_paths(gtk_settings_get_default(), nullptr, nullptr, kind);
  return style ? style : gtk_widget_get_default_style();
}

GtkBorder ScaledBorder(const GtkBorder &border, double scale) {
  auto side = [scale](gint width) { return ToScreenPixels(width, scale); };
  return {side(border.left), side(border.right), side(border.top), side(border.bottom)};
}

// The theme's setting for the kind, or GTK's default where it has none, at
// the scale, as an rc file writes it. A line of the theme's stays at least a
// pixel wide, as no scale is below 1.
std::string ThemeValueAtScale(const ThemeLength &length, double scale) {
  const GType kind = length.kind();
  GtkStyle *theme = ThemeStyle(kind);
  gpointer widgetClass = g_type_class_ref(kind);
  const GParamSpec *spec = gtk_widget_class_find_style_property(GTK_WIDGET_CLASS(widgetClass), length.property);
  std::string text;
  if (spec->value_type == GTK_TYPE_BORDER) {
    GtkBorder *border = nullptr;
    gtk_style_get(theme, kind, length.property, &border, nullptr);
    std::string owned = std::string(length.owner) + "::" + length.property;
    text = Border(ScaledBorder(border ? *border : Uniform(BorderDefaultWidth(owned)), scale));
    if (border) gtk_border_free(border);
  } else {
    gint value = 0;
    gtk_style_get(theme, kind, length.property, &value, nullptr);
    text = std::to_string(ToScreenPixels(value, scale));
  }
  g_type_class_unref(widgetClass);
  return text;
}

}  // namespace

GdkColor ToGdk(Color color) {
  GdkColor gdk{};
  gdk.red = static_cast<guint16>(color.r * 257);
  gdk.green = static_cast<guint16>(color.g * 257);
  gdk.blue = static_cast<guint16>(color.b * 257);
  return gdk;
}

std::string ScaledThemeStyle(double scale) {
  std::string body;
  for (const ThemeLength &length : kScaledLengths)
    body += "  " + std::string(g_type_name(length.kind())) + "::" + length.property + " = " +
            ThemeValueAtScale(length, scale) + "\n";
  return "style \"scaled theme\" {\n" + body + "}\nwidget \"*\" style \"scaled theme\"\n";
}

std::string RcColor(const GdkColor &color) {
  char text[16];
  std::snprintf(text, sizeof text, "#%04x%04x%04x", color.red, color.green, color.blue);
  return text;
}

std::string FormLookStyle(double scale) {
  GtkStyle *own = gtk_style_new();
  std::string lines = "  engine \"\" {}\n" + ColorLines(own) + PropertyLines(own, scale);
  g_object_unref(own);
  return lines;
}
