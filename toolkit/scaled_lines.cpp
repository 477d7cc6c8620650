/*
 * Replaces slots of GtkStyle's class with wrappers that keep GTK's own functions in file-scope
 * pointers and call them for every case they do not redraw. For a thick style, one whose border is
 * over two pixels, bevels and etched frames are filled with cairo as two nested lines, each
 * LineThickness wide. Check and radio indicators are drawn by GTK first, then outlined again at
 * that width. DrawBevelsAtTheirThickness installs the drawing wrappers once. DrawThicknessAtScale
 * stores the scale and, on its first call, swaps the rc initialiser of GtkStyle and its
 * already-made subclasses, so each later style's border is multiplied by the scale.
 */
#include "scaled_lines.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string_view>

#include "screen_scale.h"

namespace {

using DrawShadow = void (*)(GtkStyle *, GdkWindow *, GtkStateType, GtkShadowType, GdkRectangle *, GtkWidget *,
                            const gchar *, gint, gint, gint, gint);
using DrawShadowGap = void (*)(GtkStyle *, GdkWindow *, GtkStateType, GtkShadowType, GdkRectangle *, GtkWidget *,
                               const gchar *, gint, gint, gint, gint, GtkPositionType, gint, gint);
using DrawIndicator = DrawShadow;
// GTK's own functions, saved before their class slots are overwritten; the wrappers call through
// them, so all four are set together before any wrapper can run.
DrawShadow toolkitDrawShadow = nullptr;
DrawShadowGap toolkitDrawShadowGap = nullptr;
DrawIndicator toolkitDrawCheck = nullptr;
DrawIndicator toolkitDrawOption = nullptr;

using InitFromRc = void (*)(GtkStyle *, GtkRcStyle *);
// A null value also means the rc wrapper is not installed yet; thicknessScale is read at each
// style's initialisation, so a later DrawThicknessAtScale changes the scale for styles made after
// it.
InitFromRc toolkitInitFromRc = nullptr;
double thicknessScale = 1;

// The two lines of a bevel, outer then inner, each with the colour of its
// top and left edges and that of its bottom and right edges, as GTK draws
// them one pixel wide.
struct Line {
  const GdkColor *topLeft, *bottomRight;
};

// The bottom and right strips are filled first over the full width and height; the top and left
// strips stop one thickness short. The top-right and bottom-left corners therefore take
// bottomRight. With x=0, y=0, width=10, height=10 and thickness=2, the bottom strip covers rows 8
// to 9 and the right strip columns 8 to 9; the top strip covers columns 0 to 7 and the left strip
// rows 0 to 7.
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

// A border of two pixels or less on both axes is left to GTK's own drawing.
bool Thick(const GtkStyle *style) { return style->xthickness > 2 || style->ythickness > 2; }

// Half the smaller border, but at least 1: xthickness 6 and ythickness 5 give 2, while 1 and 4
// give max(1, 0) = 1.
int LineThickness(const GtkStyle *style) { return std::max(1, std::min(style->xthickness, style->ythickness) / 2); }

// The two lines within the area, less the gap a caption stands in.
void FillLines(GtkStyle *style, GdkWindow *window, GdkRectangle *area, const GdkRectangle *gap, const Line *lines,
               gint x, gint y, gint width, gint height) {
  const int thickness = LineThickness(style);
  cairo_t *cairo = gdk_cairo_create(window);
  if (area) {
    gdk_cairo_rectangle(cairo, area);
    cairo_clip(cairo);
  }
  // With the even-odd rule, the box plus the gap clips to the box less the gap, because points
  // inside both rectangles are counted twice and fall outside.
  if (gap) {
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cairo, x, y, width, height);
    gdk_cairo_rectangle(cairo, gap);
    cairo_clip(cairo);
  }
  FillLine(cairo, lines[0], x, y, width, height, thickness);
  // The inner line lies one thickness in from the outer line on every side, so together the two
  // lines fill twice LineThickness of the border.
  FillLine(cairo, lines[1], x + thickness, y + thickness, width - 2 * thickness, height - 2 * thickness, thickness);
  cairo_destroy(cairo);
}

void DrawShadowAtThickness(GtkStyle *style, GdkWindow *window, GtkStateType state, GtkShadowType shadow,
                           GdkRectangle *area, GtkWidget *widget, const gchar *detail, gint x, gint y, gint width,
                           gint height) {
  const bool bevel = shadow == GTK_SHADOW_IN || shadow == GTK_SHADOW_OUT;
  // Only IN and OUT bevels of thick styles are filled here; any other shadow, and any negative
  // width or height, goes to GTK unchanged.
  if (!bevel || !Thick(style) || width < 0 || height < 0) {
    toolkitDrawShadow(style, window, state, shadow, area, widget, detail, x, y, width, height);
    return;
  }
  // In: the outer line is dark over light and the inner line black over bg, so the field looks
  // sunk. Out reverses both lines: light over black outside, then bg over dark inside.
  const Line in[] = {{&style->dark[state], &style->light[state]}, {&style->black, &style->bg[state]}};
  const Line out[] = {{&style->light[state], &style->black}, {&style->bg[state], &style->dark[state]}};
  FillLines(style, window, area, nullptr, shadow == GTK_SHADOW_IN ? in : out, x, y, width, height);
}

// A group's frame: an etched line, a dark and a light one, broken where the
// caption stands.
void DrawShadowGapAtThickness(GtkStyle *style, GdkWindow *window, GtkStateType state, GtkShadowType shadow,
                              GdkRectangle *area, GtkWidget *widget, const gchar *detail, gint x, gint y, gint width,
                              gint height, GtkPositionType side, gint gapStart, gint gapWidth) {
  const bool etched = shadow == GTK_SHADOW_ETCHED_IN || shadow == GTK_SHADOW_ETCHED_OUT;
  if (!etched || !Thick(style) || width < 0 || height < 0) {
    toolkitDrawShadowGap(style, window, state, shadow, area, widget, detail, x, y, width, height, side, gapStart,
                         gapWidth);
    return;
  }
  // The etched frame's two lines together are twice LineThickness deep, so the caption's gap is
  // cut that deep on its side; for example, a LineThickness of 2 gives a gap 4 pixels deep.
  // GTK_POS_TOP keeps the first rectangle.
  const int thickness = 2 * LineThickness(style);
  GdkRectangle gap{x + gapStart, y, gapWidth, thickness};
  if (side == GTK_POS_BOTTOM) gap = {x + gapStart, y + height - thickness, gapWidth, thickness};
  if (side == GTK_POS_LEFT) gap = {x, y + gapStart, thickness, gapWidth};
  if (side == GTK_POS_RIGHT) gap = {x + width - thickness, y + gapStart, thickness, gapWidth};
  // Etched in draws dark then light on the top and left, and light then dark on the bottom and
  // right; etched out swaps both.
  const Line in[] = {{&style->dark[state], &style->light[state]}, {&style->light[state], &style->dark[state]}};
  const Line out[] = {{&style->light[state], &style->dark[state]}, {&style->dark[state], &style->light[state]}};
  FillLines(style, window, area, &gap, shadow == GTK_SHADOW_ETCHED_IN ? in : out, x, y, width, height);
}

// A check box's square and a radio button's circle, drawn by GTK with a line
// of one pixel, their outline drawn again as thick as one of their border's
// two lines. GTK draws them in the box's top left corner, an odd number of
// pixels wide.
enum class Indicator { Check, Option };

bool ThickIndicator(const GtkStyle *style, const gchar *detail, Indicator indicator) {
  const char *own = indicator == Indicator::Check ? "checkbutton" : "radiobutton";
  // Only GTK's check and radio button details are outlined again, and a null detail is never
  // outlined.
  return Thick(style) && detail && std::string_view(detail) == own;
}

void OutlineIndicator(Indicator indicator, GtkStyle *style, GdkWindow *window, GtkStateType state, GdkRectangle *area,
                      gint x, gint y, gint width, gint height) {
  int size = std::min(width, height);
  // An even size is brought down by one to match GTK's odd-sized indicator: width 14 and height 15
  // give 13.
  if (size % 2 == 0) --size;
  const double line = LineThickness(style);
  cairo_t *cairo = gdk_cairo_create(window);
  if (area) {
    gdk_cairo_rectangle(cairo, area);
    cairo_clip(cairo);
  }
  cairo_set_line_width(cairo, line);
  gdk_cairo_set_source_color(cairo, &style->text[state]);
  if (indicator == Indicator::Check)
    cairo_rectangle(cairo, x + line / 2, y + line / 2, size - line, size - line);
  else
    cairo_arc(cairo, x + size / 2.0, y + size / 2.0, (size - line) / 2, 0, 2 * G_PI);
  cairo_stroke(cairo);
  cairo_destroy(cairo);
}

void DrawCheckAtThickness(GtkStyle *style, GdkWindow *window, GtkStateType state, GtkShadowType shadow,
                          GdkRectangle *area, GtkWidget *widget, const gchar *detail, gint x, gint y, gint width,
                          gint height) {
  // GTK draws the indicator first, and the thicker outline goes over its one-pixel line.
  toolkitDrawCheck(style, window, state, shadow, area, widget, detail, x, y, width, height);
  if (ThickIndicator(style, detail, Indicator::Check))
    OutlineIndicator(Indicator::Check, style, window, state, area, x, y, width, height);
}

void DrawOptionAtThickness(GtkStyle *style, GdkWindow *window, GtkStateType state, GtkShadowType shadow,
                           GdkRectangle *area, GtkWidget *widget, const gchar *detail, gint x, gint y, gint width,
                           gint height) {
  toolkitDrawOption(style, window, state, shadow, area, widget, detail, x, y, width, height);
  if (ThickIndicator(style, detail, Indicator::Option))
    OutlineIndicator(Indicator::Option, style, window, state, area, x, y, width, height);
}

void InitFromRcAtScale(GtkStyle *style, GtkRcStyle *rcStyle) {
  toolkitInitFromRc(style, rcStyle);
  // The scale is applied after GTK's initialiser has copied the rc thickness, and ToScreenPixels
  // rounds half away from zero: 3 at scale 1.5 gives lround(4.5) = 5.
  style->xthickness = ToScreenPixels(style->xthickness, thicknessScale);
  style->ythickness = ToScreenPixels(style->ythickness, thicknessScale);
}

// A theme engine's kind of style whose class was made before takes GTK's
// way of making a style with it; an engine's own way calls GTK's.
void InitAtScaleFrom(GType kind) {
  // A kind whose class was never made gets a null from g_type_class_peek and is left alone. The
  // walk then recurses through every child, replacing only slots that still hold GTK's
  // initialiser.
  auto *styleClass = static_cast<GtkStyleClass *>(g_type_class_peek(kind));
  if (!styleClass) return;
  if (styleClass->init_from_rc == toolkitInitFromRc) styleClass->init_from_rc = &InitFromRcAtScale;
  guint count = 0;
  GType *kinds = g_type_children(kind, &count);
  for (guint i = 0; i < count; ++i) InitAtScaleFrom(kinds[i]);
  g_free(kinds);
}

}  // namespace

void DrawThicknessAtScale(double scale) {
  // The scale is stored on every call, but the class slots are swapped only on the first, while
  // toolkitInitFromRc is still null.
  thicknessScale = scale;
  if (toolkitInitFromRc) return;
  toolkitInitFromRc = static_cast<GtkStyleClass *>(g_type_class_ref(GTK_TYPE_STYLE))->init_from_rc;
  InitAtScaleFrom(GTK_TYPE_STYLE);
}

void DrawBevelsAtTheirThickness() {
  // The saved pointer marks the install as done. A second pass would otherwise save the wrappers
  // themselves as GTK's functions, and they would then call themselves.
  if (toolkitDrawShadow) return;
  auto *styleClass = static_cast<GtkStyleClass *>(g_type_class_ref(GTK_TYPE_STYLE));
  toolkitDrawShadow = styleClass->draw_shadow;
  toolkitDrawShadowGap = styleClass->draw_shadow_gap;
  styleClass->draw_shadow = &DrawShadowAtThickness;
  styleClass->draw_shadow_gap = &DrawShadowGapAtThickness;
  toolkitDrawCheck = styleClass->draw_check;
  toolkitDrawOption = styleClass->draw_option;
  styleClass->draw_check = &DrawCheckAtThickness;
  styleClass->draw_option = &DrawOptionAtThickness;
}
