// The main window's history and register files: read when the window is
// created, written when it closes.
#include "Unit1.h"

#include "data_files.h"

// The register list shows the lines as read, not rebuilt, so that a file of
// more or fewer than ten lines is written back as it was until the user
// works with the registers.
void TForm1::LoadFiles() {
  read_ = LoadDataFiles(places_);
  storedRegisters_.reset();
  ComboBox1.Items().Assign(read_.History);
  ListBox1.Items().Assign(read_.RegisterLines);
}

void TForm1::SaveFiles() {
  SaveDataFiles(places_, {ComboBox1.Items().Lines(), ListBox1.Items().Lines()}, read_, storedRegisters_);
}

// A failed save throws on to the error box, and the window stays open: the
// user may make room or fix permissions and close it again, or end the
// program from the box without saving.
void TForm1::FormCloseQuery(TObject &, bool &CanClose) {
  SaveFiles();
  CanClose = true;
}
