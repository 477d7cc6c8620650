/*
 * Tests the form layer against live GTK windows built from one four-control description.
 * FailingForm's handlers throw, to show that an error turns into a message box and the window
 * stays open. CountingForm records the clicks, keys and characters its handlers receive. Each test
 * drives the widgets through the gui helpers (synthetic clicks, key events, close requests) and
 * pumps the main loop before checking. Later tests cover the stepper's range, controls placed
 * outside the window's first size, ItemList's editing and its limits on shown rows and text, and
 * the waiting box's buttons.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "forms.h"
#include "gui_test_env.h"
#include "waiting_box.h"

namespace {

// Tests reach these rows by name through Find. The UpDown row names "Entry" as its partner. The
// stepper test bears out 2 and 17 as its range: the edit's starting text sits at the top of it,
// and two steps down from 3 stop at 2. The stepper's left edge of 150 falls outside the form's
// first 100-wide area.
constexpr ControlRow kTestControls[] = {
    {ControlKind::Button, "SaveButton", "", {4, 4, 80, 25}, "Save", kWindowFont, "", false, ""},
    {ControlKind::ListBox, "Lines", "", {4, 32, 80, 60}, "", kWindowFont, "", false, "lines"},
    {ControlKind::Edit, "Entry", "", {90, 4, 60, 25}, "17\"", kWindowFont, "", false, "entry"},
    {ControlKind::UpDown, "Stepper", "", {150, 4, 17, 30}, "", kWindowFont, "", false, "", 0, "Entry", 2, 17},
};
constexpr FormDescription kTestForm = {
    {"TestForm", "Test", {10, 10, 100, 100}, 50, 50, 400, 400, kSystemMenu, false, true},
    kTestControls,
};

// A window whose handlers fail like a save to a read-only folder.
class FailingForm : public TForm {
public:
  // Handlers are bound by member pointer before FinishCreation; CountingForm keeps the same order.
  FailingForm() : TForm(kTestForm) {
    OnClick(Find<TButton>("SaveButton"), &FailingForm::SaveButtonClick);
    OnCloseQuery(&FailingForm::FormCloseQuery);
    FinishCreation();
  }

private:
  // The message has the form of a real save failure, so the watcher can compare it word for word.
  void SaveButtonClick(TObject &) { throw std::runtime_error("Cannot create file \"/x.SAV\": Permission denied"); }
  void FormCloseQuery(TObject &, bool &) { throw std::runtime_error("Disk full"); }
};

// The watcher starts only after the window is mapped, so it sees nothing but the boxes this test
// raises. gtk_button_clicked fires the handler without any pointer event.
TEST(FormLayer, HandlerErrorIsReportedInAMessageBoxAndTheProgramGoesOn) {
  FailingForm form;
  ASSERT_TRUE(gui::WaitMapped(form.Window()));
  gui::ErrorBoxWatcher watcher;

  gtk_button_clicked(GTK_BUTTON(form.Find<TButton>("SaveButton").Widget()));
  EXPECT_EQ(watcher.messages, std::vector<std::string>{"Cannot create file \"/x.SAV\": Permission denied"});

  // A failing close query keeps the window open, and the user may try again.
  gui::RequestClose(form.Window());
  // The close request travels through the X server, so the check waits for the second message
  // instead of reading it at once.
  ASSERT_TRUE(gui::PumpUntil([&] { return watcher.messages.size() == 2; }));
  EXPECT_EQ(watcher.messages[1], "Disk full");
  EXPECT_TRUE(form.Visible());
}

// A window that counts what its handlers see.
class CountingForm : public TForm {
public:
  CountingForm() : TForm(kTestForm) {
    OnClick(Find<TListBox>("Lines"), &CountingForm::LinesClick);
    OnDblClick(Find<TListBox>("Lines"), &CountingForm::LinesDblClick);
    OnKeyDown(Find<TEdit>("Entry"), &CountingForm::EntryKeyDown);
    OnKeyPress(Find<TEdit>("Entry"), &CountingForm::EntryKeyPress);
    FinishCreation();
  }

  int clicks = 0, doubleClicks = 0, activations = 0;
  std::vector<unsigned> keysDown;
  std::u32string typed;

  void Activate() { ++activations; }

private:
  void LinesClick(TObject &) { ++clicks; }
  void LinesDblClick(TObject &) { ++doubleClicks; }
  // The key is recorded before it is cleared. Clearing 'Q' here keeps it out of both the edit's
  // text and the key-press handler.
  void EntryKeyDown(TObject &, unsigned &key, unsigned) {
    keysDown.push_back(key);
    if (key == 'Q') key = 0;
  }
  // Enter is recorded as kCharEnter and then cleared, so typed ends in "\r" while the edit's
  // activate signal never fires.
  void EntryKeyPress(TObject &, char32_t &key) {
    typed += key;
    if (key == kCharEnter) key = 0;
  }
};

TEST(FormLayer, ListBoxTellsClicksFromDoubleClicks) {
  CountingForm form;
  ASSERT_TRUE(gui::WaitMapped(form.Window()));
  TListBox &lines = form.Find<TListBox>("Lines");
  lines.Items().Add("first");
  lines.Items().Add("second");
  gui::Pump();
  GtkTreeView *view = GTK_TREE_VIEW(lines.Inner());
  GdkRectangle row;
  GtkTreePath *second = gtk_tree_path_new_from_indices(1, -1);
  gtk_tree_view_get_cell_area(view, second, gtk_tree_view_get_column(view, 0), &row);
  gtk_tree_path_free(second);
  GtkAllocation list;
  gtk_widget_get_allocation(lines.Inner(), &list);
  // The cell area is measured in the tree view's bin window, which sits below any header. Adding
  // the difference between the list's height and the bin window's height turns it into widget
  // coordinates; with no header the difference is 0.
  int headerless = list.height - gdk_window_get_height(gtk_tree_view_get_bin_window(view));

  gui::ClickAt(lines.Inner(), row.x + 10, headerless + row.y + row.height / 2);
  EXPECT_EQ(lines.ItemIndex(), 1);
  EXPECT_EQ(form.clicks, 1);
  g_usleep(600000);  // longer than a double click may take
  // The first release of this pair is still counted as a click, which is why clicks reaches 2
  // below.
  gui::ClickAt(lines.Inner(), row.x + 10, headerless + row.y + row.height / 2, 2);
  EXPECT_EQ(form.doubleClicks, 1);
  EXPECT_EQ(form.clicks, 2) << "the release that ends a double click is no click";
}

// The keys move the selection as the mouse does, and each change is a click;
// what the program selects, and a key that moves nothing, are none.
TEST(FormLayer, ListBoxTakesAKeyboardMoveOfTheSelectionForAClick) {
  CountingForm form;
  ASSERT_TRUE(gui::WaitMapped(form.Window()));
  // A list moves its selection by key only in the window that has the keyboard.
  gdk_window_focus(gtk_widget_get_window(form.Window()), GDK_CURRENT_TIME);
  // Focus is requested from the server, so the test pumps until GTK reports the window active
  // before sending keys.
  ASSERT_TRUE(gui::PumpUntil([&] { return gtk_window_is_active(GTK_WINDOW(form.Window())); }));
  TListBox &lines = form.Find<TListBox>("Lines");
  for (const char *line : {"alpha", "beta", "gamma", "delta", "epsilon"}) lines.Items().Add(line);
  lines.SetItemIndex(1);
  gui::Pump();
  EXPECT_EQ(form.clicks, 0) << "selected by the program";

  // A page is as many lines as the list shows.
  struct Move {
    guint key;
    int index;  // -1: any other line
    int clicks;
  };
  const Move moves[] = {
      {GDK_Down, 2, 1}, {GDK_Up, 1, 2},   {GDK_End, 4, 3},        {GDK_Down, 4, 3},     {GDK_Home, 0, 4},
      {GDK_Home, 0, 4}, {GDK_Page_Down, -1, 5}, {GDK_Page_Up, 0, 6}, {GDK_d, 0, 6},  // typing searches nothing
  };
  for (const Move &move : moves) {
    SCOPED_TRACE(gdk_keyval_name(move.key));
    gui::PressKey(lines.Inner(), move.key);
    // Where Page_Down lands depends on how many rows fit, so the check only asserts that the
    // selection left the first line.
    if (move.index >= 0) {
      EXPECT_EQ(lines.ItemIndex(), move.index);
    } else {
      EXPECT_GT(lines.ItemIndex(), 0);
    }
    EXPECT_EQ(form.clicks, move.clicks);
  }

  // New lines and a selection made by the program leave the cursor there.
  lines.Items().Clear();
  for (const char *line : {"one", "two", "three"}) lines.Items().Add(line);
  lines.SetItemIndex(1);
  EXPECT_EQ(form.clicks, 6);
  gui::PressKey(lines.Inner(), GDK_Down);
  EXPECT_EQ(lines.ItemIndex(), 2);
  EXPECT_EQ(form.clicks, 7);
}

TEST(FormLayer, KeyHandlersSeeEnterAsThirteenAndMayConsumeKeys) {
  CountingForm form;
  ASSERT_TRUE(gui::WaitMapped(form.Window()));
  TEdit &entry = form.Find<TEdit>("Entry");
  // The unary plus turns the captureless lambda into a plain function pointer, so it can serve as
  // a GCallback. It counts any Enter that reaches the edit itself.
  g_signal_connect_swapped(entry.Widget(), "activate", G_CALLBACK(+[](CountingForm *f) { f->Activate(); }), &form);
  entry.SetText("");
  for (guint key : {guint{GDK_a}, guint{GDK_Greek_pi}, guint{GDK_Q}, guint{GDK_Return}})
    gui::PressKey(entry.Widget(), key);
  EXPECT_EQ(entry.Text(), "aπ");
  // 'Q' still appears here although it was consumed. Its later key press never happens, so typed
  // holds only a, π and the Enter.
  EXPECT_EQ(form.keysDown, (std::vector<unsigned>{GDK_a, GDK_Greek_pi, 'Q', kKeyEnter}));
  EXPECT_EQ(form.typed, U"aπ\r");
  EXPECT_EQ(form.activations, 0) << "a consumed Enter does not reach the edit";
}

TEST(FormLayer, UpDownStepsTheNumberInItsEditWithinItsRange) {
  CountingForm form;
  ASSERT_TRUE(gui::WaitMapped(form.Window()));
  TEdit &entry = form.Find<TEdit>("Entry");
  GtkWidget *arrows = form.Find<TUpDown>("Stepper").Widget();
  GList *buttons = gtk_container_get_children(GTK_CONTAINER(arrows));
  // The test relies on the container's child order: up arrow first, then down.
  GtkWidget *up = GTK_WIDGET(buttons->data), *down = GTK_WIDGET(buttons->next->data);
  g_list_free(buttons);
  gtk_button_clicked(GTK_BUTTON(up));
  EXPECT_EQ(entry.Text(), "17") << "the mark after the number goes, the top of the range holds";
  gtk_button_clicked(GTK_BUTTON(down));
  EXPECT_EQ(entry.Text(), "16");
  // Two steps down from this text give 2: the 3 is found despite the leading space and letters,
  // and the second step stops at the bottom of the range.
  entry.SetText(" x3y");
  gtk_button_clicked(GTK_BUTTON(down));
  gtk_button_clicked(GTK_BUTTON(down));
  EXPECT_EQ(entry.Text(), "2");
  // The Up arrow key in the edit steps the number just as the up button does.
  gui::PressKey(entry.Widget(), GDK_Up);
  EXPECT_EQ(entry.Text(), "3");
}

// The stepper lies beyond the test window's first 100 x 100.
TEST(FormLayer, ControlsBeyondTheFirstSizeJoinTheWindowOnceItIsDrawn) {
  {
    TForm unshown(kTestForm);
    // A form that is never shown leaves its out-of-bounds stepper without a parent.
    EXPECT_EQ(gtk_widget_get_parent(unshown.Find<TUpDown>("Stepper").Widget()), nullptr);
  }
  TForm form(kTestForm);
  GtkWidget *stepper = form.Find<TUpDown>("Stepper").Widget();
  form.Show();
  ASSERT_TRUE(gui::WaitMapped(form.Window()));
  EXPECT_EQ(gtk_widget_get_toplevel(stepper), form.Window());
  EXPECT_TRUE(gtk_widget_get_visible(stepper));
  // The position is measured against the window's child, so it matches the 150 in the control row.
  EXPECT_EQ(gui::PlaceIn(stepper, gtk_bin_get_child(GTK_BIN(form.Window()))).left, 150);
}

TEST(FormLayer, ItemListEditsItsLinesAndRejectsIndexesOutOfRange) {
  FailingForm form;
  ItemList &items = form.Find<TListBox>("Lines").Items();
  items.Add("b");
  // Insert accepts every index from 0 up to Count, so Insert(3, …) on three items appends.
  items.Insert(0, "a");
  items.Add("π²°");
  items.Insert(3, "d");
  EXPECT_EQ(items.Lines(), (std::vector<std::string>{"a", "b", "π²°", "d"}));
  items.Delete(1);
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Get(1), "π²°");
  EXPECT_THROW(items.Get(3), std::out_of_range);
  EXPECT_THROW(items.Get(-1), std::out_of_range);
  EXPECT_THROW(items.Delete(3), std::out_of_range);
  // With three items, 5 lies beyond the permitted append position and is rejected.
  EXPECT_THROW(items.Insert(5, "x"), std::out_of_range);
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
  EXPECT_THROW(items.Delete(0), std::out_of_range);
}

// The text a widget's row shows.
std::string ShownText(ItemList &items, int index) {
  GtkTreeIter iter;
  EXPECT_TRUE(gtk_tree_model_iter_nth_child(items.Model(), &iter, nullptr, index));
  gchar *text = nullptr;
  // The text comes from the model's shown column, not from ItemList. A null value reads as "".
  gtk_tree_model_get(items.Model(), &iter, ItemList::kShownColumn, &text, -1);
  std::string shown = text ? text : "";
  g_free(text);
  return shown;
}

TEST(FormLayer, ItemListKeepsWholeWhatItsWidgetDoesNotShow) {
  FailingForm form;
  ItemList &items = form.Find<TListBox>("Lines").Items();
  constexpr int kShown = ItemList::kMostItemsShown;
  std::vector<std::string> lines;
  for (int i = 0; i < kShown + 3; ++i) lines.push_back(std::to_string(i));
  // The cut falls after the two bytes of the 512th character.
  const std::string cut = std::string(ItemList::kLongestItemShown - 1, 'x') + "π";
  lines[1] = cut + "yz";
  items.Assign(lines);
  EXPECT_EQ(items.Count(), kShown + 3);
  EXPECT_EQ(gtk_tree_model_iter_n_children(items.Model(), nullptr), kShown);
  EXPECT_EQ(ShownText(items, 1), cut);
  // Get still returns the whole line, including the "yz" the widget drops.
  EXPECT_EQ(items.Get(1), lines[1]);
  EXPECT_EQ(items.Get(kShown + 2), lines[kShown + 2]);

  // Edits on either side of the edge keep the order, and the widget full.
  auto insert = [&](int index, const std::string &text) {
    items.Insert(index, text);
    lines.insert(lines.begin() + index, text);
  };
  auto erase = [&](int index) {
    items.Delete(index);
    lines.erase(lines.begin() + index);
  };
  // lines mirrors each edit. Two land inside the shown rows, two beyond them, and one exactly at
  // the edge, so order must hold across the boundary.
  insert(0, "top");
  erase(5);
  insert(kShown + 1, "beyond");
  erase(kShown + 2);
  insert(kShown, "edge");
  items.Add("end");
  lines.push_back("end");
  EXPECT_EQ(items.Lines(), lines);
  EXPECT_EQ(items.ShownCount(), kShown);
  EXPECT_EQ(ShownText(items, kShown - 1), lines[kShown - 1]);

  // Deletions bring the kept items into view.
  while (items.Count() >= kShown) erase(0);
  EXPECT_EQ(items.ShownCount(), kShown - 1);
  EXPECT_EQ(items.Lines(), lines);
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
}

}  // namespace

namespace {

// The box a long wait shows: what habit presses first keeps waiting, and the
// choice that ends the program without saving says so.
TEST(FormLayer, TheWaitingBoxWaitsByDefaultAndNamesTheChoiceThatThrowsTheWorkAway) {
  WaitingBox waiting("Waiting for another program", "Saved once it has finished.");
  GtkWidget *box = nullptr;
  auto shown = [&] {
    GList *windows = gtk_window_list_toplevels();
    for (GList *w = windows; w; w = w->next)
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) box = GTK_WIDGET(w->data);
    g_list_free(windows);
    return box != nullptr;
  };
  // Waits up to twice the box's delay for two things: Wait() must report that the wait continues,
  // and a visible dialog must be found among the toplevels.
  ASSERT_TRUE(gui::PumpUntil([&] { return waiting.Wait() && shown(); }, 2 * kShowWaitingBoxMs));
  // From left to right, as they are shown.
  std::map<int, GtkWidget *> buttons;
  GList *children = gtk_container_get_children(GTK_CONTAINER(gtk_dialog_get_action_area(GTK_DIALOG(box))));
  for (GList *child = children; child; child = child->next) {
    GtkAllocation place;
    gtk_widget_get_allocation(GTK_WIDGET(child->data), &place);
    // Keying by x orders the map by position on screen, whatever order the action area lists its
    // children in.
    buttons[place.x] = GTK_WIDGET(child->data);
  }
  g_list_free(children);
  std::vector<std::string> labels;
  for (const auto &[x, button] : buttons) labels.push_back(gtk_button_get_label(GTK_BUTTON(button)));
  EXPECT_EQ(labels, (std::vector<std::string>{"_End without saving", "_Wait"}));
  GtkWidget *wait = buttons.rbegin()->second;
  // The rightmost button, "_Wait", must be both the default and the focus.
  EXPECT_EQ(gtk_window_get_default_widget(GTK_WINDOW(box)), wait);
  EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(box)), wait);
}

}  // namespace
