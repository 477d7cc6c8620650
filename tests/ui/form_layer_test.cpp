#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "forms.h"
#include "gui_test_env.h"

namespace {

constexpr ControlRow kTestControls[] = {
    {ControlKind::Button, "SaveButton", "", {4, 4, 80, 25}, "Save", kWindowFont, "", false, ""},
    {ControlKind::ListBox, "Lines", "", {4, 32, 80, 60}, "", kWindowFont, "", false, "lines"},
};
constexpr FormDescription kTestForm = {
    {"TestForm", "Test", {10, 10, 100, 100}, 50, 50, 400, 400, kSystemMenu, false, true},
    kTestControls,
};

// A window whose handlers fail like a save to a read-only folder.
class FailingForm : public TForm {
public:
  FailingForm() : TForm(kTestForm) {
    OnClick(Find<TButton>("SaveButton"), &FailingForm::SaveButtonClick);
    OnCloseQuery(&FailingForm::FormCloseQuery);
    FinishCreation();
  }

private:
  void SaveButtonClick(TObject &) { throw std::runtime_error("Cannot create file \"/x.SAV\": Permission denied"); }
  void FormCloseQuery(TObject &, bool &) { throw std::runtime_error("Disk full"); }
};

// Answers the next error box with "go on", keeping its message.
struct ErrorBoxWatcher {
  std::vector<std::string> messages;

  static gboolean Answer(gpointer data) {
    auto *self = static_cast<ErrorBoxWatcher *>(data);
    GList *windows = gtk_window_list_toplevels();
    for (GList *w = windows; w; w = w->next) {
      if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
      gchar *text = nullptr;
      g_object_get(w->data, "text", &text, nullptr);
      self->messages.emplace_back(text ? text : "");
      g_free(text);
      gtk_dialog_response(GTK_DIALOG(w->data), 1);
    }
    g_list_free(windows);
    return TRUE;
  }
};

TEST(FormLayer, HandlerErrorIsReportedInAMessageBoxAndTheProgramGoesOn) {
  FailingForm form;
  ASSERT_TRUE(gui::WaitMapped(form.Window()));
  ErrorBoxWatcher watcher;
  guint watch = g_timeout_add(20, &ErrorBoxWatcher::Answer, &watcher);

  gtk_button_clicked(GTK_BUTTON(form.Find<TButton>("SaveButton").Widget()));
  EXPECT_EQ(watcher.messages, std::vector<std::string>{"Cannot create file \"/x.SAV\": Permission denied"});

  // A failing close query keeps the window open, and the user may try again.
  gui::RequestClose(form.Window());
  ASSERT_TRUE(gui::PumpUntil([&] { return watcher.messages.size() == 2; }));
  EXPECT_EQ(watcher.messages[1], "Disk full");
  EXPECT_TRUE(form.Visible());
  g_source_remove(watch);
}

TEST(FormLayer, ItemListEditsItsLinesAndRejectsIndexesOutOfRange) {
  FailingForm form;
  ItemList &items = form.Find<TListBox>("Lines").Items();
  items.Add("b");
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
  EXPECT_THROW(items.Insert(5, "x"), std::out_of_range);
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
  EXPECT_THROW(items.Delete(0), std::out_of_range);
}

}  // namespace
