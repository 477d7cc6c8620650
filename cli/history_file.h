#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lines typed in interactive sessions, oldest first, in a file of the user's state folder,
// apart from the window's history. Each line is added to what the file holds at that moment,
// under a lock on the folder, and saved at once the atomic way the window saves its files: two
// sessions at once both keep their lines, and a terminal closed without Ctrl-D loses none.
// A failure says so in one line on standard error, and the session goes on.
inline constexpr std::size_t kHistoryLimit = 1000;
inline constexpr std::string_view kHistoryFileName = "eval_history";

class HistoryFile {
public:
  // `folder` is the user's state folder, empty when the user has no home folder.
  explicit HistoryFile(std::string folder);

  // The newest kHistoryLimit lines that earlier sessions kept, oldest first. A file that is
  // there but cannot be read is left alone for the whole session.
  std::vector<std::string> Load();

  // Adds a line, with the lines of this session that an earlier failure kept from the file.
  void Add(std::string_view line);

private:
  void Save();

  std::string folder_;
  std::string path_;
  std::vector<std::string> pending_;  // added, and not in the file yet
  bool kept_ = true;                  // false: this session writes no history
  bool failing_ = false;              // the last save failed, and said so
};
