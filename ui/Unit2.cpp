#include "Unit2.h"

TForm2 *Form2 = nullptr;
bool HelpWindowOpen = false;

TForm2::TForm2() : TForm(kForm2Description), Memo1(Find<TMemo>("Memo1")) {
  ConnectEvents();
  FinishCreation();
}

void TForm2::ConnectEvents() { OnClose(&TForm2::FormClose); }

// Closing hides the window (the default action); the help check box keeps
// its state.
void TForm2::FormClose(TObject &, CloseAction &) { HelpWindowOpen = false; }
