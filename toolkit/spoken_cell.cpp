/*
 * Defines a subclass of GTK's text cell with a "drawn-text" property, which it owns as a string
 * copy. For measuring and drawing, it swaps that string into the parent's text field and puts the
 * original back afterwards. Everything else that reads "text" sees the value as set.
 */
#include "spoken_cell.h"

namespace {

struct SpokenTextCell {
  GtkCellRendererText parent;
  // The cell's own copy of "drawn-text", null until set, and freed on replacement and in Finalize.
  gchar *drawn;
};

struct SpokenTextCellClass {
  GtkCellRendererTextClass parent;
};

enum { kDrawnTextProperty = 1 };

G_DEFINE_TYPE(SpokenTextCell, spoken_text_cell, GTK_TYPE_CELL_RENDERER_TEXT)

SpokenTextCell *Self(gpointer cell) {
  return G_TYPE_CHECK_INSTANCE_CAST(cell, spoken_text_cell_get_type(), SpokenTextCell);
}

GtkCellRendererClass *TextCellClass() { return GTK_CELL_RENDERER_CLASS(spoken_text_cell_parent_class); }

// The text cell measures and draws its text: the drawn text stands in for it
// meanwhile.
class DrawnTextInPlace {
public:
  // Only pointers are borrowed: neither string is copied or freed here. The destructor puts "text"
  // back before GetSize or Render returns.
  explicit DrawnTextInPlace(GtkCellRenderer *cell) : cell_(GTK_CELL_RENDERER_TEXT(cell)), spoken_(cell_->text) {
    cell_->text = Self(cell)->drawn;
  }
  ~DrawnTextInPlace() { cell_->text = spoken_; }
  DrawnTextInPlace(const DrawnTextInPlace &) = delete;
  DrawnTextInPlace &operator=(const DrawnTextInPlace &) = delete;

private:
  GtkCellRendererText *cell_;
  gchar *spoken_;
};

void GetSize(GtkCellRenderer *cell, GtkWidget *widget, GdkRectangle *area, gint *x, gint *y, gint *width,
             gint *height) {
  DrawnTextInPlace drawn(cell);
  // The parent's get_size measures the drawn text, so the column is sized to what is shown.
  TextCellClass()->get_size(cell, widget, area, x, y, width, height);
}

void Render(GtkCellRenderer *cell, GdkDrawable *window, GtkWidget *widget, GdkRectangle *background,
            GdkRectangle *area, GdkRectangle *exposed, GtkCellRendererState flags) {
  DrawnTextInPlace drawn(cell);
  TextCellClass()->render(cell, window, widget, background, area, exposed, flags);
}

void SetProperty(GObject *object, guint id, const GValue *value, GParamSpec *spec) {
  if (id != kDrawnTextProperty) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  g_free(Self(object)->drawn);
  // The old copy is freed before the new one is taken; a null value leaves drawn null.
  Self(object)->drawn = g_value_dup_string(value);
}

void GetProperty(GObject *object, guint id, GValue *value, GParamSpec *spec) {
  if (id != kDrawnTextProperty) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  // g_value_set_string copies the string, so the caller never holds the cell's own copy.
  g_value_set_string(value, Self(object)->drawn);
}

void Finalize(GObject *object) {
  g_free(Self(object)->drawn);
  G_OBJECT_CLASS(spoken_text_cell_parent_class)->finalize(object);
}

void spoken_text_cell_class_init(SpokenTextCellClass *type) {
  GObjectClass *object = G_OBJECT_CLASS(type);
  object->set_property = &SetProperty;
  object->get_property = &GetProperty;
  object->finalize = &Finalize;
  GtkCellRendererClass *cell = GTK_CELL_RENDERER_CLASS(type);
  cell->get_size = &GetSize;
  cell->render = &Render;
  g_object_class_install_property(
      object, kDrawnTextProperty,
      g_param_spec_string("drawn-text", "Drawn text", "The text drawn in place of the text", nullptr,
                          G_PARAM_READWRITE));
}

void spoken_text_cell_init(SpokenTextCell *cell) { cell->drawn = nullptr; }

}  // namespace

GtkCellRenderer *NewSpokenTextCell() {
  return GTK_CELL_RENDERER(g_object_new(spoken_text_cell_get_type(), nullptr));
}
