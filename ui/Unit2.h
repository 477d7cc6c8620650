#pragma once

#include "forms.h"

extern const FormDescription kForm2Description;

// The help window: the user guide in a read-only text box.
class TForm2 : public TForm {
public:
  TForm2();

  TMemo &Memo1;

private:
  void ConnectEvents();

  void FormClose(TObject &Sender, CloseAction &Action);
  void Memo1KeyDown(TObject &Sender, unsigned &Key, unsigned Shift);
};

// The current help window, and whether one that the help check box opened is
// still open (not closed by the user).
extern TForm2 *Form2;
extern bool HelpWindowOpen;
