#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "form_description.h"

// A picture compiled into the program; nullptr, after a warning, should its
// data be damaged.
GdkPixbuf *DecodePicture(const EmbeddedFile &file);

// The picture at `scale` times its design size: at scale 1 as drawn for it;
// at any other, the double-size drawing, smoothly scaled where the size is
// not its own.
GdkPixbuf *PictureAt(const Picture &picture, double scale);

// Window managers take window icons of up to this size; GTK refuses larger.
inline constexpr int kLargestIconPixels = 256;

// The picture as a window's icon: at `scale` times its design size, but no
// larger than kLargestIconPixels.
GdkPixbuf *IconAt(const Picture &picture, double scale);
