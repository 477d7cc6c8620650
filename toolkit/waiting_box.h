#pragma once

#include <gtk/gtk.h>

#include <string>

// While a handler waits for another program (a lock it holds), the program's
// windows stay alive: each Wait lets the event loop run a short while, so they
// repaint and answer the window manager. A wait longer than kShowWaitingBoxMs
// shows a box that says what it waits for, with one button that ends the
// program at once, as the error box's does.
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
