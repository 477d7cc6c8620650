// The registers panel of the main window: the register list, the store
// button, the name edit and the register-number button.
#include <string>

#include "Unit1.h"
#include "register_file.h"
#include "state.h"
#include "text_encoding.h"

namespace {

bool IsRegisterIndex(int index) { return index >= 0 && index < static_cast<int>(kRegisterCount); }

bool IsRegisterDigit(const std::string &caption) {
  return caption.size() == 1 && caption[0] >= '0' && caption[0] <= '9';
}

}  // namespace

// Until its first rebuild the list shows the register file's lines as read,
// however many there are; from then on one line per register.
void TForm1::RefreshRegisterList() {
  int selected = ListBox1.ItemIndex();
  ItemList &lines = ListBox1.Items();
  lines.Clear();
  for (const RegisterSlot &slot : Engine.Registers)
    lines.Add(RegisterLine(FormatRegisterValue(slot.Value).view(), slot.Name.view()));
  // The list redraws itself when its lines change.
  if (!IsRegisterIndex(selected)) return;
  ListBox1.SetItemIndex(selected);
  REGNUMbutton.SetCaption(std::string(1, static_cast<char>('0' + selected)));
  REGTEXTedit.SetText(Engine.Registers[static_cast<std::size_t>(selected)].Name.view());
}

// The register of the selected line, or -1: a line beyond the tenth, shown
// before the first rebuild, is no register.
int TForm1::SelectedRegister() const {
  int selected = ListBox1.ItemIndex();
  return IsRegisterIndex(selected) ? selected : -1;
}

// The toolkit has already selected the clicked line.
void TForm1::ListBox1Click(TObject &) { RefreshRegisterList(); }

// The first click of a double click rebuilt the list, so the number button
// names the register of the line clicked.
void TForm1::ListBox1DblClick(TObject &) { AppendRegisterReference(); }

void TForm1::REGNUMbuttonClick(TObject &) { AppendRegisterReference(); }

// Writes " reg(n)" after what the entry line holds, for the register of the
// number button; nothing before a register was ever selected. The start
// text goes first. The blank keeps the reference apart from what stands
// before it, and Enter's cleaning drops it when nothing does.
void TForm1::AppendRegisterReference() {
  std::string digit = REGNUMbutton.Caption();
  if (!IsRegisterDigit(digit)) return;
  std::string entry = ComboBox1.Text();
  if (entry == ComboBox1.Row().text) entry.clear();
  ComboBox1.SetText(entry + " reg(" + digit + ")");
}

// Stores the last good result, never the result field's text, which the user
// may have edited; refused while the field shows its start text or an error.
void TForm1::REGSTOREbuttonClick(TObject &) {
  int index = SelectedRegister();
  if (index < 0) return;
  std::string result = Edit1.Text();
  if (result == Edit1.Row().text || result.find("Err") != std::string::npos) return;
  Engine.Registers[static_cast<std::size_t>(index)].Value = Engine.LastResult;
  storedRegisters_.set(static_cast<std::size_t>(index));
  RefreshRegisterList();
}

// Enter names the selected register; other keys edit the name as usual.
void TForm1::REGTEXTeditKeyDown(TObject &, unsigned &Key, unsigned) {
  if (Key != kKeyEnter) return;
  Key = 0;
  int index = SelectedRegister();
  if (index < 0) return;
  Text &name = Engine.Registers[static_cast<std::size_t>(index)].Name;
  name.Assign(CutAtCharacter(REGTEXTedit.Text(), kShortTextCapacity));
  storedRegisters_.set(static_cast<std::size_t>(index));
  RefreshRegisterList();
}
