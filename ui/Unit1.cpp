#include "Unit1.h"

#include <array>
#include <string>

#include "Unit2.h"
#include "parser.h"
#include "state.h"
#include "tokenizer.h"
#include "text_encoding.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1(const std::string &executable)
    : TForm(kForm1Description),
      ComboBox1(Find<TComboBox>("ComboBox1")),
      Edit1(Find<TEdit>("Edit1")),
      RadioGroup1(Find<TGroupBox>("RadioGroup1")),
      RadioButton1(Find<TRadioButton>("RadioButton1")),
      RadioButton2(Find<TRadioButton>("RadioButton2")),
      ResultDisplay(Find<TGroupBox>("ResultDisplay")),
      RBgeneral(Find<TRadioButton>("RBgeneral")),
      RBexponent(Find<TRadioButton>("RBexponent")),
      RBfixed(Find<TRadioButton>("RBfixed")),
      RBdots(Find<TRadioButton>("RBdots")),
      RBdollar(Find<TRadioButton>("RBdollar")),
      ResultDigits(Find<TEdit>("ResultDigits")),
      UpDown1(Find<TUpDown>("UpDown1")),
      ResultDispNew(Find<TEdit>("ResultDispNew")),
      UpDown2(Find<TUpDown>("UpDown2")),
      CheckBoxKomma1(Find<TCheckBox>("CheckBoxKomma1")),
      HELPcheckbox(Find<TCheckBox>("HELPcheckbox")),
      DownLoadButton(Find<TButton>("DownLoadButton")),
      REGTEXTedit(Find<TEdit>("REGTEXTedit")),
      REGSTOREbutton(Find<TButton>("REGSTOREbutton")),
      ListBox1(Find<TListBox>("ListBox1")),
      REGNUMbutton(Find<TButton>("REGNUMbutton")),
      REGNUMlabel(Find<TLabel>("REGNUMlabel")),
      Image1(Find<TImage>("Image1")),
      places_(FindDataPlaces(executable)) {
  ConnectEvents();
  FinishCreation();
}

TForm1::~TForm1() = default;

void TForm1::ConnectEvents() {
  OnCreate(&TForm1::FormCreate);
  OnResize(&TForm1::FormResize);
  OnCloseQuery(&TForm1::FormCloseQuery);
  OnChange(ComboBox1, &TForm1::ComboBox1Change);
  OnChange(Edit1, &TForm1::Edit1Change);
  OnClick(RadioGroup1, &TForm1::RadioGroup1Click);
  OnClick(RadioButton1, &TForm1::RadioGroup1Click);
  OnClick(RadioButton2, &TForm1::RadioGroup1Click);
  OnChange(RBgeneral, &TForm1::RBgeneralChange);
  OnChange(HELPcheckbox, &TForm1::HELPcheckboxChange);
  OnClick(DownLoadButton, &TForm1::DownLoadButtonClick);
  OnKeyPress(ComboBox1, &TForm1::ExprKeypress);
  OnClick(ListBox1, &TForm1::ListBox1Click);
  OnDblClick(ListBox1, &TForm1::ListBox1DblClick);
  OnClick(REGSTOREbutton, &TForm1::REGSTOREbuttonClick);
  OnKeyDown(REGTEXTedit, &TForm1::REGTEXTeditKeyDown);
  OnClick(REGNUMbutton, &TForm1::REGNUMbuttonClick);
}

void TForm1::FormCreate(TObject &) {
  LoadFiles();
  REGTEXTedit.SetText("");
  NameRegisterLines();
  DescribeEntryLine();
}

// The limits and the margin are the design's; the window is in screen pixels.
void TForm1::FormResize(TObject &) {
  if (Width() < ScreenPixels(kNarrowestWidth)) SetWidth(ScreenPixels(kNarrowestWidth));
  ComboBox1.SetWidth(Width() - ScreenPixels(kEntryLineMargin));
  if (Height() < ScreenPixels(kLowestHeight)) SetHeight(ScreenPixels(kLowestHeight));
  if (Height() > ScreenPixels(kHighestHeight)) SetHeight(ScreenPixels(kHighestHeight));
}

// Serves the group and both of its buttons: whatever was clicked, the state
// of the degree button decides.
void TForm1::RadioGroup1Click(TObject &) {
  Engine.AngleFactor = RadioButton1.Checked() ? Engine.DegreeFactor : 1.0L;
}

void TForm1::DownLoadButtonClick(TObject &) {
  ComboBox1.SetText(ZORBEL3_DOWNLOAD_URL);
  DownLoadButton.Announce(ZORBEL3_DOWNLOAD_URL);
}

// The help window that was created hidden at start-up is never the one shown:
// the first check opens a new window, and so does every check after the user
// closed the current one.
void TForm1::HELPcheckboxChange(TObject &) {
  if (HELPcheckbox.Checked()) {
    if (!HelpWindowOpen) {
      helpWindows_.push_back(std::make_unique<TForm2>());
      Form2 = helpWindows_.back().get();
      HelpWindowOpen = true;
    }
    Form2->Show();
  } else if (HelpWindowOpen) {
    Form2->Hide();
  }
}

void TForm1::Edit1Change(TObject &) {}

void TForm1::ComboBox1Change(TObject &) {}

void TForm1::RBgeneralChange(TObject &) {}

// Enter evaluates the entry line; every other key is typed as usual.
void TForm1::ExprKeypress(TObject &, char32_t &Key) {
  if (Key != kCharEnter) return;
  Key = 0;
  EvaluateEntry();
  DescribeEntryLine();
}

// A screen reader speaks what changes in the control that has the keyboard,
// never the result field while the user types: the entry line carries the
// result field's text as its description, which is spoken after every Enter,
// the same result again too. The result field's start text is no result.
void TForm1::DescribeEntryLine() {
  std::string shown = Edit1.Text();
  ComboBox1.SetAccessibleDescription(shown == Edit1.Row().text ? "" : shown);
}

// The entry line keeps its text as typed; the result field echoes the cleaned
// text at once, then shows the result in blue or the error in red.
void TForm1::EvaluateEntry() {
  // Cut between characters, so that the echo, the history and its file stay UTF-8.
  std::string typed(CutAtCharacter(ComboBox1.Text(), kShortTextCapacity));
  LineBreaksToBlanks(typed);
  Text entry(typed);
  TrimText(entry);
  Edit1.SetText(entry.view());
  if (entry.empty()) return;

  Text expression = entry;
  std::uint16_t status = 0;
  Float80 value = Evaluate(expression, status);
  if (status == StatusValue) {
    Edit1.SetText(FormatResultText(value, ReadDisplaySettings()).view());
    Engine.LastResult = value;
    Edit1.SetFontColor(kBlue);
    AddToHistory(entry);
  } else {
    // Every message in the error text comes after a blank: "Err /0".
    std::string error = Engine.ErrorText.empty() ? "=== Error ===" : "Err" + std::string(Engine.ErrorText.view());
    Edit1.SetText(error);
    Edit1.SetFontColor(kRed);
  }
}

// An entry equal to one in the history but for the case of a to z leaves the
// history as it is, the older entry in its place and its case.
void TForm1::AddToHistory(const Text &entry) {
  ItemList &history = ComboBox1.Items();
  if (HistoryHolds(history.Lines(), entry.view())) return;
  history.Insert(0, entry.view());
  // One out for one in: a history loaded longer than the limit keeps its length.
  if (history.Count() > kHistoryLimit) history.Delete(kHistoryLimit);
}

// Read before every result, so that a change of mode or digits shows with
// the next one. The two edits get their values back with their marks, 17" and 4&.
DisplaySettings TForm1::ReadDisplaySettings() {
  // ORDER DISPLAY MODES
  const std::array<const TRadioButton *, kDisplayModeCount> modeButtons{&RBgeneral, &RBexponent, &RBfixed, &RBdots,
                                                                         &RBdollar};
  DisplaySettings settings;
  settings.Mode = ModeGeneral;
  for (int mode = 0; mode < kDisplayModeCount; ++mode)
    if (modeButtons[static_cast<std::size_t>(mode)]->Checked()) settings.Mode = static_cast<DisplayMode>(mode);

  DisplayFields fields = ReadDisplayFields(ResultDigits.Text(), ResultDispNew.Text());
  ResultDigits.SetText(fields.PrecisionText.view());
  ResultDispNew.SetText(fields.DigitsText.view());
  settings.Precision = fields.Precision;
  settings.Digits = fields.Digits;

  settings.SwapSeparators = CheckBoxKomma1.Checked();
  currencySign_ = RBdollar.Caption();
  settings.CurrencySign = currencySign_;
  return settings;
}
