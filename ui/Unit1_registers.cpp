// The registers panel of the main window: the register list, the store
// button, the name edit and the register-number button.
#include <string>
#include <string_view>

#include "Unit1.h"
#include "register_file.h"
#include "state.h"
#include "text_encoding.h"

namespace {

bool IsRegisterIndex(int index) { return index >= 0 && index < static_cast<int>(kRegisterCount); }

bool IsRegisterDigit(const std::string &caption) {
  return caption.size() == 1 && caption[0] >= '0' && caption[0] <= '9';
}

// What a screen reader hears where the panel did nothing.
constexpr std::string_view kNoRegisterSelected = "no register selected";
constexpr std::string_view kNoResultToStore = "no result to store";

// A register as a screen reader says it: its number, its value as a result
// reads at the window's first settings, and its name: "register 3, 42, five".
std::string SpokenRegister(std::size_t index) {
  const RegisterSlot &slot = Engine.Registers[index];
  std::string spoken = "register " + std::to_string(index) + ", ";
  spoken += FormatResultText(slot.Value, DisplaySettings{}).view();
  if (!slot.Name.empty()) (spoken += ", ") += slot.Name.view();
  return spoken;
}

}  // namespace

// Until its first rebuild the list shows the register file's lines as read,
// however many there are; from then on one line per register.
void TForm1::RefreshRegisterList() {
  int selected = ListBox1.ItemIndex();
  ItemList &lines = ListBox1.Items();
  int linesBefore = lines.Count();
  lines.Clear();
  for (const RegisterSlot &slot : Engine.Registers)
    lines.Add(RegisterLine(FormatRegisterValue(slot.Value).view(), slot.Name.view()));
  // The list redraws itself when its lines change.
  NameRegisterLines();
  if (lines.Count() != linesBefore) ListBox1.Announce(std::to_string(lines.Count()) + " rows");
  if (!IsRegisterIndex(selected)) return;
  ListBox1.SetItemIndex(selected);
  std::string digit(1, static_cast<char>('0' + selected));
  REGNUMbutton.SetCaption(digit);
  REGNUMbutton.SetAccessibleName(std::string(REGNUMbutton.Row().accessibleName) + " " + digit);
  REGTEXTedit.SetText(Engine.Registers[static_cast<std::size_t>(selected)].Name.view());
}

// The lines of registers 0 to 9, as read at start or rebuilt: the value drawn
// in the exponent form with 17 digits is heard as a result reads.
void TForm1::NameRegisterLines() {
  ItemList &lines = ListBox1.Items();
  for (std::size_t line = 0; line < kRegisterCount && static_cast<int>(line) < lines.ShownCount(); ++line)
    lines.SetSpoken(static_cast<int>(line), SpokenRegister(line));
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
void TForm1::ListBox1DblClick(TObject &) { AppendRegisterReference(ListBox1); }

void TForm1::REGNUMbuttonClick(TObject &) { AppendRegisterReference(REGNUMbutton); }

// Writes " reg(n)" after what the entry line holds, for the register of the
// number button; nothing before a register was ever selected. The start
// text goes first. The blank keeps the reference apart from what stands
// before it, and Enter's cleaning drops it when nothing does. The control
// pressed says what was added to the entry line, which a screen reader does
// not follow.
void TForm1::AppendRegisterReference(TControl &pressed) {
  std::string digit = REGNUMbutton.Caption();
  if (!IsRegisterDigit(digit)) {
    pressed.Announce(kNoRegisterSelected);
    return;
  }
  std::string reference = "reg(" + digit + ")";
  std::string entry = ComboBox1.Text();
  if (entry == ComboBox1.Row().text) entry.clear();
  ComboBox1.SetText(entry + " " + reference);
  pressed.Announce(reference + " added");
}

// Stores the last good result, never the result field's text, which the user
// may have edited; refused while the field shows its start text or an error.
void TForm1::REGSTOREbuttonClick(TObject &) {
  int index = SelectedRegister();
  if (index < 0) {
    REGSTOREbutton.Announce(kNoRegisterSelected);
    return;
  }
  std::string result = Edit1.Text();
  if (result == Edit1.Row().text || result.find("Err") != std::string::npos) {
    REGSTOREbutton.Announce(kNoResultToStore);
    return;
  }
  Engine.Registers[static_cast<std::size_t>(index)].Value = Engine.LastResult;
  storedRegisters_.set(static_cast<std::size_t>(index));
  RefreshRegisterList();
  REGSTOREbutton.Announce(SpokenRegister(static_cast<std::size_t>(index)));
}

// Enter names the selected register; other keys edit the name as usual.
void TForm1::REGTEXTeditKeyDown(TObject &, unsigned &Key, unsigned) {
  if (Key != kKeyEnter) return;
  Key = 0;
  int index = SelectedRegister();
  if (index < 0) {
    REGTEXTedit.Announce(kNoRegisterSelected);
    return;
  }
  Text &name = Engine.Registers[static_cast<std::size_t>(index)].Name;
  name.Assign(CutAtCharacter(REGTEXTedit.Text(), kShortTextCapacity));
  storedRegisters_.set(static_cast<std::size_t>(index));
  RefreshRegisterList();
  REGTEXTedit.Announce(SpokenRegister(static_cast<std::size_t>(index)));
}
