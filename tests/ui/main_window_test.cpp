/*
 * Checks the main window against its design through the MainWindowTest fixture, in which each test
 * starts with the form and a hidden help window already built. One table-driven test compares each
 * control, in tab order, with its design: widget type, place inside its parent area, text,
 * resolved font, text colour and tooltip. The other tests cover several things. They read the
 * start state and the properties the window gives the desktop, and force sizes past the window's
 * limits. They click the trig and download controls and walk the Tab order. One records whether
 * the window becomes active before the entry line takes the focus.
 */
#include <gtest/gtest.h>

#include "main_window_fixture.h"

// After our own headers: Xlib defines KeyPress, None and Font.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// GdkColor holds 16-bit channels, and shifting each right by 8 keeps the high byte. So 0xFFFF
// becomes 255 and 0x8000 becomes 128, which can be compared with the 8-bit Color constants.
Color FromGdkColor(const GdkColor &c) {
  return {static_cast<std::uint8_t>(c.red >> 8), static_cast<std::uint8_t>(c.green >> 8),
          static_cast<std::uint8_t>(c.blue >> 8)};
}

// Tries the control classes in turn and returns the text of the first cast that matches. A class
// deriving from several of these gives the earlier one's text. Controls of none of these classes
// give an empty string.
std::string TextOf(TControl &control) {
  if (auto *c = dynamic_cast<TComboBox *>(&control)) return c->Text();
  if (auto *c = dynamic_cast<TEdit *>(&control)) return c->Text();
  if (auto *c = dynamic_cast<TGroupBox *>(&control)) return c->Caption();
  if (auto *c = dynamic_cast<TToggleControl *>(&control)) return c->Caption();
  if (auto *c = dynamic_cast<TButton *>(&control)) return c->Caption();
  if (auto *c = dynamic_cast<TLabel *>(&control)) return c->Caption();
  return "";
}

// What the toolkit really uses for a widget's text: the family after font matching, the size in
// whole pixels, and whether the weight counts as bold.
struct FontSeen {
  std::string family;  // as the system resolved it
  int pixels;
  bool bold;
};

// Loads the style's font through the widget's Pango context, so the family is the one the system
// matched rather than the one asked for. Size and weight come from the requested description
// instead. The size is divided by PANGO_SCALE, so a stored 15*PANGO_SCALE gives 15. The resolved
// description and the loaded font are released before returning.
FontSeen FontOf(GtkWidget *widget) {
  GtkStyle *style = gtk_widget_get_style(widget);
  PangoFont *font = pango_context_load_font(gtk_widget_get_pango_context(widget), style->font_desc);
  PangoFontDescription *resolved = pango_font_describe(font);
  FontSeen seen{pango_font_description_get_family(resolved),
                pango_font_description_get_size(style->font_desc) / PANGO_SCALE,
                pango_font_description_get_weight(style->font_desc) >= PANGO_WEIGHT_BOLD};
  // Only an absolute size makes the divided figure a count of pixels rather than points.
  EXPECT_TRUE(pango_font_description_get_size_is_absolute(style->font_desc));
  pango_font_description_free(resolved);
  g_object_unref(font);
  return seen;
}

// Entries and text views draw their text in the style's text colour, and other widgets in the
// foreground colour, so the widget's class picks which one is read.
Color TextColorOf(GtkWidget *widget) {
  GtkStyle *style = gtk_widget_get_style(widget);
  return FromGdkColor(GTK_IS_ENTRY(widget) || GTK_IS_TEXT_VIEW(widget) ? style->text[GTK_STATE_NORMAL]
                                                                        : style->fg[GTK_STATE_NORMAL]);
}

// A designed font with a second accepted family, for machines that lack the designed one and match
// another with the same metrics.
struct ExpectedFont {
  const char *family;  // the metric-compatible stand-in is accepted too
  const char *standIn;
  int pixels;
  bool bold;
  Color color;
};
constexpr ExpectedFont kDefault{"DejaVu Sans", "DejaVu Sans", 11, false, kBlack};
constexpr ExpectedFont kCourier15{"Courier New", "Liberation Mono", 15, false, kBlack};
constexpr ExpectedFont kCourier12{"Courier New", "Liberation Mono", 12, false, kBlack};
constexpr ExpectedFont kCourier16Bold{"Courier New", "Liberation Mono", 16, true, kBlack};
constexpr ExpectedFont kCourier19BoldWhite{"Courier New", "Liberation Mono", 19, true, kWhite};
constexpr ExpectedFont kVerdana13{"Verdana", "DejaVu Sans", 13, false, kBlack};

// One row of the design table. The rows follow the form's tab order, which the test checks against
// the form's description.
struct ExpectedControl {
  const char *name;
  GType (*type)();  // of the widget that takes keys and clicks
  Place place;      // inside the window or group, with the window at its widest
  const char *text;
  std::optional<ExpectedFont> font;
  // The control's Hint property. hintShown says whether it must also be the tooltip; otherwise the
  // tooltip is expected to be empty.
  const char *hint;
  bool hintShown;
};

// Places of grouped controls are relative to the group's client area, because ParentArea returns
// that for a control whose description names a parent.
TEST_F(MainWindowTest, ControlsStandWhereTheyWereDesignedWithTheirTextsFontsAndHints) {
  const ExpectedControl expected[] = {
      {"ComboBox1", gtk_entry_get_type, {4, 3, 1320, 30}, "Enter an expression", kCourier15, "", false},
      {"Edit1", gtk_entry_get_type, {4, 32, 238, 30}, "result", kCourier15, "Result panel for copy & paste", true},
      {"RadioGroup1", gtk_event_box_get_type, {320, 36, 45, 75}, "trig", kDefault,
       "SIN COS TAN with +-180° or +- π", true},
      {"RadioButton1", gtk_radio_button_get_type, {6, 0, 31, 55}, "°", kDefault, "", false},
      {"RadioButton2", gtk_radio_button_get_type, {6, 35, 33, 21}, "π", kDefault, "", false},
      {"ResultDisplay", gtk_event_box_get_type, {368, 36, 52, 100}, "mode", kDefault,
       "general\nexponential\nfixed\ndotted\ndollar", true},
      {"RBgeneral", gtk_radio_button_get_type, {2, 0, 40, 16}, "G", kDefault, "", false},
      {"RBexponent", gtk_radio_button_get_type, {2, 15, 40, 16}, "E", kDefault, "", false},
      {"RBfixed", gtk_radio_button_get_type, {2, 30, 40, 16}, "f", kDefault, "", false},
      {"RBdots", gtk_radio_button_get_type, {2, 45, 40, 16}, "#", kDefault, "", false},
      {"RBdollar", gtk_radio_button_get_type, {2, 60, 40, 16}, "€", kDefault, "", false},
      {"ResultDigits", gtk_entry_get_type, {423, 70, 20, 31}, "17", kDefault,
       "the digits have different\nmeanig in the various\nmodes: resolution, digits\nbehind decimal point,\n"
       "digits of Exxx.",
       false},
      {"UpDown1", gtk_vbox_get_type, {443, 70, 17, 31}, "", std::nullopt, "", false},
      {"ResultDispNew", gtk_entry_get_type, {423, 33, 20, 31}, "4", kDefault, "", false},
      {"UpDown2", gtk_vbox_get_type, {443, 33, 17, 31}, "", std::nullopt, "", false},
      {"CheckBoxKomma1", gtk_check_button_get_type, {245, 40, 40, 21}, ". ,", kDefault, "dot or comma", true},
      {"HELPcheckbox", gtk_check_button_get_type, {290, 40, 21, 21}, "", std::nullopt, "HELP SCREEN on off", true},
      {"DownLoadButton", gtk_button_get_type, {71, 70, 114, 25}, "DownLoad Address", kDefault,
       "the download address in the\nentry line for easy\nCopy & Paste.", true},
      {"REGTEXTedit", gtk_entry_get_type, {509, 32, 150, 30}, "", kVerdana13,
       "Remember a name for the registers.\nEdit and press [CR] ↵ key.", true},
      {"REGSTOREbutton", gtk_button_get_type, {475, 33, 31, 25}, "!", kCourier16Bold,
       "STORE! result in register 0 .. 9\n\nThe exclamation mark means STORE!", true},
      {"ListBox1", gtk_tree_view_get_type, {481, 60, 205, 90}, "", kCourier12,
       "Access the 10 rigisters with\nreg(#) in the command line\n# = 0..9", true},
      {"REGNUMbutton", gtk_button_get_type, {662, 32, 22, 25}, "", std::nullopt, "", false},
      {"REGNUMlabel", gtk_label_get_type, {653, 36, 11, 22}, " ", kCourier19BoldWhite,
       "Clicked (selected) register number\nfor STORE! command.", true},
      {"Image1", gtk_image_get_type, {721, 33, 112, 109}, "", std::nullopt, "Zorbel", true},
  };
  // The designed places are those of the widest window, so the window is widened before anything
  // is measured.
  Widen();
  // The table must cover every described control, so the loop can compare names position by
  // position.
  ASSERT_EQ(form_->Description().controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ExpectedControl &want = expected[i];
    SCOPED_TRACE(want.name);
    TControl &control = form_->Control(want.name);
    EXPECT_EQ(form_->Description().controls[i].name, want.name) << "tab order";
    // G_TYPE_CHECK_INSTANCE_TYPE also accepts subclasses of the expected type.
    EXPECT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(control.Inner(), want.type()));
    Place place = gui::PlaceIn(control.Widget(), ParentArea(control));
    EXPECT_EQ(place.left, want.place.left);
    EXPECT_EQ(place.top, want.place.top);
    EXPECT_EQ(place.width, want.place.width);
    EXPECT_EQ(place.height, want.place.height);
    EXPECT_EQ(TextOf(control), want.text);
    // Controls without text, such as the up-down boxes and the image, have no font to check.
    if (want.font) {
      FontSeen font = FontOf(TextWidget(control));
      EXPECT_TRUE(font.family == want.font->family || font.family == want.font->standIn) << font.family;
      EXPECT_EQ(font.pixels, want.font->pixels);
      EXPECT_EQ(font.bold, want.font->bold);
      EXPECT_EQ(TextColorOf(TextWidget(control)), want.font->color);
    }
    EXPECT_EQ(control.Hint(), want.hint);
    // The tooltip is a new string, or null when none is set. Null is compared as an empty string,
    // and the string is freed afterwards.
    gchar *tooltip = gtk_widget_get_tooltip_text(control.Widget());
    EXPECT_EQ(tooltip ? std::string(tooltip) : std::string(), want.hintShown ? want.hint : "");
    g_free(tooltip);
  }
}

// Runs without widening: the window's screen origin and size are the start values. The entry line
// is 10 pixels narrower than the window, so a width of 316 gives 306.
TEST_F(MainWindowTest, StartsAsDesignedWithTheEntryLineFocused) {
  GtkWindow *window = GTK_WINDOW(form_->Window());
  EXPECT_EQ(form_->Caption(), "Zorbel 3  Ver.4.3a");
  int left = 0, top = 0;
  gdk_window_get_origin(gtk_widget_get_window(form_->Window()), &left, &top);
  EXPECT_EQ(left, 251);
  EXPECT_EQ(top, 189);
  EXPECT_EQ(form_->Width(), 316);
  EXPECT_EQ(form_->Height(), 66);
  EXPECT_EQ(ComboBoxWidth(), 306);
  EXPECT_EQ(gtk_window_get_focus(window), form_->ComboBox1.Entry());
  EXPECT_EQ(FromGdkColor(gtk_widget_get_style(form_->Window())->bg[GTK_STATE_NORMAL]), kSilver);
  EXPECT_EQ(form_->Edit1.FontColor(), kBlack);
  EXPECT_TRUE(form_->RadioButton1.Checked());
  EXPECT_TRUE(form_->RBgeneral.Checked());
  EXPECT_FALSE(form_->CheckBoxKomma1.Checked());
  EXPECT_FALSE(form_->HELPcheckbox.Checked());
  EXPECT_EQ(form_->ComboBox1.Items().Count(), 0);
  EXPECT_EQ(form_->ListBox1.Items().Count(), 0);
  EXPECT_EQ(form_->ListBox1.ItemIndex(), -1);
  EXPECT_FALSE(Form2->Visible());

  // What the window tells the desktop: its icon, its size limits, stay on
  // top, and minimise but no maximise.
  std::vector<unsigned long> icon = gui::WindowProperty(form_->Window(), "_NET_WM_ICON");
  // _NET_WM_ICON begins with the first icon's width and height, so 128 and 128 mean it is 128
  // pixels square.
  ASSERT_GE(icon.size(), 2u);
  EXPECT_EQ(icon[0], 128u);
  EXPECT_EQ(icon[1], 128u);
  // The size hints are read from the X server, so they are the limits the window manager sees.
  XSizeHints hints{};
  long supplied = 0;
  XGetWMNormalHints(GDK_WINDOW_XDISPLAY(gtk_widget_get_window(form_->Window())),
                    GDK_WINDOW_XID(gtk_widget_get_window(form_->Window())), &hints, &supplied);
  EXPECT_EQ(hints.min_width, 315);
  EXPECT_EQ(hints.min_height, 60);
  EXPECT_EQ(hints.max_width, 1330);
  EXPECT_EQ(hints.max_height, 150);
  std::vector<unsigned long> state = gui::WindowProperty(form_->Window(), "_NET_WM_STATE");
  Atom above = XInternAtom(GDK_WINDOW_XDISPLAY(gtk_widget_get_window(form_->Window())), "_NET_WM_STATE_ABOVE", False);
  // _NET_WM_STATE is a list of atoms, and staying on top shows as the ABOVE atom among them.
  EXPECT_NE(std::find(state.begin(), state.end(), above), state.end());
  std::vector<unsigned long> motif = gui::WindowProperty(form_->Window(), "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 2u);
  // The first word's bit 0 says the functions word is used. In the functions word, bit 3 is
  // minimise, bit 4 maximise and bit 5 close.
  constexpr unsigned long kFunctionsGiven = 1, kMinimise = 8, kMaximise = 16, kClose = 32;
  EXPECT_TRUE(motif[0] & kFunctionsGiven);
  EXPECT_TRUE(motif[1] & kMinimise);
  EXPECT_TRUE(motif[1] & kClose);
  EXPECT_FALSE(motif[1] & kMaximise);
}

// Sizes forced on the window past its limits, as a window manager may do.
TEST_F(MainWindowTest, SizeRuleKeepsTheWindowInItsLimitsAndTheEntryLineAsWide) {
  struct Case {
    int width, height;
    int wantWidth, wantHeight, wantEntry;
  };
  // Each case forces a size and names what the window must settle to. 200x40 is raised to the
  // 315x60 minimum, 316x200 is cut to the 150 maximum height, and sizes within the limits stay. In
  // every case the entry line ends 10 pixels short of the window's width.
  for (Case c : {Case{200, 40, 315, 60, 305}, Case{800, 66, 800, 66, 790}, Case{316, 200, 316, 150, 306},
                 Case{500, 100, 500, 100, 490}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Resizing at the X level, as a window manager would, goes around GTK's own limits, so the
    // program's size rule has to bring the window back.
    gui::ResizeOnServer(form_->Window(), c.width, c.height);
    EXPECT_TRUE(gui::PumpUntil([&] {
      return form_->Width() == c.wantWidth && form_->Height() == c.wantHeight && ComboBoxWidth() == c.wantEntry;
    })) << form_->Width() << " x " << form_->Height() << ", entry line " << ComboBoxWidth();
    // The result field keeps its designed width whatever size the window takes.
    EXPECT_EQ(form_->Edit1.Width(), 238);
  }
}

TEST_F(MainWindowTest, ClicksOnTheTrigButtonsSwitchBetweenDegreesAndRadians) {
  Widen();
  gui::Click(form_->RadioButton2.Widget());
  EXPECT_TRUE(form_->RadioButton2.Checked());
  // With radians selected the angle factor is exactly 1.
  EXPECT_EQ(Engine.AngleFactor, 1.0L);

  // A click on the group outside its buttons reads the buttons again.
  Engine.AngleFactor = 5;
  // The factor was set to 5, which neither button gives, so reading 1 again shows that the click
  // made the group read its buttons.
  gui::ClickAt(form_->RadioGroup1.Widget(), 40, 70);
  EXPECT_EQ(Engine.AngleFactor, 1.0L);

  gui::Click(form_->RadioButton1.Widget());
  EXPECT_TRUE(form_->RadioButton1.Checked());
  // The degree factor is written as a hexadecimal long double so that the comparison is exact. The
  // next check ties it to the engine's own constant.
  EXPECT_EQ(Engine.AngleFactor, 0x1.1df46a2529d3915cp-6L);
  EXPECT_EQ(Engine.AngleFactor, Engine.DegreeFactor);
}

TEST_F(MainWindowTest, DownLoadButtonPutsTheAddressIntoTheEntryLineOnly) {
  Widen();
  form_->ComboBox1.Items().Add("1+1");
  form_->ComboBox1.SetText("2+3");
  gui::Click(form_->DownLoadButton.Widget());
  EXPECT_EQ(form_->ComboBox1.Text(), ZORBEL3_DOWNLOAD_URL);
  // The history and the result field stay as they were, so only the entry text changes.
  EXPECT_EQ(form_->ComboBox1.Items().Lines(), std::vector<std::string>{"1+1"});
  EXPECT_EQ(form_->Edit1.Text(), "result");
}

// The entry line is one stop, also with a history, whose drop-down button
// the keys open.
// A screen reader names the window when it is told that the window became
// active before it is told of the focused control: the entry line takes the
// focus once the window is active. A key typed meanwhile goes to it.
TEST_F(MainWindowTest, TheWindowIsActiveBeforeTheEntryLineTakesTheFocus) {
  GtkWindow *window = GTK_WINDOW(form_->Window());
  std::vector<std::string> order;
  // Captureless lambdas turned into function pointers by unary +, so that G_CALLBACK can take
  // them. The order vector is passed as the user data.
  auto active = +[](GtkWindow *w, GParamSpec *, std::vector<std::string> *seen) {
    // notify::is-active also fires when the window loses activation, so only a change to active is
    // recorded.
    if (gtk_window_is_active(w)) seen->push_back("window");
  };
  auto focused = +[](GtkWidget *, GdkEvent *, std::vector<std::string> *seen) {
    seen->push_back("entry line");
    // Returning FALSE lets the entry's own focus handling run as well.
    return FALSE;
  };
  g_signal_connect(window, "notify::is-active", G_CALLBACK(active), &order);
  g_signal_connect(form_->ComboBox1.Entry(), "focus-in-event", G_CALLBACK(focused), &order);
  form_->ComboBox1.SetText("");
  // Asks the X server to focus the window; the activation comes back later as events.
  gdk_window_focus(gtk_widget_get_window(form_->Window()), GDK_CURRENT_TIME);
  // The window's own events only: what waits for the toolkit to be idle waits.
  gint64 end = g_get_monotonic_time() + gint64{3000} * 1000 * gui::kTimeScale;
  // Handles one GDK event at a time, without blocking, until the window is active or three seconds
  // times kTimeScale have passed. It sleeps a millisecond whenever no event is waiting.
  while (!gtk_window_is_active(window) && g_get_monotonic_time() < end) {
    gdk_flush();
    if (gdk_events_pending())
      gtk_main_iteration_do(FALSE);
    else
      g_usleep(1000);
  }
  ASSERT_TRUE(gtk_window_is_active(window));
  // A synthetic press of the 7 key, delivered to the top-level window before its focus has
  // settled. The window is referenced because freeing the event releases the event's window.
  GdkEvent *key = gdk_event_new(GDK_KEY_PRESS);
  key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(form_->Window())));
  key->key.send_event = TRUE;
  key->key.keyval = GDK_7;
  key->key.string = g_strdup("7");
  key->key.length = 1;
  gtk_main_do_event(key);
  gdk_event_free(key);
  // The focus may arrive after the key, so the test waits for it. It then requires the activation
  // to come first and the digit to land in the emptied entry line.
  ASSERT_TRUE(gui::PumpUntil([&] { return gtk_window_get_focus(window) == form_->ComboBox1.Entry(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"window", "entry line"}));
  EXPECT_EQ(form_->ComboBox1.Text(), "7");
}

TEST_F(MainWindowTest, TabMovesThroughTheControlsInTheirOrder) {
  // The stops begin after the entry line, which holds the focus, and end back on it, so 13 Tab
  // moves make a full cycle. Each radio group is expected to contribute only its checked button.
  const char *const order[] = {"Edit1",          "RadioButton1", "RBgeneral",      "ResultDigits",
                               "ResultDispNew",  "CheckBoxKomma1", "HELPcheckbox", "DownLoadButton",
                               "REGTEXTedit",    "REGSTOREbutton", "ListBox1",     "REGNUMbutton",
                               "ComboBox1"};
  form_->ComboBox1.Items().Add("2+3");
  // Buttons move the focus on only in the active window, as on a desktop.
  GtkWindow *window = GTK_WINDOW(form_->Window());
  gdk_window_focus(gtk_widget_get_window(form_->Window()), GDK_CURRENT_TIME);
  ASSERT_TRUE(gui::PumpUntil(
      [&] { return gtk_window_is_active(window) && gtk_window_get_focus(window) == form_->ComboBox1.Entry(); }));
  for (const char *name : order) {
    // Moves the focus as Tab would, without a key event, one step per expected name.
    gtk_widget_child_focus(form_->Window(), GTK_DIR_TAB_FORWARD);
    EXPECT_EQ(gtk_window_get_focus(window), form_->Control(name).Inner()) << "expected " << name;
  }
}

}  // namespace
