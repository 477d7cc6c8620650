#include "pictures.h"

#include <algorithm>

#include "screen_scale.h"

// Pictures drawn for scale 1 are raw pixels: they stay where the program
// keeps them, nothing is decoded or copied. The double-size drawings are
// run-length encoded, to keep the program small, and unpacked when used.
GdkPixbuf *DecodePicture(const EmbeddedFile &file) {
  GError *error = nullptr;
  GdkPixbuf *picture = gdk_pixbuf_new_from_inline(static_cast<gint>(file.size), file.data, FALSE, &error);
  if (error) {
    g_warning("cannot show a picture: %s", error->message);
    g_error_free(error);
  }
  return picture;
}

GdkPixbuf *PictureAt(const Picture &picture, double scale) {
  GdkPixbuf *design = DecodePicture(picture.design);
  if (!design || scale == kSmallestScale) return design;
  int width = ToScreenPixels(gdk_pixbuf_get_width(design), scale);
  int height = ToScreenPixels(gdk_pixbuf_get_height(design), scale);
  g_object_unref(design);
  GdkPixbuf *doubled = DecodePicture(picture.doubled);
  if (!doubled || (gdk_pixbuf_get_width(doubled) == width && gdk_pixbuf_get_height(doubled) == height)) return doubled;
  GdkPixbuf *scaled = gdk_pixbuf_scale_simple(doubled, width, height, GDK_INTERP_HYPER);
  g_object_unref(doubled);
  return scaled;
}

GdkPixbuf *IconAt(const Picture &picture, double scale) {
  GdkPixbuf *design = DecodePicture(picture.design);
  if (!design) return nullptr;
  int size = std::max(gdk_pixbuf_get_width(design), gdk_pixbuf_get_height(design));
  g_object_unref(design);
  return PictureAt(picture, std::min(scale, static_cast<double>(kLargestIconPixels) / size));
}
