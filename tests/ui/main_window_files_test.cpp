// The history and register files as the main window reads them when it is
// created and writes them when it closes.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Unit1.h"
#include "file_test_support.h"
#include "gui_test_env.h"
#include "state.h"
#include "text_file.h"
#include "text_encoding.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class WindowFilesTest : public ::testing::Test {
protected:
  void SetUp() override { InitEngine(); }
  void TearDown() override {
    form_.reset();
    gui::Pump();
  }

  void Start() {
    form_ = std::make_unique<TForm1>(executable_);
    ASSERT_TRUE(gui::WaitMapped(form_->Window()));
  }
  // Asks the window to close as its close button does; true once it closed.
  bool Close() {
    gui::RequestClose(form_->Window());
    return gui::PumpUntil([&] { return !form_->Visible(); }, 1000);
  }
  Lines History() { return form_->ComboBox1.Items().Lines(); }
  Lines RegisterList() { return form_->ListBox1.Items().Lines(); }

  ScratchDirectory dir_;
  std::string executable_ = dir_ / "zorbel3";
  std::string historyFile_ = dir_ / "zorbel3.SAV";
  std::string registerFile_ = dir_ / "zorbel3.RAV";
  std::unique_ptr<TForm1> form_;
};

TEST_F(WindowFilesTest, HistoryAndRegistersSurviveARestart) {
  const Lines history = {"sin(30°)²+π;half", "12°30'", "2*21"};
  Lines registers(10, " 0.0000000000000000E+0000    ");
  registers[0] = " 4.2000000000000000E+0001    answer";
  registers[1] = "-5.0000000000000000E-0001    π half";
  WriteBytes(historyFile_, Joined(history));
  WriteBytes(registerFile_, Joined(registers));
  Start();
  EXPECT_EQ(History(), history);
  EXPECT_EQ(RegisterList(), registers);
  EXPECT_EQ(Engine.Registers[0].Value, 42.0L);
  EXPECT_EQ(Engine.Registers[0].Name, "answer");
  EXPECT_EQ(Engine.Registers[1].Value, -0.5L);
  EXPECT_EQ(Engine.Registers[1].Name, "π half");
  EXPECT_EQ(form_->REGTEXTedit.Text(), "");
  EXPECT_EQ(form_->ComboBox1.Text(), "Enter an expression");

  // What the entry line and the register panel change reaches the files.
  form_->ComboBox1.Items().Insert(0, "sqrt(2)");
  form_->ListBox1.Items().Delete(2);
  form_->ListBox1.Items().Insert(2, " 1.4142135623730950E+0000    root");
  ASSERT_TRUE(Close());
  Lines newHistory = history, newRegisters = registers;
  newHistory.insert(newHistory.begin(), "sqrt(2)");
  newRegisters[2] = " 1.4142135623730950E+0000    root";
  EXPECT_EQ(ReadBytes(historyFile_), Joined(newHistory));
  EXPECT_EQ(ReadBytes(registerFile_), Joined(newRegisters));

  InitEngine();
  Start();
  EXPECT_EQ(History(), newHistory);
  EXPECT_EQ(RegisterList(), newRegisters);
  EXPECT_EQ(Engine.Registers[2].Value, 0xb.504f333f9de62c2p-3L) << "the nearest value to 17 digits";
  EXPECT_EQ(Engine.Registers[2].Name, "root");
}

// Both files go through the same reading and writing; each row is written to
// both, loaded, closed and written back.
TEST_F(WindowFilesTest, FilesOfEveryFormLoadAndAreWrittenBackPlain) {
  struct Case {
    const char *what;
    std::optional<std::string> file;  // none: no file
    Lines lines;
    std::string written;
  };
  const Case cases[] = {
      {"no file", std::nullopt, {}, ""},
      {"an empty file", "", {}, ""},
      {"byte-order mark and CR LF", "\xEF\xBB\xBF" "1+1\r\n2*3\r\n", {"1+1", "2*3"}, "1+1\n2*3\n"},
      {"CR line ends, none at the end", "a\rb", {"a", "b"}, "a\nb\n"},
      {"UTF-16 with its mark", std::string("\xFF\xFE" "1\0+\0\xC0\x03\r\0\n\0", 12), {"1+π"}, "1+π\n"},
      {"empty lines", "\n\nx\n", {"", "", "x"}, "\n\nx\n"},
      {"Windows-1252", "sin(30\xB0)\xB2 \x80\n", {"sin(30°)² €"}, "sin(30°)² €\n"},
      {"UTF-8 and Windows-1252 lines", "π\n\xB5m\n", {"π", "µm"}, "π\nµm\n"},
      {"NUL bytes", std::string("a\0b\n", 4), {"a\uFFFDb"}, "a\uFFFDb\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string &file : {historyFile_, registerFile_}) {
      fs::remove(file);
      if (c.file) WriteBytes(file, *c.file);
    }
    Start();
    EXPECT_EQ(History(), c.lines);
    EXPECT_EQ(RegisterList(), c.lines);
    ASSERT_TRUE(Close());
    // An empty history leaves its file as it was.
    EXPECT_EQ(fs::exists(historyFile_), c.file.has_value());
    if (!c.lines.empty()) {
      EXPECT_EQ(ReadBytes(historyFile_), c.written);
    }
    EXPECT_EQ(ReadBytes(registerFile_), c.written);
  }
}

TEST_F(WindowFilesTest, TwelveRegisterLinesShowWholeAndAreWrittenBackWhole) {
  Lines lines;
  for (int n = 0; n < 12; ++n) lines.push_back(std::string(24, ' ') + std::to_string(n) + "    r" + std::to_string(n));
  WriteBytes(registerFile_, Joined(lines));
  Start();
  EXPECT_EQ(RegisterList(), lines);
  for (std::size_t n = 0; n < kRegisterCount; ++n) {
    EXPECT_EQ(Engine.Registers[n].Value, static_cast<Float80>(n));
    EXPECT_EQ(Engine.Registers[n].Name, "r" + std::to_string(n));
  }
  ASSERT_TRUE(Close());
  EXPECT_EQ(ReadBytes(registerFile_), Joined(lines));
}

// The system's reason reaches the error box; the window stays open, the file
// that can be saved is, and once the cause is mended the next close saves
// and succeeds.
TEST_F(WindowFilesTest, FailedSaveKeepsTheWindowOpenUntilAnotherCloseSucceeds) {
  struct Case {
    const char *what;
    std::string executable;
    std::function<void()> spoil, mend;
    std::string message;
    std::string savedHistory, savedRegisters;
  };
  // A program folder that everyone may write sends the files to the user's own.
  const std::string shared = dir_ / "shared", dataHome = dir_ / "data";
  const std::string userFolder = dataHome + "/zorbel3";
  ScopedEnvironment dataHomeSetting("XDG_DATA_HOME", dataHome.c_str());
  const Case cases[] = {
      {"the history file is a folder", executable_,
       [&] {
         fs::create_directory(historyFile_);
         WriteBytes(registerFile_, "old\n");
       },
       [&] { fs::remove(historyFile_); }, "Unable to write file \"" + historyFile_ + "\": Is a directory",
       historyFile_, registerFile_},
      {"the user's folder cannot be made", shared + "/zorbel3",
       [&] {
         fs::create_directory(shared);
         fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
         WriteBytes(dataHome, "");
       },
       [&] { fs::remove(dataHome); }, "Unable to create folder \"" + dataHome + "\": Not a directory",
       userFolder + "/zorbel3.SAV", userFolder + "/zorbel3.RAV"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    executable_ = c.executable;
    Start();
    form_->ComboBox1.Items().Add("1+1");
    form_->ListBox1.Items().Add("r");
    gui::ErrorBoxWatcher watcher;
    gui::RequestClose(form_->Window());
    ASSERT_TRUE(gui::PumpUntil([&] { return !watcher.messages.empty(); }));
    EXPECT_EQ(watcher.messages, Lines{c.message});
    EXPECT_TRUE(form_->Visible());
    if (fs::exists(c.savedRegisters)) {
      EXPECT_EQ(ReadBytes(c.savedRegisters), "old\nr\n") << "the registers wait for the history";
    }

    c.mend();
    ASSERT_TRUE(Close());
    EXPECT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(ReadBytes(c.savedHistory), "1+1\n");
    EXPECT_TRUE(fs::exists(c.savedRegisters));
  }
}

// A crash cut off a save over the history file in place (its folder takes no
// new files), leaving it neither old nor new. The next window says what it
// found where results are shown, in the colour of errors, and whole in the
// field's hint until the next result: the old contents put back, or kept
// where the file is gone, or whatever lies in the copy's place left as it is.
TEST_F(WindowFilesTest, WhatAStartFoundOfASaveACrashCutOffIsSaidWhole) {
  if (!PermissionsHold(dir_)) GTEST_SKIP() << "permission bits do not stop this user";
  const std::string closed = dir_ / "closed", state = dir_ / "state";
  fs::create_directory(closed);
  fs::create_directory(state);
  ASSERT_TRUE(GiveToTestUser(state));
  executable_ = closed + "/zorbel3";
  historyFile_ = closed + "/zorbel3.SAV";
  const std::string oldBytes = Joined(Numbered(kOldCrashLine, kCrashLines));
  const Lines newLines = Numbered(kNewCrashLine, kCrashLines);
  WriteBytes(historyFile_, oldBytes);
  ASSERT_TRUE(GiveToTestUser(historyFile_));
  CloseFolder(closed);
  ScopedEnvironment stateHome("XDG_STATE_HOME", state.c_str());
  const std::string copy = InPlaceCopyName(historyFile_);
  struct Case {
    const char *what;
    bool crash;
    std::function<void()> after;
    std::string notice;
    bool copyLeft;
  };
  const Case cases[] = {
      {"put back", true, [] {}, "Crash while saving \"" + historyFile_ + "\": its previous contents were put back",
       false},
      {"the file gone since", true, [&] { fs::remove(historyFile_); },
       "Crash while saving \"" + historyFile_ +
           "\": its previous contents could not be put back (No such file or directory); they are kept in \"" + copy +
           "\"",
       true},
      {"a FIFO in the copy's place", false, [&] { ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0); },
       "Unable to read \"" + copy + "\", kept for \"" + historyFile_ + "\" (Not a regular file): it is left as it is",
       true},
  };
  auto hint = [&] {
    gchar *text = gtk_widget_get_tooltip_text(form_->Edit1.Widget());
    std::string shown = text ? text : "";
    g_free(text);
    return shown;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(state + "/zorbel3");
    WriteBytes(historyFile_, oldBytes);
    if (c.crash) {
      ASSERT_TRUE(CutOffInPlaceSave(historyFile_, oldBytes, newLines, state))
          << "no crash came in the middle of the write";
      // The user who starts the window is the one whose save was cut off.
      ASSERT_TRUE(TakeFromTestUser(state + "/zorbel3"));
    } else {
      fs::create_directories(state + "/zorbel3");
    }
    c.after();
    Start();
    EXPECT_EQ(form_->Edit1.Text(), c.notice);
    EXPECT_EQ(hint(), c.notice);
    EXPECT_EQ(form_->Edit1.FontColor(), kRed);
    EXPECT_EQ(fs::exists(copy), c.copyLeft);
    if (!c.copyLeft) {
      EXPECT_TRUE(ReadBytes(historyFile_) == oldBytes) << "not put back";
      EXPECT_EQ(History().front(), kOldCrashLine + "0");
    }
    form_->ComboBox1.SetText("2*21");
    gui::PressKey(form_->ComboBox1.Entry(), GDK_Return);
    EXPECT_EQ(form_->Edit1.Text(), "42");
    EXPECT_EQ(hint(), "Result panel for copy & paste");
    form_.reset();
  }
}

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(17);
  std::string bytes(size, '\0');
  for (char &byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string ShortLines(std::size_t size) {
  std::string text;
  for (int n = 0; text.size() < size; ++n) text += std::to_string(n) + "*2+1\n";
  return text;
}

std::string LongLines(int count, std::size_t bytes) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    for (std::size_t i = 0; i < bytes / 2; ++i) text += "π";
    text += '\n';
  }
  return text;
}

// Registers whose value fields give no value take 0, their names all the same.
std::string FailingRegisterValues() {
  const char *values[] = {"1/0", "sqrt(-1)", "((((", "tan(90)", "2+", "reg(12)", "nonsense", "", "ln(0)", "$$"};
  std::string text;
  for (const char *value : values) text += std::string(value) + std::string(25 - std::strlen(value), ' ') + "    x\n";
  return text;
}

// Files that no run of the program wrote: the window starts as usual, shows
// what it can, and what it saves is valid text that loads back the same.
TEST_F(WindowFilesTest, HostileFilesStartTheWindowAndSaveValidText) {
  constexpr std::size_t kTenMegabytes = 10 << 20;
  struct Case {
    const char *what;
    std::string history, registers;
    bool savedAsRead;
  };
  const Case cases[] = {
      {"10 MB of short lines", ShortLines(kTenMegabytes), ShortLines(kTenMegabytes), true},
      {"binary garbage", RandomBytes(2 << 20), RandomBytes(2 << 20), false},
      {"lines of 100,000 bytes", LongLines(100, 100000), LongLines(12, 100000), true},
      {"register values that fail", "", FailingRegisterValues(), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(historyFile_, c.history);
    WriteBytes(registerFile_, c.registers);
    InitEngine();
    Start();
    Lines history = History(), registers = RegisterList();
    Lines historyRead, registersRead;
    LoadTextLines(historyFile_, historyRead);
    LoadTextLines(registerFile_, registersRead);
    EXPECT_EQ(history.size(), historyRead.size());
    EXPECT_EQ(registers.size(), registersRead.size());
    if (c.registers == FailingRegisterValues()) {
      for (const RegisterSlot &slot : Engine.Registers) {
        EXPECT_EQ(slot.Value, 0.0L);
        EXPECT_EQ(slot.Name, "x");
      }
    }
    // The drop-down list opens with what it shows.
    gtk_combo_box_popup(GTK_COMBO_BOX(form_->ComboBox1.Widget()));
    gui::Pump();
    gtk_combo_box_popdown(GTK_COMBO_BOX(form_->ComboBox1.Widget()));
    ASSERT_TRUE(Close());

    for (const std::string &file : {historyFile_, registerFile_}) {
      std::string saved = ReadBytes(file);
      EXPECT_TRUE(IsValidUtf8(saved));
      EXPECT_EQ(saved.find('\0'), std::string::npos);
    }
    if (c.savedAsRead) {
      EXPECT_EQ(ReadBytes(historyFile_), c.history);
      EXPECT_EQ(ReadBytes(registerFile_), c.registers);
    }
    InitEngine();
    Start();
    EXPECT_TRUE(History() == history) << "the history loads back as it was shown";
    EXPECT_TRUE(RegisterList() == registers) << "the register list loads back as it was shown";
  }
}

}  // namespace
