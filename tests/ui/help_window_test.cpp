#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "main_window_fixture.h"

// After our own headers: Xlib defines None.
#include <gdk/gdkx.h>

namespace {

GtkAdjustment *ScrollOf(TForm2 &help) {
  return gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(help.Memo1.Widget()));
}

// The help check box, clicked as a user would, and the help window closed by
// its title bar.
TEST_F(MainWindowTest, HelpCheckBoxShowsHidesAndReopensTheHelpWindow) {
  TForm2 *startup = Form2;
  gui::Click(form_->HELPcheckbox.Widget());
  TForm2 *first = Form2;
  ASSERT_NE(first, startup) << "the first check opens a new window";
  EXPECT_FALSE(startup->Visible());
  ASSERT_TRUE(gui::WaitMapped(first->Window()));
  EXPECT_TRUE(HelpWindowOpen);

  // Unchecking hides the window; checking shows it again, where it was scrolled to.
  gtk_adjustment_set_value(ScrollOf(*first), 100);
  gui::Click(form_->HELPcheckbox.Widget());
  EXPECT_FALSE(first->Visible());
  EXPECT_TRUE(HelpWindowOpen);
  gui::Click(form_->HELPcheckbox.Widget());
  EXPECT_EQ(Form2, first);
  ASSERT_TRUE(gui::WaitMapped(first->Window()));
  EXPECT_EQ(gtk_adjustment_get_value(ScrollOf(*first)), 100);

  // Closed by the user: the box stays checked, unchecking it does nothing, and
  // checking it again opens a new window at the top of the text.
  gui::RequestClose(first->Window());
  ASSERT_TRUE(gui::PumpUntil([&] { return !first->Visible(); }));
  EXPECT_FALSE(HelpWindowOpen);
  EXPECT_TRUE(form_->HELPcheckbox.Checked());
  gui::Click(form_->HELPcheckbox.Widget());
  EXPECT_FALSE(form_->HELPcheckbox.Checked());
  EXPECT_EQ(Form2, first);
  EXPECT_FALSE(first->Visible());
  gui::Click(form_->HELPcheckbox.Widget());
  ASSERT_NE(Form2, first);
  ASSERT_TRUE(gui::WaitMapped(Form2->Window()));
  EXPECT_TRUE(HelpWindowOpen);
  EXPECT_EQ(gtk_adjustment_get_value(ScrollOf(*Form2)), 0);
}

// A screen reader reads the guide from its caret: at the top when it opens.
// Escape closes the window as its close button does.
TEST_F(MainWindowTest, HelpWindowOpensWithTheCaretAtTheTopAndEscapeClosesIt) {
  gui::Click(form_->HELPcheckbox.Widget());
  TForm2 *help = Form2;
  ASSERT_TRUE(gui::WaitMapped(help->Window()));
  GtkWidget *view = help->Memo1.Inner();
  EXPECT_TRUE(gtk_widget_is_focus(view));
  GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter caret;
  gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
  EXPECT_EQ(gtk_text_iter_get_offset(&caret), 0);

  gui::PressKey(view, GDK_Escape);
  EXPECT_FALSE(help->Visible());
  EXPECT_FALSE(HelpWindowOpen);
  EXPECT_TRUE(form_->HELPcheckbox.Checked()) << "as after its close button";
  EXPECT_TRUE(form_->Visible());
}

// Another program may destroy the help window instead of asking it to close:
// for the calculator it was closed, and the box brings it back as after a
// close. Only the toolkit's note that the window went unexpectedly is said.
TEST_F(MainWindowTest, HelpWindowDestroyedFromOutsideCountsAsClosed) {
  gui::Click(form_->HELPcheckbox.Widget());
  TForm2 *help = Form2;
  ASSERT_TRUE(gui::WaitMapped(help->Window()));
  std::vector<std::string> notes;
  guint handler = g_log_set_handler(
      "Gdk", G_LOG_LEVEL_WARNING,
      [](const gchar *, GLogLevelFlags, const gchar *message, gpointer data) {
        static_cast<std::vector<std::string> *>(data)->push_back(message);
      },
      &notes);
  GdkWindow *window = gtk_widget_get_window(help->Window());
  XDestroyWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window));
  ASSERT_TRUE(gui::PumpUntil([&] { return !HelpWindowOpen; }));
  g_log_remove_handler("Gdk", handler);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("unexpectedly destroyed"), std::string::npos) << notes[0];
  EXPECT_FALSE(help->Visible());
  EXPECT_TRUE(form_->HELPcheckbox.Checked());

  gui::Click(form_->HELPcheckbox.Widget());
  gui::Click(form_->HELPcheckbox.Widget());
  ASSERT_NE(Form2, help);
  ASSERT_TRUE(gui::WaitMapped(Form2->Window()));
  EXPECT_TRUE(HelpWindowOpen);
  help->Show();
  ASSERT_TRUE(gui::WaitMapped(help->Window())) << "the old form makes its window anew";
}

// A window manager minimises a window by unmapping it; hidden then by the box,
// the window must not ask to be mapped minimised when the box shows it again.
TEST_F(MainWindowTest, HelpWindowMinimisedByTheWindowManagerComesBackNormal) {
  gui::Click(form_->HELPcheckbox.Widget());
  TForm2 *help = Form2;
  ASSERT_TRUE(gui::WaitMapped(help->Window()));
  GdkWindow *window = gtk_widget_get_window(help->Window());
  Display *display = GDK_WINDOW_XDISPLAY(window);
  XUnmapWindow(display, GDK_WINDOW_XID(window));
  ASSERT_TRUE(gui::PumpUntil([&] { return gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED; }));

  gui::Click(form_->HELPcheckbox.Widget());
  EXPECT_FALSE(help->Visible());
  gui::Click(form_->HELPcheckbox.Widget());
  EXPECT_EQ(Form2, help);
  ASSERT_TRUE(gui::WaitMapped(help->Window()));
  std::vector<unsigned long> hints = gui::WindowProperty(help->Window(), "WM_HINTS");
  ASSERT_GE(hints.size(), 3u);
  constexpr unsigned long kStateHint = 2, kIconicState = 3;
  EXPECT_FALSE((hints[0] & kStateHint) && hints[2] == kIconicState) << "the window asks to be mapped minimised";
  EXPECT_FALSE(gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
}

TEST_F(MainWindowTest, HelpWindowShowsTheUserGuideReadOnlyAndCannotBeResized) {
  form_->HELPcheckbox.SetChecked(true);
  TForm2 &help = *Form2;
  ASSERT_TRUE(gui::WaitMapped(help.Window()));
  EXPECT_EQ(help.Caption(), "Help to Zorbel 3");
  int left = 0, top = 0;
  gdk_window_get_origin(gtk_widget_get_window(help.Window()), &left, &top);
  EXPECT_EQ(left, 253);
  EXPECT_EQ(top, 289);
  GtkAllocation client;
  gtk_widget_get_allocation(help.Window(), &client);
  EXPECT_EQ(client.width, 480);
  EXPECT_EQ(client.height, 263);
  EXPECT_EQ(gtk_container_get_border_width(GTK_CONTAINER(help.Window())), 1u);
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(help.Window())));
  std::vector<unsigned long> motif = gui::WindowProperty(help.Window(), "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 2u);
  constexpr unsigned long kResize = 2, kMinimise = 8, kMaximise = 16, kClose = 32;
  EXPECT_EQ(motif[1] & (kResize | kMinimise | kMaximise | kClose), kClose);

  GdkPixbuf *icon = gtk_window_get_icon(GTK_WINDOW(help.Window()));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 128);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 128);
  EXPECT_EQ(gdk_pixbuf_get_n_channels(icon) * gdk_pixbuf_get_bits_per_sample(icon), 32);

  TMemo &memo = help.Memo1;
  EXPECT_EQ(memo.Text(), gui::ReadFile(ZORBEL3_USER_GUIDE));
  // Designed at -1, -8, 481 x 263, it keeps to the window, its bottom edge
  // where designed, so the scroll bar shows whole, arrows and all.
  Place place = gui::PlaceIn(memo.Widget(), gtk_bin_get_child(GTK_BIN(help.Window())));
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.width, 478);
  EXPECT_EQ(place.height, 255);
  ExpectScrollBarWhole(help);
  GtkTextView *view = GTK_TEXT_VIEW(memo.Inner());
  EXPECT_EQ(gtk_text_view_get_wrap_mode(view), GTK_WRAP_WORD);
  GtkPolicyType horizontal, vertical;
  gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(memo.Widget()), &horizontal, &vertical);
  EXPECT_EQ(horizontal, GTK_POLICY_NEVER);
  EXPECT_EQ(vertical, GTK_POLICY_ALWAYS);
  GtkStyle *style = gtk_widget_get_style(memo.Inner());
  EXPECT_EQ(style->base[GTK_STATE_NORMAL].red >> 8, 240);
  EXPECT_EQ(style->text[GTK_STATE_NORMAL].red >> 8, 128);
  EXPECT_EQ(style->text[GTK_STATE_NORMAL].green, 0);
  EXPECT_EQ(pango_font_description_get_size(style->font_desc) / PANGO_SCALE, 15);

  gui::PressKey(memo.Inner(), GDK_x);
  gui::PressKey(memo.Inner(), GDK_Delete);
  EXPECT_EQ(memo.Text(), gui::ReadFile(ZORBEL3_USER_GUIDE));
}

}  // namespace
