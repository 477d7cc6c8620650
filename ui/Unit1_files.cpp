// The main window's history and register files: read when the window is
// created, written when it closes.
#include "Unit1.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "data_files.h"
#include "waiting_box.h"

namespace {

// What the window says about its files.
constexpr const char *kWaitingForSave = "Waiting for another Zorbel 3 to finish saving into \"%s\"";
constexpr const char *kWaitingDetail = "The history and registers are saved as soon as it has finished.";
constexpr const char *kPutBack = "Crash while saving \"%s\": its previous contents were put back";
constexpr const char *kNotPutBack =
    "Crash while saving \"%s\": its previous contents could not be put back (%s); they are kept in \"%s\"";
constexpr const char *kCopyUnread = "Unable to read \"%s\", kept for \"%s\" (%s): it is left as it is";

// `text` with each "%s" filled by the next of `names`.
std::string Filled(const char *text, std::initializer_list<std::string_view> names) {
  std::string filled = text;
  std::size_t at = 0;
  for (std::string_view name : names) {
    at = filled.find("%s", at);
    filled.replace(at, 2, name);
    at += name.size();
  }
  return filled;
}

std::string Notice(const CutOffSave &found) {
  const PutBack &putBack = found.Found;
  switch (putBack.What) {
    case PutBack::Done:
      return Filled(kPutBack, {found.File});
    case PutBack::NotPutBack:
      return Filled(kNotPutBack, {found.File, putBack.Reason, putBack.Copy});
    case PutBack::CopyUnread:
      return Filled(kCopyUnread, {putBack.Copy, found.File, putBack.Reason});
    case PutBack::Nothing:
      break;
  }
  return "";
}

}  // namespace

// The register list shows the lines as read, not rebuilt, so that a file of
// more or fewer than ten lines is written back as it was until the user
// works with the registers. What the start found of a save that a crash cut
// off is said in the result field, in the colour of errors, and whole in its
// hint, as the field is narrower than what it says.
void TForm1::LoadFiles() {
  const std::vector<CutOffSave> cutOff = PutBackCutOffSaves(places_);
  read_ = LoadDataFiles(places_);
  storedRegisters_.reset();
  ComboBox1.Items().Assign(read_.History);
  ListBox1.Items().Assign(read_.RegisterLines);
  std::string notice;
  for (const CutOffSave &found : cutOff) notice += (notice.empty() ? "" : "; ") + Notice(found);
  if (notice.empty()) return;
  Edit1.SetTextWithHint(notice);
  Edit1.SetFontColor(kRed);
}

// Whatever the window shows when the save takes its turn is saved: lines
// entered and registers stored while it waited for another program's save.
void TForm1::SaveFiles(const LockWait &wait) {
  SaveDataFiles(
      places_,
      [this] { return WindowWork{{ComboBox1.Items().Lines(), ListBox1.Items().Lines()}, storedRegisters_}; },
      read_, wait);
}

// A failed save throws on to the error box, and the window stays open: the
// user may make room or fix permissions and close it again, or end the
// program from the box without saving. Where nothing can be kept, the first
// close says so in the box and the next one ends. While another program
// holds the lock on the files' folder the window stays alive and goes on
// working, and a close asked for again meanwhile is the one under way; the
// box that says what it waits for ends the program without saving only when
// the user chooses so there.
void TForm1::FormCloseQuery(TObject &, bool &CanClose) {
  CanClose = !saving_;
  if (saving_) return;
  if (!places_.NotKept.empty() && std::exchange(notKeptTold_, true)) return;
  const std::string folder = std::filesystem::path(places_.History.Save).parent_path();
  WaitingBox box(Filled(kWaitingForSave, {folder}), kWaitingDetail);
  saving_ = true;
  try {
    SaveFiles([&] { return box.Wait(); });
  } catch (...) {
    saving_ = false;
    throw;
  }
  saving_ = false;
}
