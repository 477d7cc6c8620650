#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "form_description.h"

// A window that fixes its own colours cannot take the rest from a theme: a
// dark theme's light text would stand on the fixed silver, its dark fields
// under the fixed black text, and its larger padding would cut the texts
// that fit their designed places. So a form's controls keep the look of
// GTK's own drawing under every theme: its colours in every state (the
// window's colour where the form has one), its line widths and its padding,
// the lengths at the scale.
//
// What GTK draws in pixels of its own, whatever the font: check marks and
// radio dots, scroll bars, the drop-down arrow, focus lines, the room in a
// message box. They follow the
// scale, in the program's windows and in the theme's styles for the rest
// (tooltips, drop-down lists, the error box); padding stays as it is, as the
// design's texts were fitted to it.
// A form's colour as GTK takes it.
GdkColor ToGdk(Color color);

struct ThemeLength {
  GType (*kind)();    // of widget that has the style property
  const char *owner;  // the class that defines it
  const char *property;
};
std::span<const ThemeLength> ScaledLengths();

// The body of the rc style that every widget of the form gets.
std::string FormLookStyle(std::optional<Color> color, double scale);

// The colour as an rc file writes it, every bit kept: "#dcdcdadad5d5".
std::string RcColor(const GdkColor &color);
