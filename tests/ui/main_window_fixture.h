#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include <gdk/gdkkeysyms.h>

#include "Unit1.h"
#include "Unit2.h"
#include "file_test_support.h"
#include "gui_test_env.h"
#include "state.h"

// The widget whose text carries the font: the label inside a button.
inline GtkWidget *TextWidget(const TControl &control) {
  GtkWidget *inner = control.Inner();
  if (GTK_IS_BUTTON(inner) && GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(inner)))) return gtk_bin_get_child(GTK_BIN(inner));
  return inner;
}

// The help window's scroll bar lies inside the window's client area.
inline void ExpectScrollBarWhole(TForm2 &help) {
  GtkWidget *area = gtk_bin_get_child(GTK_BIN(help.Window()));
  GtkAllocation client;
  gtk_widget_get_allocation(area, &client);
  Place bar = gui::PlaceIn(gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(help.Memo1.Widget())), area);
  EXPECT_GE(bar.left, 0);
  EXPECT_GE(bar.top, 0);
  EXPECT_LE(bar.left + bar.width, client.width);
  EXPECT_LE(bar.top + bar.height, client.height);
  EXPECT_GT(bar.height, 0);
}

// The window as the program starts it: the main window, then the help
// window created hidden.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    InitEngine();
    HelpWindowOpen = false;
    form_ = std::make_unique<TForm1>(dir_ / "zorbel3");
    startupHelp_ = std::make_unique<TForm2>();
    Form2 = startupHelp_.get();
    ASSERT_TRUE(gui::WaitMapped(form_->Window()));
  }
  void TearDown() override {
    form_.reset();
    startupHelp_.reset();
    Form2 = nullptr;
    gui::Pump();
  }

  // Makes the window as large as it may be, so that every control is shown.
  void Widen() {
    int widest = form_->ScreenPixels(kWidestWidth);
    gtk_window_resize(GTK_WINDOW(form_->Window()), widest, form_->ScreenPixels(kHighestHeight));
    ASSERT_TRUE(
        gui::PumpUntil([&] { return ComboBoxWidth() == widest - form_->ScreenPixels(kEntryLineMargin); }));
    gdk_window_process_all_updates();
    gui::Pump();
  }
  int ComboBoxWidth() const {
    GtkAllocation allocation;
    gtk_widget_get_allocation(form_->ComboBox1.Widget(), &allocation);
    return allocation.width;
  }
  // Types an expression into the emptied entry line and presses Enter.
  void EnterExpression(std::string_view typed) {
    form_->ComboBox1.SetText("");
    gui::TypeText(form_->ComboBox1.Entry(), typed);
    gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
  }
  GtkWidget *ParentArea(const TControl &control) const {
    if (control.Row().parent.empty()) return gtk_bin_get_child(GTK_BIN(form_->Window()));
    return form_->Find<TGroupBox>(control.Row().parent).ClientArea();
  }

  // The window's files lie beside this program.
  ScratchDirectory dir_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TForm2> startupHelp_;
};
