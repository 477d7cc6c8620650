/*
 * Checks the main and help windows as the program builds them at scale 2 and at 1.5: places,
 * sizes, fonts, theme lengths, size limits, icons and pictures. Each test is parameterised by the
 * scale, and AtScale chooses the expected value for it. The fixture sets the application-wide
 * scale before the form is built and puts it back to 1 after the form is gone. Most expected
 * values at 1.5 are the value at 2 halved, times 1.5, and rounded with halves away from zero; for
 * example, 62 gives 31, then 46.5, then 47.
 */
#include <gtest/gtest.h>

#include "main_window_fixture.h"
#include "waiting_box.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

// The windows as the program builds them on a denser screen: at 2, as for
// GDK_SCALE=2, and at 1.5, where halves of the design's pixels round.
class ScaledWindowTest : public MainWindowTest, public testing::WithParamInterface<double> {
protected:
  // The scale must be set before the base fixture builds the form, because the form reads it while
  // laying itself out.
  void SetUp() override {
    Application.SetScale(GetParam());
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    // The scale goes back to 1 only after the form is torn down, so later tests in the run start
    // at 1.
    MainWindowTest::TearDown();
    Application.SetScale(1);
  }
  // Of two expected values, the one for the scale of the test.
  template <class T>
  T AtScale(T atTwo, T atOneAndAHalf) const {
    // This is an exact comparison with 2, so any other parameter gets the 1.5 value; the suite is
    // instantiated only with 2.0 and 1.5.
    return GetParam() == 2 ? atTwo : atOneAndAHalf;
  }
};

// The name generator gives readable instance names instead of parameter indices.
INSTANTIATE_TEST_SUITE_P(Dense, ScaledWindowTest, testing::Values(2.0, 1.5),
                         [](const testing::TestParamInfo<double> &scale) {
                           return std::string(scale.param == 2 ? "AtTwo" : "AtOneAndAHalf");
                         });

int FontPixels(GtkWidget *widget) {
  // Pango stores the size in fractional units; dividing by PANGO_SCALE truncates it to a whole
  // number.
  return pango_font_description_get_size(gtk_widget_get_style(widget)->font_desc) / PANGO_SCALE;
}

int StyleLength(GtkWidget *widget, const char *property) {
  gint value = 0;
  // The result stays 0 if the call writes nothing into the gint.
  gtk_widget_style_get(widget, property, &value, nullptr);
  return value;
}

GdkPixbuf *SourceFile(const char *path) {
  // Paths are relative to the source tree. A load failure is recorded but still returns null, so
  // callers must stop on null themselves.
  GdkPixbuf *picture = gdk_pixbuf_new_from_file((std::string(ZORBEL3_SOURCE_DIR "/") + path).c_str(), nullptr);
  EXPECT_NE(picture, nullptr) << path;
  return picture;
}

bool SamePixels(GdkPixbuf *a, GdkPixbuf *b) {
  // Width, height and channel count must all match before any bytes are compared.
  int width = gdk_pixbuf_get_width(a), height = gdk_pixbuf_get_height(a), channels = gdk_pixbuf_get_n_channels(a);
  if (width != gdk_pixbuf_get_width(b) || height != gdk_pixbuf_get_height(b) ||
      channels != gdk_pixbuf_get_n_channels(b))
    return false;
  // Rows are compared one by one, over width × channels bytes each, because the two rowstrides may
  // differ and the padding at the end of a row is not pixel data.
  for (int y = 0; y < height; ++y)
    if (std::memcmp(gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a),
                    gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b),
                    static_cast<std::size_t>(width * channels)) != 0)
      return false;
  return true;
}

// The drawing at double size is shown as drawn.
void ExpectDrawing(GdkPixbuf *shown, const char *file) {
  GdkPixbuf *drawn = SourceFile(file);
  // ASSERT ends only this helper; the calling test keeps running and records the failure.
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(SamePixels(shown, drawn)) << "not " << file << " as drawn";
  g_object_unref(drawn);
}

// Each pixel's red, green and blue are packed into a 24-bit key, and any alpha channel is ignored.
// The set therefore counts distinct visible colours.
std::set<std::uint32_t> ColoursOf(GdkPixbuf *picture) {
  std::set<std::uint32_t> colours;
  int channels = gdk_pixbuf_get_n_channels(picture);
  for (int y = 0; y < gdk_pixbuf_get_height(picture); ++y) {
    const guchar *pixel = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture);
    for (int x = 0; x < gdk_pixbuf_get_width(picture); ++x, pixel += channels)
      colours.insert(std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2]);
  }
  return colours;
}

// One table row gives the expected place and font size of a control at both scales.
struct ScaledControl {
  const char *name;
  Place atTwo, atOneAndAHalf;  // inside the window or group, with the window at its widest
  int fontAtTwo, fontAtOneAndAHalf;  // pixels, 0 where the control shows no text
};

TEST_P(ScaledWindowTest, ControlsStandAtTheirScaledPlacesWithScaledFonts) {
  // Fonts: the window's 11 px, Courier New 15, 12, 16 and 19 px, Verdana 13 px,
  // each as large as the scale makes it or a pixel or two less, where its
  // glyphs would come out wider or taller than scaled.
  const ScaledControl expected[] = {
      {"ComboBox1", {8, 6, 2640, 60}, {6, 5, 1980, 45}, 30, 22},
      {"Edit1", {8, 64, 476, 60}, {6, 48, 357, 45}, 30, 22},
      {"RadioGroup1", {640, 72, 90, 150}, {480, 54, 68, 113}, 22, 16},
      {"RadioButton1", {12, 0, 62, 110}, {9, 0, 47, 83}, 22, 16},
      {"RadioButton2", {12, 70, 66, 42}, {9, 53, 50, 32}, 22, 16},
      {"ResultDisplay", {736, 72, 104, 200}, {552, 54, 78, 150}, 22, 16},
      {"RBgeneral", {4, 0, 80, 32}, {3, 0, 60, 24}, 22, 16},
      {"RBexponent", {4, 30, 80, 32}, {3, 23, 60, 24}, 22, 16},
      {"RBfixed", {4, 60, 80, 32}, {3, 45, 60, 24}, 22, 16},
      {"RBdots", {4, 90, 80, 32}, {3, 68, 60, 24}, 22, 16},
      {"RBdollar", {4, 120, 80, 32}, {3, 90, 60, 24}, 22, 16},
      {"ResultDigits", {846, 140, 40, 62}, {635, 105, 30, 47}, 22, 16},
      {"UpDown1", {886, 140, 34, 62}, {665, 105, 26, 47}, 0, 0},
      {"ResultDispNew", {846, 66, 40, 62}, {635, 50, 30, 47}, 22, 16},
      {"UpDown2", {886, 66, 34, 62}, {665, 50, 26, 47}, 0, 0},
      {"CheckBoxKomma1", {490, 80, 80, 42}, {368, 60, 60, 32}, 22, 16},
      {"HELPcheckbox", {580, 80, 42, 42}, {435, 60, 32, 32}, 0, 0},
      {"DownLoadButton", {142, 140, 228, 50}, {107, 105, 171, 38}, 22, 16},
      {"REGTEXTedit", {1018, 64, 300, 60}, {764, 48, 225, 45}, 25, 19},
      {"REGSTOREbutton", {950, 66, 62, 50}, {713, 50, 47, 38}, 32, 24},
      {"ListBox1", {962, 120, 410, 180}, {722, 90, 308, 135}, 24, 17},
      {"REGNUMbutton", {1324, 64, 44, 50}, {993, 48, 33, 38}, 0, 0},
      {"REGNUMlabel", {1306, 72, 22, 44}, {980, 54, 17, 33}, 37, 27},
      {"Image1", {1442, 66, 224, 218}, {1082, 50, 168, 164}, 0, 0},
  };
  Widen();
  // The table must cover every control in the description, so a control added to the form without
  // a row here makes the test fail.
  ASSERT_EQ(form_->Description().controls.size(), std::size(expected));
  for (const ScaledControl &want : expected) {
    SCOPED_TRACE(want.name);
    TControl &control = form_->Control(want.name);
    // The place is measured relative to the window's or group's area, not the screen.
    Place place = gui::PlaceIn(control.Widget(), ParentArea(control));
    Place wantPlace = AtScale(want.atTwo, want.atOneAndAHalf);
    EXPECT_EQ(place.left, wantPlace.left);
    EXPECT_EQ(place.top, wantPlace.top);
    EXPECT_EQ(place.width, wantPlace.width);
    EXPECT_EQ(place.height, wantPlace.height);
    // A font of 0 skips the font check, for controls that show no text.
    if (int font = AtScale(want.fontAtTwo, want.fontAtOneAndAHalf)) {
      EXPECT_EQ(FontPixels(TextWidget(control)), font);
    }
  }

  // The arrows share their control's height, the down arrow taking the odd pixel.
  GList *arrows = gtk_container_get_children(GTK_CONTAINER(form_->UpDown1.Widget()));
  // The first child is taken as the up arrow and the second as the down arrow. At 1.5 the height
  // of 47 splits into 23 and 24.
  ASSERT_EQ(g_list_length(arrows), 2u);
  Place up = gui::PlaceIn(GTK_WIDGET(arrows->data), form_->UpDown1.Widget());
  Place down = gui::PlaceIn(GTK_WIDGET(arrows->next->data), form_->UpDown1.Widget());
  g_list_free(arrows);
  EXPECT_EQ(up.height, AtScale(31, 23));
  EXPECT_EQ(down.top, up.height);
  EXPECT_EQ(down.height, AtScale(31, 24));
  EXPECT_EQ(down.width, AtScale(34, 26));

  // What the theme draws at its own sizes grows with the rest.
  EXPECT_EQ(StyleLength(form_->RadioButton1.Widget(), "indicator-size"), AtScale(26, 20));
  EXPECT_EQ(StyleLength(form_->CheckBoxKomma1.Widget(), "indicator-size"), AtScale(26, 20));
  EXPECT_EQ(StyleLength(form_->ComboBox1.Widget(), "arrow-size"), AtScale(30, 23));
  GtkWidget *scrollBar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(form_->ListBox1.Widget()));
  EXPECT_EQ(StyleLength(scrollBar, "slider-width"), AtScale(28, 21));
  EXPECT_EQ(StyleLength(scrollBar, "stepper-size"), AtScale(28, 21));
}

TEST_P(ScaledWindowTest, StartsAtTheScaledPlaceAndSizeWithScaledLimitsPictureAndIcon) {
  GtkWidget *window = form_->Window();
  int left = 0, top = 0;
  gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
  // The origin is in root-window coordinates and is read from the GDK window after mapping.
  EXPECT_EQ(left, AtScale(502, 377));
  EXPECT_EQ(top, AtScale(378, 284));
  EXPECT_EQ(form_->Width(), AtScale(632, 474));
  EXPECT_EQ(form_->Height(), AtScale(132, 99));
  // The entry line is 20 pixels narrower than the window at 2 (632 → 612) and 15 pixels narrower
  // at 1.5.
  EXPECT_EQ(ComboBoxWidth(), AtScale(612, 459));
  XSizeHints hints{};
  long supplied = 0;
  // The size limits are read back from the X server's WM_NORMAL_HINTS, so the test checks what the
  // window manager was actually given.
  XGetWMNormalHints(GDK_WINDOW_XDISPLAY(gtk_widget_get_window(window)), GDK_WINDOW_XID(gtk_widget_get_window(window)),
                    &hints, &supplied);
  EXPECT_EQ(hints.min_width, AtScale(630, 473));
  EXPECT_EQ(hints.min_height, AtScale(120, 90));
  EXPECT_EQ(hints.max_width, AtScale(2660, 1995));
  EXPECT_EQ(hints.max_height, AtScale(300, 225));

  GdkPixbuf *icon = gtk_window_get_icon(GTK_WINDOW(window));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), AtScale(256, 192));
  EXPECT_EQ(gdk_pixbuf_get_height(icon), AtScale(256, 192));

  GdkPixbuf *picture = gtk_image_get_pixbuf(GTK_IMAGE(form_->Image1.Widget()));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(picture), AtScale(224, 168));
  EXPECT_EQ(gdk_pixbuf_get_height(picture), AtScale(218, 164));
  // At 2 the icon and picture must match the double-size drawings byte for byte; at 1.5 only their
  // colours are checked.
  if (GetParam() == 2) {
    ExpectDrawing(icon, "data/icons/zorbel3-256.png");
    ExpectDrawing(picture, "ui/art/Image1-2x.gif");
  } else {
    // Scaled smoothly, not by repeating pixels: the edges blend the colours
    // the picture was drawn with.
    GdkPixbuf *design = SourceFile("ui/art/Image1.gif");
    ASSERT_NE(design, nullptr);
    std::set<std::uint32_t> drawn = ColoursOf(design), shown = ColoursOf(picture);
    g_object_unref(design);
    // Nearest-pixel scaling would show only the drawn colours. Requiring more than 20 new colours
    // shows that edges were blended.
    EXPECT_GT(shown.size(), drawn.size() + 20);
  }
}

// Each case asks the server for a size; the window must settle on the size clamped to its limits,
// with the entry line keeping its margin. For example, 200 × 40 at 2 becomes the minimum 630 × 120
// with an entry of 610.
TEST_P(ScaledWindowTest, SizeRuleKeepsTheScaledLimitsAndMargin) {
  struct Case {
    int width, height;
    int wantWidth, wantHeight, wantEntry;
  };
  const Case atTwo[] = {{200, 40, 630, 120, 610}, {1600, 132, 1600, 132, 1580}, {632, 400, 632, 300, 612},
                        {1000, 200, 1000, 200, 980}};
  const Case atOneAndAHalf[] = {{200, 40, 473, 90, 458}, {1600, 120, 1600, 120, 1585}, {474, 400, 474, 225, 459}};
  // AtScale also chooses between the two case tables.
  for (Case c : AtScale(std::span<const Case>(atTwo), std::span<const Case>(atOneAndAHalf))) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // The resize goes through the server, so the program's own size handling has to apply the
    // limits.
    gui::ResizeOnServer(form_->Window(), c.width, c.height);
    EXPECT_TRUE(gui::PumpUntil([&] {
      return form_->Width() == c.wantWidth && form_->Height() == c.wantHeight && ComboBoxWidth() == c.wantEntry;
    })) << form_->Width() << " x " << form_->Height() << ", entry line " << ComboBoxWidth();
    // Edit1 keeps its width whatever the window size.
    EXPECT_EQ(form_->Edit1.Width(), AtScale(476, 357));
  }
}

TEST_P(ScaledWindowTest, HelpWindowIsScaledWithItsTextBoxAndIcon) {
  // Checking the help box is what opens the help window.
  form_->HELPcheckbox.SetChecked(true);
  TForm2 &help = *Form2;
  ASSERT_TRUE(gui::WaitMapped(help.Window()));
  int left = 0, top = 0;
  gdk_window_get_origin(gtk_widget_get_window(help.Window()), &left, &top);
  EXPECT_EQ(left, AtScale(506, 380));
  EXPECT_EQ(top, AtScale(578, 434));
  GtkAllocation client;
  gtk_widget_get_allocation(help.Window(), &client);
  EXPECT_EQ(client.width, AtScale(960, 720));
  EXPECT_EQ(client.height, AtScale(526, 395));
  // The border width is not scaled: 2 pixels at both scales. The memo's width is the client width
  // less twice that border.
  EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(help.Window())), 2u);
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(help.Window())));

  TMemo &memo = help.Memo1;
  Place place = gui::PlaceIn(memo.Widget(), gtk_bin_get_child(GTK_BIN(help.Window())));
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.width, AtScale(956, 716));
  EXPECT_EQ(place.height, AtScale(510, 383));
  ExpectScrollBarWhole(help);
  GtkTextView *view = GTK_TEXT_VIEW(memo.Inner());
  EXPECT_EQ(gtk_text_view_get_left_margin(view), AtScale(4, 3));
  EXPECT_EQ(FontPixels(memo.Inner()), AtScale(30, 22));
  // The guide text is compared with the file itself, so scaling must change only how it is drawn.
  EXPECT_EQ(memo.Text(), gui::ReadFile(ZORBEL3_USER_GUIDE)) << "the user guide is the same at every scale";

  GdkPixbuf *icon = gtk_window_get_icon(GTK_WINDOW(help.Window()));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), AtScale(256, 192));
  if (GetParam() == 2) ExpectDrawing(icon, "ui/art/Form2Icon-2x.png");
}

// A box's two texts keep apart as far as GTK puts them at 1, times the scale.
TEST_P(ScaledWindowTest, BoxTextsStandApartAtTheScale) {
  // The waiting box appears only after a delay, so the search below keeps pumping for up to twice
  // that delay.
  WaitingBox waiting("Waiting for another program", "Saved once it has finished.");
  GtkWidget *texts = nullptr;
  ASSERT_TRUE(gui::PumpUntil(
      [&] {
        // The toplevels are searched on each pass, and the message area of any visible message
        // dialog is kept.
        GList *windows = gtk_window_list_toplevels();
        for (GList *w = windows; w; w = w->next)
          if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            texts = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(w->data));
        g_list_free(windows);
        return waiting.Wait() && texts && gtk_widget_get_mapped(texts);
      },
      2 * kShowWaitingBoxMs));
  GList *labels = gtk_container_get_children(GTK_CONTAINER(texts));
  ASSERT_EQ(g_list_length(labels), 2u);
  GtkAllocation message, detail;
  gtk_widget_get_allocation(GTK_WIDGET(labels->data), &message);
  gtk_widget_get_allocation(GTK_WIDGET(labels->next->data), &detail);
  g_list_free(labels);
  // The gap at 2 is 24 and at 1.5 is 18; both are 12 times the scale.
  EXPECT_EQ(detail.y - (message.y + message.height), AtScale(24, 18));
}

}  // namespace
