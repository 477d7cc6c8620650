#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class EntryTest : public MainWindowTest {
protected:
  ItemList &History() { return form_->ComboBox1.Items(); }
  void LoadHistory(const Lines &lines) {
    for (const std::string &line : lines) History().Add(line);
  }
};

TEST_F(EntryTest, EnterShowsTheResultOfTheCleanedTextInBlueOrItsErrorInRed) {
  Lines shown;
  auto record = +[](GtkEntry *edit, Lines *texts) { texts->emplace_back(gtk_entry_get_text(edit)); };
  g_signal_connect(form_->Edit1.Widget(), "changed", G_CALLBACK(record), &shown);
  EnterExpression("  2+3 ");
  EXPECT_EQ(form_->ComboBox1.Text(), "  2+3 ");
  EXPECT_EQ(shown, (Lines{"2+3", "5"})) << "the cleaned text at once, then the result";
  EXPECT_EQ(form_->Edit1.FontColor(), kBlue);
  EXPECT_EQ(Engine.LastResult, 5.0L);
  EXPECT_EQ(History().Lines(), Lines{"2+3"});

  // Tabs cannot be typed into the entry line: they move the focus.
  form_->ComboBox1.SetText(" \t \t ");
  gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  EXPECT_EQ(form_->Edit1.Text(), "");
  EXPECT_EQ(form_->Edit1.FontColor(), kBlue) << "the colour stays";
  EXPECT_EQ(Engine.LastResult, 5.0L);
  EXPECT_EQ(History().Lines(), Lines{"2+3"});
  EXPECT_EQ(form_->ComboBox1.Text(), " \t \t ") << "Enter is no character of the entry line";

  struct Case {
    const char *typed;
    const char *shown;
  };
  const Case failures[] = {
      {"1/0", "Err /0"},
      {"A1+2", "=== Error ==="},  // a cell reference: no message
      {"2+", "Err parentheses"},
      {"Enter an expression", "Err ENTER parentheses"},
  };
  // After a good result, failures leave it to "$" and keep out of the history.
  EnterExpression("2*21");
  ASSERT_EQ(form_->Edit1.Text(), "42");
  for (const Case &c : failures) {
    SCOPED_TRACE(c.typed);
    EnterExpression(c.typed);
    EXPECT_EQ(form_->Edit1.Text(), c.shown);
    EXPECT_EQ(form_->Edit1.FontColor(), kRed);
    EXPECT_EQ(Engine.LastResult, 42.0L);
    EXPECT_EQ(History().Lines(), (Lines{"2*21", "2+3"}));
  }
  EnterExpression("$/2");
  EXPECT_EQ(form_->Edit1.Text(), "21");
  EXPECT_EQ(form_->Edit1.FontColor(), kBlue);
}

// A screen reader speaks a change of the focused control's description: the
// entry line's tells every result once, the same one twice too, the first
// one too. The result field's start text is no result to tell.
TEST_F(EntryTest, EveryEnterChangesTheEntryLinesDescriptionToTheResultShown) {
  AtkObject *entry = gtk_widget_get_accessible(form_->ComboBox1.Entry());
  EXPECT_STREQ(atk_object_get_name(entry), "expression");
  EXPECT_STREQ(atk_object_get_description(entry), "");
  Lines told;
  auto record = +[](AtkObject *accessible, GParamSpec *, Lines *texts) {
    texts->emplace_back(atk_object_get_description(accessible));
  };
  g_signal_connect(entry, "notify::accessible-description", G_CALLBACK(record), &told);
  struct Case {
    const char *typed;
    const char *told;
  };
  const Case cases[] = {
      {"2+3", "5"}, {"2+3", "5"}, {"1/0", "Err /0"}, {"1/0", "Err /0"}, {"A1+2", "=== Error ==="},
      {" ", ""},    {"1E20", "1E20"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    told.clear();
    EnterExpression(c.typed);
    EXPECT_EQ(form_->Edit1.Text(), c.told);
    EXPECT_EQ(told, Lines{c.told}) << "once for each Enter";
    EXPECT_STREQ(atk_object_get_name(entry), "expression");
  }
  told.clear();
  gui::TypeText(form_->ComboBox1.Entry(), "1");
  EXPECT_EQ(told, Lines{}) << "typing is no result";
}

// F4 opens the history from the entry line, as Alt+Down does.
TEST_F(EntryTest, F4OpensTheHistory) {
  LoadHistory({"2+3"});
  GtkWidget *combo = form_->ComboBox1.Widget();
  auto shown = [combo] {
    gboolean popupShown = FALSE;
    g_object_get(combo, "popup-shown", &popupShown, nullptr);
    return popupShown != FALSE;
  };
  gui::PressKey(form_->ComboBox1.Entry(), GDK_F4);
  EXPECT_TRUE(gui::PumpUntil(shown));
  gtk_combo_box_popdown(GTK_COMBO_BOX(combo));
  EXPECT_TRUE(gui::PumpUntil([&] { return !shown(); }));
}

TEST_F(EntryTest, HistoryGainsAnEntryOnlyWhenNoneEqualsItButForCase) {
  LoadHistory({"1+1", "sin(30)", " 4+4"});
  EnterExpression("SIN(30)");
  EXPECT_EQ(form_->Edit1.Text(), "0.5");
  EXPECT_EQ(History().Lines(), (Lines{"1+1", "sin(30)", " 4+4"})) << "neither added nor moved";

  // Entries are compared as they stand, blanks and all.
  EnterExpression("4+4");
  EXPECT_EQ(History().Lines(), (Lines{"4+4", "1+1", "sin(30)", " 4+4"}));

  // A comment is evaluated away and remembered as typed.
  EnterExpression("2*3 ;Six");
  EXPECT_EQ(form_->Edit1.Text(), "6");
  EXPECT_EQ(History().Get(0), "2*3 ;Six");
  EnterExpression("2*3 ;SIX");
  EXPECT_EQ(History().Count(), 5);

  // Long entries count by their first 255 bytes.
  History().Clear();
  const std::string comment(300, 'c');
  form_->ComboBox1.SetText("1;" + comment);
  gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  EXPECT_EQ(form_->Edit1.Text(), "1");
  ASSERT_EQ(History().Count(), 1);
  EXPECT_EQ(History().Get(0), "1;" + comment.substr(0, 253));

  // A history line longer than an entry is compared by its first 255 bytes.
  History().Clear();
  LoadHistory({"2;" + std::string(300, 'C')});
  form_->ComboBox1.SetText("2;" + comment);
  gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  EXPECT_EQ(History().Count(), 1);

  // The cut never splits a character: 2 + 127 × 2 bytes lose the last "π".
  std::string pis;
  for (int i = 0; i < 127; ++i) pis += "π";
  form_->ComboBox1.SetText("3;" + pis);
  gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  EXPECT_EQ(form_->Edit1.Text(), "3");
  EXPECT_EQ(History().Get(0), "3;" + pis.substr(0, 252));
}

// Pasted text may hold line breaks, which the entry line keeps: the entry
// still goes into the history, and its file, as one line.
TEST_F(EntryTest, APastedLineBreakStaysInOneHistoryLine) {
  form_->ComboBox1.SetText("");
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "2+2 ;a\nb\r\n", -1);
  g_signal_emit_by_name(form_->ComboBox1.Entry(), "paste-clipboard");
  ASSERT_TRUE(gui::PumpUntil([&] { return !form_->ComboBox1.Text().empty(); }));
  ASSERT_EQ(form_->ComboBox1.Text(), "2+2 ;a\nb\r\n");
  gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  EXPECT_EQ(form_->Edit1.Text(), "4");
  EXPECT_EQ(History().Lines(), Lines{"2+2 ;a b"});
  form_->SaveFiles();
  EXPECT_EQ(ReadBytes(dir_ / "zorbel3.SAV"), "2+2 ;a b\n");
}

TEST_F(EntryTest, ANewEntryPushesOutTheThirtySeventhAndNoMore) {
  for (int loaded : {35, 36, 50}) {
    SCOPED_TRACE(loaded);
    History().Clear();
    Lines want;
    for (int i = 0; i < loaded; ++i) want.push_back("100+" + std::to_string(i));
    LoadHistory(want);
    EnterExpression("6*7");
    want.insert(want.begin(), "6*7");
    if (loaded >= kHistoryLimit) want.erase(want.begin() + kHistoryLimit);
    EXPECT_EQ(History().Lines(), want);
  }
}

TEST_F(EntryTest, SignsOfTheExpressionLanguageCanBeTyped) {
  struct Case {
    const char *typed;
    const char *shown;
  };
  const Case cases[] = {
      {"3²+1", "10"},
      {"sin(90°)", "1"},
      {"2*π", "6.2831853071795865"},
      // A character the language does not know is named whole.
      {"é", "Err é parentheses"},
      {"2€", "Err €"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    EnterExpression(c.typed);
    EXPECT_EQ(form_->ComboBox1.Text(), c.typed);
    EXPECT_EQ(form_->Edit1.Text(), c.shown);
  }
  EXPECT_EQ(History().Lines(), (Lines{"2*π", "sin(90°)", "3²+1"}));
}

// What the mode buttons, the two digit edits and the ". ," box make of a result.
TEST_F(EntryTest, DisplayControlsChooseHowTheNextResultIsWritten) {
  struct Case {
    const char *mode;
    const char *precision, *digits;
    bool comma;
    const char *typed;
    const char *shown;
    const char *precisionAfter, *digitsAfter;
  };
  const Case cases[] = {
      {"RBgeneral", "17", "4", false, "1/3", "0.33333333333333333", "17\"", "4&"},
      {"RBgeneral", " 4", "4", false, "12345.67", "1.235E4", "4\"", "4&"},
      {"RBgeneral", "abc", "4", false, "1/3", "0.33", "2\"", "4&"},
      {"RBexponent", "17\"", "4&", true, "1", "1,0000000000000000E+0000", "17\"", "4&"},
      {"RBexponent", "5", "2", false, "12345.67", "1.2346E+04", "5\"", "2&"},
      {"RBfixed", "", "", false, "2/3", "0.66666666666666667", "17\"", "17&"},
      {"RBfixed", "25", "2", false, "-0.001", "0.00", "17\"", "2&"},
      {"RBdots", "17", "2", true, "1234567.891", "1.234.567,89", "17\"", "2&"},
      {"RBdollar", "17", "2", false, "1234.5", "1,234.50€", "17\"", "2&"},
      {"RBdollar", "17", "2", true, "-1234.5", "-1.234,50€", "17\"", "2&"},
  };
  Widen();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.typed);
    TRadioButton &button = form_->Find<TRadioButton>(c.mode);
    std::string before = form_->Edit1.Text();
    gui::Click(button.Widget());
    ASSERT_TRUE(button.Checked());
    if (form_->CheckBoxKomma1.Checked() != c.comma) gui::Click(form_->CheckBoxKomma1.Widget());
    ASSERT_EQ(form_->CheckBoxKomma1.Checked(), c.comma);
    form_->ResultDigits.SetText(c.precision);
    form_->ResultDispNew.SetText(c.digits);
    EXPECT_EQ(form_->Edit1.Text(), before) << "a new setting waits for the next result";
    EnterExpression(c.typed);
    EXPECT_EQ(form_->Edit1.Text(), c.shown);
    EXPECT_EQ(form_->ResultDigits.Text(), c.precisionAfter);
    EXPECT_EQ(form_->ResultDispNew.Text(), c.digitsAfter);
  }
}

// Lines of a history file written in another encoding: the list and the
// entry line show them readably, the history keeps their bytes for its file.
TEST_F(EntryTest, HistoryLinesThatAreNoUtf8AreShownReadablyAndKeptAsRead) {
  const std::string latin1 = "1+1 ;M\xFCller";
  LoadHistory({latin1, "2+2"});
  gtk_combo_box_popup(GTK_COMBO_BOX(form_->ComboBox1.Widget()));
  gui::Pump();
  gtk_combo_box_popdown(GTK_COMBO_BOX(form_->ComboBox1.Widget()));
  gtk_combo_box_set_active(GTK_COMBO_BOX(form_->ComboBox1.Widget()), 0);
  EXPECT_EQ(form_->ComboBox1.Text(), "1+1 ;M\uFFFDller");
  gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  EXPECT_EQ(form_->Edit1.Text(), "2");
  EXPECT_EQ(History().Lines(), (Lines{"1+1 ;M\uFFFDller", latin1, "2+2"}));
}

}  // namespace
