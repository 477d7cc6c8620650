#include "Unit2.h"

TForm2 *Form2 = nullptr;
bool HelpWindowOpen = false;

TForm2::TForm2() : TForm(kForm2Description), Memo1(Find<TMemo>("Memo1")) {
  ConnectEvents();
  FinishCreation();
}

void TForm2::ConnectEvents() {
  OnClose(&TForm2::FormClose);
  OnKeyDown(Memo1, &TForm2::Memo1KeyDown);
}

// Closing hides the window (the default action); the help check box keeps
// its state.
void TForm2::FormClose(TObject &, CloseAction &) { HelpWindowOpen = false; }

// The guide is the window's only control, so it has the keyboard: Escape
// closes the window as its close button does.
void TForm2::Memo1KeyDown(TObject &, unsigned &Key, unsigned) {
  if (Key != kKeyEscape) return;
  Key = 0;
  Close();
}
