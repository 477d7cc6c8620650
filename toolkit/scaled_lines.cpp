#include "scaled_lines.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

using DrawShadow = void (*)(GtkStyle *, GdkWindow *, GtkStateType, GtkShadowType, GdkRectangle *, GtkWidget *,
                            const gchar *, gint, gint, gint, gint);
DrawShadow toolkitDrawShadow = nullptr;

// The two lines of a bevel, outer then inner, each with the colour of its
// top and left edges and that of its bottom and right edges, as GTK draws
// them one pixel wide.
struct Line {
  const GdkColor *topLeft, *bottomRight;
};

void FillLine(cairo_t *cairo, const Line &line, int x, int y, int width, int height, int thickness) {
  gdk_cairo_set_source_color(cairo, line.bottomRight);
  cairo_rectangle(cairo, x, y + height - thickness, width, thickness);
  cairo_rectangle(cairo, x + width - thickness, y, thickness, height);
  cairo_fill(cairo);
  gdk_cairo_set_source_color(cairo, line.topLeft);
  cairo_rectangle(cairo, x, y, width - thickness, thickness);
  cairo_rectangle(cairo, x, y, thickness, height - thickness);
  cairo_fill(cairo);
}

void DrawShadowAtThickness(GtkStyle *style, GdkWindow *window, GtkStateType state, GtkShadowType shadow,
                           GdkRectangle *area, GtkWidget *widget, const gchar *detail, gint x, gint y, gint width,
                           gint height) {
  const bool bevel = shadow == GTK_SHADOW_IN || shadow == GTK_SHADOW_OUT;
  if (!bevel || (style->xthickness <= 2 && style->ythickness <= 2) || width < 0 || height < 0) {
    toolkitDrawShadow(style, window, state, shadow, area, widget, detail, x, y, width, height);
    return;
  }
  const Line in[] = {{&style->dark[state], &style->light[state]}, {&style->black, &style->bg[state]}};
  const Line out[] = {{&style->light[state], &style->black}, {&style->bg[state], &style->dark[state]}};
  const Line *lines = shadow == GTK_SHADOW_IN ? in : out;
  const int thickness = std::max(1, std::min(style->xthickness, style->ythickness) / 2);
  cairo_t *cairo = gdk_cairo_create(window);
  if (area) {
    gdk_cairo_rectangle(cairo, area);
    cairo_clip(cairo);
  }
  FillLine(cairo, lines[0], x, y, width, height, thickness);
  FillLine(cairo, lines[1], x + thickness, y + thickness, width - 2 * thickness, height - 2 * thickness, thickness);
  cairo_destroy(cairo);
}

}  // namespace

void DrawBevelsAtTheirThickness() {
  if (toolkitDrawShadow) return;
  auto *styleClass = static_cast<GtkStyleClass *>(g_type_class_ref(GTK_TYPE_STYLE));
  toolkitDrawShadow = styleClass->draw_shadow;
  styleClass->draw_shadow = &DrawShadowAtThickness;
}
