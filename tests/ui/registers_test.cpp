#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "main_window_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The register line of a value text and a name: the name from column 30.
std::string Line(const std::string &value, const std::string &name = "") { return value + "    " + name; }
const std::string kZero = " 0.0000000000000000E+0000";

class RegistersTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Widen();
  }
  TListBox &List() { return form_->ListBox1; }
  // A click on the list where no line is yet; lines come one below the other
  // from its top.
  void ClickEmptyList() { gui::ClickAt(List().Inner(), 100, 80); }
  void ClickLine(int index, int times = 1) {
    GtkTreeView *view = GTK_TREE_VIEW(List().Inner());
    GtkTreePath *path = gtk_tree_path_new_from_indices(index, -1);
    gtk_tree_view_scroll_to_cell(view, path, nullptr, FALSE, 0, 0);
    gui::Pump();
    GdkRectangle row;
    gtk_tree_view_get_cell_area(view, path, gtk_tree_view_get_column(view, 0), &row);
    gtk_tree_path_free(path);
    GtkAllocation list;
    gtk_widget_get_allocation(List().Inner(), &list);
    int headerless = list.height - gdk_window_get_height(gtk_tree_view_get_bin_window(view));
    gui::ClickAt(List().Inner(), row.x + 20, headerless + row.y + row.height / 2, times);
  }
  void Store() { gui::Click(form_->REGSTOREbutton.Widget()); }
  void Name(const std::string &typed) {
    form_->REGTEXTedit.SetText("");
    gui::TypeText(form_->REGTEXTedit.Widget(), typed);
    gui::PressKey(form_->REGTEXTedit.Widget(), GDK_Return);
  }
};

TEST_F(RegistersTest, FirstClickFillsTheListThenAClickSelectsAndStoreWritesTheLastResult) {
  EnterExpression("2*21");
  ClickEmptyList();
  EXPECT_EQ(List().Items().Lines(), Lines(10, Line(kZero)));
  EXPECT_EQ(List().ItemIndex(), -1);
  EXPECT_EQ(form_->REGNUMbutton.Caption(), "");
  Store();
  EXPECT_EQ(List().Items().Lines(), Lines(10, Line(kZero))) << "no register selected";

  Engine.Registers[3].Name.Assign("tax");
  ClickLine(3);
  EXPECT_EQ(List().ItemIndex(), 3);
  EXPECT_EQ(form_->REGNUMbutton.Caption(), "3");
  EXPECT_EQ(form_->REGTEXTedit.Text(), "tax");

  // The result field as the user may leave it; the start text and errors refuse.
  for (const char *shown : {"result", "Err /0", "=== Error ===", "no Errors"}) {
    SCOPED_TRACE(shown);
    form_->Edit1.SetText(shown);
    Store();
    EXPECT_EQ(Engine.Registers[3].Value, 0.0L);
  }
  form_->Edit1.SetText("41.5");
  Store();
  EXPECT_EQ(Engine.Registers[3].Value, 42.0L) << "the last result, not the field's text";
  EXPECT_EQ(List().Items().Get(3), " 4.2000000000000000E+0001    tax");
  EXPECT_EQ(List().ItemIndex(), 3);

  EnterExpression("-0.5");
  Store();
  EXPECT_EQ(List().Items().Get(3), "-5.0000000000000000E-0001    tax");
  EXPECT_EQ(Engine.Registers[3].Name, "tax");
}

TEST_F(RegistersTest, EnterInTheNameEditNamesTheSelectedRegister) {
  Name("ignored");
  EXPECT_EQ(form_->REGTEXTedit.Text(), "ignored");
  EXPECT_EQ(List().Items().Count(), 0) << "no register selected: no rebuild";
  EXPECT_EQ(Engine.Registers[0].Name, "");

  ClickEmptyList();
  ClickLine(0);
  Name("Zins π");
  EXPECT_EQ(Engine.Registers[0].Name, "Zins π");
  EXPECT_EQ(List().Items().Get(0), Line(kZero, "Zins π"));
  EXPECT_EQ(form_->REGTEXTedit.Text(), "Zins π");
  EXPECT_EQ(List().ItemIndex(), 0);

  // 127 two-byte characters and one more: the name keeps the 127.
  std::string pis;
  for (int i = 0; i < 128; ++i) pis += "π";
  form_->REGTEXTedit.SetText(pis);
  gui::PressKey(form_->REGTEXTedit.Widget(), GDK_Return);
  EXPECT_EQ(Engine.Registers[0].Name, pis.substr(0, 254));

  form_->REGTEXTedit.SetText("");
  gui::PressKey(form_->REGTEXTedit.Widget(), GDK_Return);
  EXPECT_EQ(List().Items().Get(0), Line(kZero));
}

TEST_F(RegistersTest, DoubleClickAndNumberButtonWriteARegisterReference) {
  gui::Click(form_->REGNUMbutton.Widget());
  EXPECT_EQ(form_->ComboBox1.Text(), "Enter an expression") << "no register selected yet";

  Engine.Registers[7].Value = 21;
  ClickEmptyList();
  ClickLine(7, 2);
  EXPECT_EQ(form_->ComboBox1.Text(), " reg(7)") << "the start text goes first";
  EXPECT_EQ(form_->REGNUMbutton.Caption(), "7");

  form_->ComboBox1.SetText("2*");
  gui::Click(form_->REGNUMbutton.Widget());
  EXPECT_EQ(form_->ComboBox1.Text(), "2* reg(7)");
  gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  EXPECT_EQ(form_->Edit1.Text(), "42");
}

// The arrow, Home, End and page keys select as a click does: the panel shows
// the register the list shows, once per change.
TEST_F(RegistersTest, KeysInTheListSelectTheRegisterThePanelShows) {
  const char *names[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  for (std::size_t n = 0; n < std::size(names); ++n) Engine.Registers[n].Name.Assign(names[n]);
  int rebuilds = 0;
  g_signal_connect_swapped(gtk_tree_view_get_model(GTK_TREE_VIEW(List().Inner())), "row-inserted",
                           G_CALLBACK(+[](int *count) { ++*count; }), &rebuilds);
  ClickEmptyList();
  ClickLine(0);
  EXPECT_EQ(form_->REGNUMbutton.Caption(), "0");
  EXPECT_EQ(rebuilds, 20) << "ten lines for each click";

  // A page is as many lines as the list shows.
  struct Move {
    guint key;
    int index;  // -1: any other line
  };
  for (Move move : {Move{GDK_Down, 1}, Move{GDK_Down, 2}, Move{GDK_Up, 1}, Move{GDK_End, 9}, Move{GDK_Home, 0},
                    Move{GDK_Page_Down, -1}, Move{GDK_Page_Up, 0}, Move{GDK_Down, 1}}) {
    SCOPED_TRACE(gdk_keyval_name(move.key));
    int before = List().ItemIndex();
    rebuilds = 0;
    gui::PressKey(List().Inner(), move.key);
    int index = List().ItemIndex();
    if (move.index >= 0) {
      EXPECT_EQ(index, move.index);
    }
    ASSERT_TRUE(index >= 0 && index <= 9 && index != before) << index;
    EXPECT_EQ(form_->REGNUMbutton.Caption(), std::string(1, static_cast<char>('0' + index)));
    EXPECT_EQ(form_->REGTEXTedit.Text(), names[index]);
    EXPECT_EQ(rebuilds, 10) << "one rebuild per move";
  }
  rebuilds = 0;
  gui::PressKey(List().Inner(), GDK_Home);
  gui::PressKey(List().Inner(), GDK_Home);
  EXPECT_EQ(rebuilds, 10) << "the second Home moves nothing";
  gui::PressKey(List().Inner(), GDK_Down);

  EnterExpression("6*7");
  Store();
  EXPECT_EQ(Engine.Registers[1].Value, 42.0L);
  EXPECT_EQ(List().Items().Get(1), " 4.2000000000000000E+0001    one");
  gui::Click(form_->REGNUMbutton.Widget());
  EXPECT_EQ(form_->ComboBox1.Text(), "6*7 reg(1)");
}

// Space and Enter in the list click, and the other controls of the panel
// answer keys: the registers are worked without a mouse from the first start.
TEST_F(RegistersTest, SpaceAndEnterInTheListClickSoTheKeyboardWorksThePanel) {
  // The list moves its cursor only in the active window, as on a desktop.
  GtkWindow *window = GTK_WINDOW(form_->Window());
  gdk_window_focus(gtk_widget_get_window(form_->Window()), GDK_CURRENT_TIME);
  ASSERT_TRUE(gui::PumpUntil([&] { return gtk_window_is_active(window); }));
  int rebuilds = 0;
  g_signal_connect_swapped(gtk_tree_view_get_model(GTK_TREE_VIEW(List().Inner())), "row-inserted",
                           G_CALLBACK(+[](int *count) { ++*count; }), &rebuilds);
  for (guint key : {GDK_space, GDK_Return, GDK_KP_Enter}) {
    SCOPED_TRACE(gdk_keyval_name(key));
    List().Items().Clear();
    rebuilds = 0;
    gui::PressKey(List().Inner(), key);
    EXPECT_EQ(List().Items().Lines(), Lines(10, Line(kZero))) << "the empty list fills";
    EXPECT_EQ(List().ItemIndex(), -1);
    EXPECT_EQ(rebuilds, 10);
  }

  EnterExpression("6*7");
  gui::PressKey(List().Inner(), GDK_Down);
  EXPECT_EQ(List().ItemIndex(), 0) << "the first arrow key selects the first line";
  gui::PressKey(List().Inner(), GDK_Down);
  ASSERT_EQ(List().ItemIndex(), 1);
  for (guint key : {GDK_space, GDK_Return}) {
    SCOPED_TRACE(gdk_keyval_name(key));
    rebuilds = 0;
    gui::PressKey(List().Inner(), key);
    EXPECT_EQ(List().ItemIndex(), 1) << "the line under the cursor stays selected";
    EXPECT_EQ(rebuilds, 10) << "a click on the selected line rebuilds the list";
  }
  EXPECT_EQ(form_->REGNUMbutton.Caption(), "1");

  gui::PressKey(form_->REGSTOREbutton.Widget(), GDK_space);
  EXPECT_EQ(Engine.Registers[1].Value, 42.0L);
  // Rebuilt without the focus, the list has its cursor put on the selected
  // register when the focus comes back, which is no click.
  rebuilds = 0;
  gtk_widget_grab_focus(List().Inner());
  gui::Pump();
  EXPECT_EQ(List().ItemIndex(), 1);
  EXPECT_EQ(rebuilds, 0);
  gui::PressKey(List().Inner(), GDK_Down);
  EXPECT_EQ(List().ItemIndex(), 2) << "the arrow keys move on from the selected register";
  gui::PressKey(List().Inner(), GDK_Up);
  Name("answer");
  EXPECT_EQ(List().Items().Get(1), Line(" 4.2000000000000000E+0001", "answer"));
  form_->ComboBox1.SetText("2*");
  gui::PressKey(form_->REGNUMbutton.Widget(), GDK_Return);
  EXPECT_EQ(form_->ComboBox1.Text(), "2* reg(1)");
}

// Until its first rebuild the list shows the register file's lines as read.
TEST_F(RegistersTest, ARebuildShowsOneLinePerRegisterWhateverWasRead) {
  Lines read(12, "garbage");
  for (const std::string &line : read) List().Items().Add(line);
  Engine.Registers[1].Value = std::numeric_limits<Float80>::infinity();
  Engine.Registers[2].Value = -std::numeric_limits<Float80>::quiet_NaN();
  Engine.Registers[2].Name.Assign("M\xFC" "ller");  // a name read from a file in another encoding
  ClickLine(11);
  Lines want(10, Line(kZero));
  want[1] = Line(" +Inf" + std::string(20, ' '));
  want[2] = Line(" Nan" + std::string(21, ' '), "M\xFC" "ller");
  EXPECT_EQ(List().Items().Lines(), want) << "the name's bytes kept for the register file";
  EXPECT_EQ(List().ItemIndex(), -1) << "the twelfth line was no register";
  EXPECT_EQ(form_->REGNUMbutton.Caption(), "");

  ClickLine(2);
  EXPECT_EQ(form_->REGTEXTedit.Text(), "M\uFFFDller");
}

}  // namespace
