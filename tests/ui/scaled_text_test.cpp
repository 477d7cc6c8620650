#include <gtest/gtest.h>

#include "main_window_fixture.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kScales[] = {1, 1.25, 1.5, 2, 3};

std::string ScaleName(const testing::TestParamInfo<double> &scale) {
  std::string name = std::to_string(static_cast<int>(scale.param * 100));
  return "Percent" + name;
}

int StyleLength(GtkWidget *widget, const char *property) {
  gint value = 0;
  gtk_widget_style_get(widget, property, &value, nullptr);
  return value;
}

// The kinds of widget the windows are made of, each with the border the
// theme draws around it.
struct Bordered {
  const char *kind;
  GtkWidget *(*make)();
};
const Bordered kBordered[] = {
    {"entry", gtk_entry_new},
    {"button", [] { return gtk_button_new_with_label("OK"); }},
    {"check box", gtk_check_button_new},
    {"frame", [] { return gtk_frame_new("trig"); }},
    {"list frame", [] { return gtk_scrolled_window_new(nullptr, nullptr); }},
    {"list", gtk_tree_view_new},
    {"text box", gtk_text_view_new},
};

// Borders, frames and focus lines at each scale, with the font resolution
// of the text sized in points; the theme's own are 2 pixels, 1 pixel of
// focus line and 1 of padding.
TEST(ScaledTheme, BordersFocusLinesAndFontResolutionFollowTheScale) {
  struct Row {
    double scale;
    int border, focusLine, focusPadding;
    long dotsPerInch;
  };
  const Row table[] = {
      {1, 2, 1, 1, 96}, {1.25, 3, 1, 1, 120}, {1.5, 3, 2, 2, 144}, {2, 4, 2, 2, 192}, {3, 6, 3, 3, 288},
  };
  for (const Row &row : table) {
    SCOPED_TRACE(testing::Message() << "at " << row.scale);
    Application.SetScale(row.scale);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget *box = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    for (const Bordered &kind : kBordered) {
      GtkWidget *widget = kind.make();
      gtk_box_pack_start(GTK_BOX(box), widget, FALSE, FALSE, 0);
      gtk_widget_ensure_style(widget);
      GtkStyle *style = gtk_widget_get_style(widget);
      EXPECT_EQ(style->xthickness, row.border) << kind.kind;
      EXPECT_EQ(style->ythickness, row.border) << kind.kind;
      EXPECT_EQ(StyleLength(widget, "focus-line-width"), row.focusLine) << kind.kind;
      EXPECT_EQ(StyleLength(widget, "focus-padding"), row.focusPadding) << kind.kind;
    }
    gint resolution = 0;
    g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &resolution, nullptr);
    EXPECT_EQ(resolution, row.dotsPerInch * 1024);
    EXPECT_EQ(gdk_screen_get_resolution(gdk_screen_get_default()), static_cast<double>(row.dotsPerInch));
    gtk_widget_destroy(window);
  }
  Application.SetScale(1);
}

GtkWidget *ShownTooltip() {
  GList *windows = gtk_window_list_toplevels();
  GtkWidget *tooltip = nullptr;
  for (GList *w = windows; w; w = w->next) {
    GtkWidget *window = GTK_WIDGET(w->data);
    if (std::string(gtk_widget_get_name(window)) == "gtk-tooltip" && gtk_widget_get_mapped(window)) tooltip = window;
  }
  g_list_free(windows);
  return tooltip;
}

// The height of the tooltip of the result field, shown by resting the
// pointer on the field of a main window built at the scale.
int TooltipHeight(const ScratchDirectory &dir, double scale) {
  Application.SetScale(scale);
  TForm1 form(dir / "zorbel3");
  EXPECT_TRUE(gui::WaitMapped(form.Window()));
  GtkWidget *field = form.Edit1.Widget();
  GtkAllocation place;
  gtk_widget_get_allocation(field, &place);
  gui::ClickAt(field, place.width / 2, place.height / 2, 0);
  GtkWidget *tooltip = nullptr;
  EXPECT_TRUE(gui::PumpUntil([&] { return (tooltip = ShownTooltip()) != nullptr; }));
  int height = 0;
  if (tooltip) {
    gdk_window_process_all_updates();
    gui::Pump();
    GtkAllocation shown;
    gtk_widget_get_allocation(tooltip, &shown);
    height = shown.height;
  }
  // Away from the field, so that the tooltip goes.
  gui::ClickAt(form.Window(), 0, 0, 0);
  EXPECT_TRUE(gui::PumpUntil([] { return ShownTooltip() == nullptr; }));
  return height;
}

// Tooltips are set in points: at scale 2 they are twice as tall as at 1.
TEST(ScaledTheme, TooltipGrowsWithTheScale) {
  g_object_set(gtk_settings_get_default(), "gtk-tooltip-timeout", 10, nullptr);
  ScratchDirectory dir;
  int atOne = TooltipHeight(dir, 1);
  int atTwo = TooltipHeight(dir, 2);
  Application.SetScale(1);
  ASSERT_GT(atOne, 10);
  // Its text twice as tall; the theme's padding around it is scaled too,
  // in whole pixels.
  EXPECT_GE(atTwo, 1.6 * atOne) << "at 1 the tooltip is " << atOne << " pixels tall";
  EXPECT_LE(atTwo, 2 * atOne + 2) << "at 1 the tooltip is " << atOne << " pixels tall";
}

void CollectLabels(GtkWidget *widget, gpointer labels) {
  if (GTK_IS_LABEL(widget)) static_cast<std::vector<GtkWidget *> *>(labels)->push_back(widget);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &CollectLabels, labels);
}

// As wide and tall as the size limits allow: every control shown.
void WidenToLimits(TForm1 &form) {
  GdkWindow *window = gtk_widget_get_window(form.Window());
  XSizeHints hints{};
  long supplied = 0;
  XGetWMNormalHints(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &hints, &supplied);
  gtk_window_resize(GTK_WINDOW(form.Window()), hints.max_width, hints.max_height);
  ASSERT_TRUE(gui::PumpUntil(
      [&] { return form.Width() == hints.max_width && gtk_widget_get_mapped(form.ListBox1.Widget()); }));
  gdk_window_process_all_updates();
  gui::Pump();
}

// By how many pixels each caption's ink (of buttons, check boxes, radio
// buttons, group boxes) reaches beyond the room its control gives it.
std::map<std::string, int> CaptionsCut(TForm1 &form) {
  std::vector<GtkWidget *> labels;
  CollectLabels(form.Window(), &labels);
  std::map<std::string, int> cut;
  for (GtkWidget *label : labels) {
    const char *text = gtk_label_get_text(GTK_LABEL(label));
    PangoRectangle ink;
    pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
    if (!gtk_widget_get_mapped(label) || ink.width == 0) continue;
    gint x = 0, y = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
    GtkAllocation room;
    gtk_widget_get_allocation(label, &room);
    cut[text] = std::max({0, room.x - (x + ink.x), x + ink.x + ink.width - (room.x + room.width), room.y - (y + ink.y),
                          y + ink.y + ink.height - (room.y + room.height)});
  }
  return cut;
}

// Every text the main window shows, measured against the room its control
// gives it, at each scale with the window at its widest, beside the same at 1.
class ScaledTextTest : public MainWindowTest, public testing::WithParamInterface<double> {
protected:
  void SetUp() override {
    Application.SetScale(1);
    {
      ScratchDirectory dir;
      TForm1 designed(dir / "zorbel3");
      ASSERT_TRUE(gui::WaitMapped(designed.Window()));
      WidenToLimits(designed);
      cutAtOne_ = CaptionsCut(designed);
    }
    Application.SetScale(GetParam());
    MainWindowTest::SetUp();
    WidenToLimits(*form_);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    Application.SetScale(1);
  }

  std::map<std::string, int> cutAtOne_;
};

INSTANTIATE_TEST_SUITE_P(EveryScale, ScaledTextTest, testing::ValuesIn(kScales), ScaleName);

// A caption whole at 1 is whole at every scale; one that a glyph's overhang
// takes a pixel beyond its room at 1 goes no further beyond it, scaled.
TEST_P(ScaledTextTest, EveryCaptionFitsItsControlAsAtOne) {
  std::map<std::string, int> cut = CaptionsCut(*form_);
  EXPECT_EQ(cut.size(), cutAtOne_.size());
  EXPECT_GE(cut.size(), 10u);
  for (const auto &[text, pixels] : cut) {
    ASSERT_EQ(cutAtOne_.count(text), 1u) << "\"" << text << "\" is not shown at 1";
    EXPECT_LE(pixels, std::ceil(cutAtOne_[text] * GetParam()))
        << "\"" << text << "\" is cut by " << pixels << " pixels, at 1 by " << cutAtOne_[text];
  }
}

// The room for text inside an entry: its text area less the inner border.
int EntryRoom(GtkWidget *entry) {
  gint width = 0, height = 0;
  gdk_drawable_get_size(GTK_ENTRY(entry)->text_area, &width, &height);
  const GtkBorder *inner = gtk_entry_get_inner_border(GTK_ENTRY(entry));
  return width - (inner ? inner->left + inner->right : 4);
}

TEST_P(ScaledTextTest, EveryFieldShowsItsLongestText) {
  struct Field {
    GtkWidget *entry;
    const char *text;
  };
  const Field fields[] = {
      {form_->ComboBox1.Entry(), "Enter an expression"},
      {form_->Edit1.Widget(), "-1.2345678901234567E-4321"},
      {form_->ResultDigits.Widget(), "9"},
      {form_->ResultDispNew.Widget(), "9"},
      {form_->REGTEXTedit.Widget(), "Savings in EUR 1999"},
  };
  for (const Field &field : fields) {
    gtk_entry_set_text(GTK_ENTRY(field.entry), field.text);
    gui::Pump();
    int width = 0, height = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(GTK_ENTRY(field.entry)), &width, &height);
    EXPECT_LE(width, EntryRoom(field.entry)) << "\"" << field.text << "\" is cut in " << gtk_widget_get_name(field.entry);
    gint areaWidth = 0, areaHeight = 0;
    gdk_drawable_get_size(GTK_ENTRY(field.entry)->text_area, &areaWidth, &areaHeight);
    EXPECT_LE(height, areaHeight) << "\"" << field.text << "\" is cut in " << gtk_widget_get_name(field.entry);
  }
}

// A register line's value, negative ones with their sign, shows whole; the
// name after it may run beyond the list's edge.
TEST_P(ScaledTextTest, EveryRegisterValueShowsWhole) {
  ItemList &items = form_->ListBox1.Items();
  items.Clear();
  for (int n = 0; n < 10; ++n) items.Add("-8.8888888888888888E-8888    register name of some length");
  gui::Pump();
  GtkTreeView *list = GTK_TREE_VIEW(form_->ListBox1.Inner());
  GdkRectangle visible, cell;
  gtk_tree_view_get_visible_rect(list, &visible);
  GtkTreePath *first = gtk_tree_path_new_first();
  gtk_tree_view_get_cell_area(list, first, gtk_tree_view_get_column(list, 0), &cell);
  gtk_tree_path_free(first);
  GList *renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(gtk_tree_view_get_column(list, 0)));
  guint xpad = 0;
  g_object_get(renderers->data, "xpad", &xpad, nullptr);
  g_list_free(renderers);
  PangoLayout *value = gtk_widget_create_pango_layout(GTK_WIDGET(list), "-8.8888888888888888E-8888");
  int width = 0, height = 0;
  pango_layout_get_pixel_size(value, &width, &height);
  g_object_unref(value);
  EXPECT_LE(cell.x + static_cast<int>(xpad) + width, visible.width) << "the list shows " << visible.width << " pixels";
  EXPECT_LE(height, cell.height);
}

}  // namespace
