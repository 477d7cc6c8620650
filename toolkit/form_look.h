#pragma once

#include <gtk/gtk.h>

#include <string>

#include "form_description.h"

// A window that fixes its own colours cannot take the rest from a theme: a
// dark theme's light text would stand on the fixed silver, its dark fields
// under the fixed black text, and its larger padding would cut the texts
// that fit their designed places. So a form's controls keep the look of
// GTK's own drawing under every theme, whatever the priority of the theme's
// rules: its drawing, its colours in every state (the window's colour where
// the form has one), its line widths and its padding.
//
// What GTK draws in pixels of its own, whatever the font, follows the scale.
// In the forms: check marks and radio dots, scroll bars, the drop-down
// arrow and focus lines, while the padding of fields and buttons stays as it
// is, as the design's texts were fitted to it. Around the texts the theme
// draws (tooltips, the drop-down list, the error and waiting boxes): the
// theme's own lengths, or GTK's where it sets none, padding too.

// A form's colour as GTK takes it.
GdkColor ToGdk(Color color);

// The body of the rc style that every widget of the forms gets, before the
// form's own colour and font.
std::string FormLookStyle(double scale);

// An rc style for every widget of the program, with the theme's lengths at
// the scale.
std::string ScaledThemeStyle(double scale);

// The colour as an rc file writes it, every bit kept: "#dcdcdadad5d5".
std::string RcColor(const GdkColor &color);
