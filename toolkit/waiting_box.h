#pragma once

#include <gtk/gtk.h>

#include <string>

// While a handler waits for another program (a lock it holds), the program's
// windows stay alive: each Wait lets the event loop run a short while, so they
// repaint, answer the window manager and take the user's work. A wait longer
// than kShowWaitingBoxMs shows a box that says what it waits for. Whatever
// the user does there out of habit keeps waiting: its default button
// ("Wait"), Enter, Escape and closing the box; only the button that says so
// ends the program at once without saving, reached by Tab or its mnemonic.
inline constexpr int kShowWaitingBoxMs = 2000;

class WaitingBox {
public:
  WaitingBox(std::string message, std::string detail);
  ~WaitingBox();
  WaitingBox(const WaitingBox &) = delete;
  WaitingBox &operator=(const WaitingBox &) = delete;

  // Lets a little time pass; true: the wait goes on until the user ends the
  // program from the box.
  bool Wait();

private:
  void Show();

  std::string message_;
  std::string detail_;
  gint64 start_ = 0;
  GtkWidget *box_ = nullptr;
};
