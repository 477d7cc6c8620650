#pragma once

#include <gtk/gtk.h>

// A text cell of a list that draws its "drawn-text" and gives its "text" to
// the accessibility layer, which reads a cell's text as the text shown: a
// screen reader then says the line as it reads well, while the list shows it
// as it is.
GtkCellRenderer *NewSpokenTextCell();
