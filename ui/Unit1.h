#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data_files.h"
#include "data_places.h"
#include "format.h"
#include "forms.h"
#include "history_rule.h"
#include "short_text.h"

class TForm2;

// The main window's size rule and limits, in pixels of the design's client
// area.
inline constexpr int kNarrowestWidth = 315;
inline constexpr int kWidestWidth = 1330;
inline constexpr int kLowestHeight = 60;
inline constexpr int kHighestHeight = 150;
// The entry line leaves this much of the window's width to its left and right.
inline constexpr int kEntryLineMargin = 10;

extern const FormDescription kForm1Description;

// The main calculator window.
class TForm1 : public TForm {
public:
  // The history and register files belong to the program `executable`: they
  // lie beside it or in the user's own folder (FindDataPlaces).
  explicit TForm1(const std::string &executable = Application.ExeName());
  ~TForm1() override;

  // Writes the history file (when the history has an entry) and the register
  // file from the register list, each taking what another window saved
  // meanwhile (SaveDataFiles); throws std::runtime_error naming every file
  // that failed and why, after saving the others. `wait` says how long to
  // wait for another program's save in the same folder.
  void SaveFiles(const LockWait &wait = {});

  TComboBox &ComboBox1;
  TEdit &Edit1;
  TGroupBox &RadioGroup1;
  TRadioButton &RadioButton1;
  TRadioButton &RadioButton2;
  TGroupBox &ResultDisplay;
  TRadioButton &RBgeneral;
  TRadioButton &RBexponent;
  TRadioButton &RBfixed;
  TRadioButton &RBdots;
  TRadioButton &RBdollar;
  TEdit &ResultDigits;
  TUpDown &UpDown1;
  TEdit &ResultDispNew;
  TUpDown &UpDown2;
  TCheckBox &CheckBoxKomma1;
  TCheckBox &HELPcheckbox;
  TButton &DownLoadButton;
  TEdit &REGTEXTedit;
  TButton &REGSTOREbutton;
  TListBox &ListBox1;
  TButton &REGNUMbutton;
  TLabel &REGNUMlabel;
  TImage &Image1;

private:
  void ConnectEvents();

  void FormCreate(TObject &Sender);
  void FormCloseQuery(TObject &Sender, bool &CanClose);
  void LoadFiles();
  void FormResize(TObject &Sender);
  void RadioGroup1Click(TObject &Sender);
  void DownLoadButtonClick(TObject &Sender);
  void HELPcheckboxChange(TObject &Sender);
  void Edit1Change(TObject &Sender);
  void ComboBox1Change(TObject &Sender);
  void RBgeneralChange(TObject &Sender);

  void ExprKeypress(TObject &Sender, char32_t &Key);
  void EvaluateEntry();
  void DescribeEntryLine();
  void AddToHistory(const Text &entry);
  DisplaySettings ReadDisplaySettings();

  void ListBox1Click(TObject &Sender);
  void ListBox1DblClick(TObject &Sender);
  void REGSTOREbuttonClick(TObject &Sender);
  void REGTEXTeditKeyDown(TObject &Sender, unsigned &Key, unsigned Shift);
  void REGNUMbuttonClick(TObject &Sender);
  void RefreshRegisterList();
  void NameRegisterLines();
  int SelectedRegister() const;
  void AppendRegisterReference(TControl &pressed);

  const DataPlaces places_;
  bool notKeptTold_ = false;
  bool saving_ = false;
  // Help windows opened by the check box; they live as long as this window.
  std::vector<std::unique_ptr<TForm2>> helpWindows_;
  // The caption of RBdollar as last read; the display settings point into it.
  std::string currencySign_;
  // The files' lines as read at start, and the registers stored or named
  // since: at a save they tell what this window did.
  DataFileLines read_;
  RegisterSet storedRegisters_;
};

extern TForm1 *Form1;
