#include "Unit1.h"

#include <utility>

#include "Unit2.h"
#include "state.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1(std::string executable)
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
      executable_(std::move(executable)) {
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
}

void TForm1::FormCreate(TObject &) {
  LoadFiles();
  REGTEXTedit.SetText("");
}

void TForm1::FormResize(TObject &) {
  if (Width() < kNarrowestWidth) SetWidth(kNarrowestWidth);
  ComboBox1.SetWidth(Width() - kEntryLineMargin);
  if (Height() < kLowestHeight) SetHeight(kLowestHeight);
  if (Height() > kHighestHeight) SetHeight(kHighestHeight);
}

// Serves the group and both of its buttons: whatever was clicked, the state
// of the degree button decides.
void TForm1::RadioGroup1Click(TObject &) {
  Engine.AngleFactor = RadioButton1.Checked() ? Engine.DegreeFactor : 1.0L;
}

void TForm1::DownLoadButtonClick(TObject &) { ComboBox1.SetText(ZORBEL3_DOWNLOAD_URL); }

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
