#include "history_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "folder_lock.h"
#include "io.h"
#include "text_file.h"
#include "user_folders.h"

namespace {

// Whether a file is at `path`; an error other than its absence counts as there, so that a
// file that cannot be looked at is never taken for a missing one and overwritten.
bool IsThere(const std::string &path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The newest kHistoryLimit lines.
void KeepNewest(std::vector<std::string> &lines) {
  if (lines.size() > kHistoryLimit)
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kHistoryLimit));
}

}  // namespace

HistoryFile::HistoryFile(std::string folder)
    : folder_(std::move(folder)), path_(folder_.empty() ? "" : folder_ + "/" + std::string(kHistoryFileName)) {}

std::vector<std::string> HistoryFile::Load() {
  std::vector<std::string> lines;
  if (path_.empty()) {
    Complain("no home folder: the lines of this session are not kept");
    kept_ = false;
  } else if (!LoadTextLines(path_, lines) && IsThere(path_)) {
    Complain("cannot read the history file " + path_ + ": the lines of this session are not kept");
    kept_ = false;
  }
  KeepNewest(lines);
  return lines;
}

void HistoryFile::Add(std::string_view line) {
  if (!kept_) return;
  pending_.emplace_back(line);
  KeepNewest(pending_);
  Save();
}

void HistoryFile::Save() {
  try {
    MakeUserFolder(folder_);
    FolderLock lock(folder_);
    if (lock.Held()) RemoveSaveLeftovers(ReplaceableFile(path_));
    std::vector<std::string> lines;
    if (!LoadTextLines(path_, lines) && IsThere(path_))
      throw std::runtime_error("Unable to read file \"" + path_ + "\"");
    // A line repeated right after itself is kept once.
    for (const std::string &line : pending_)
      if (lines.empty() || lines.back() != line) lines.push_back(line);
    KeepNewest(lines);
    SaveTextLines(path_, lines);
    pending_.clear();
    failing_ = false;
  } catch (const std::exception &failure) {
    if (!failing_) Complain(std::string("history not saved: ") + failure.what());
    failing_ = true;
  }
}
