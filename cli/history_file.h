#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "short_text.h"

// The lines typed in interactive sessions, oldest first, in a file of the user's state folder,
// apart from the window's history. Each line entered goes to the end of the file at once, in
// one write to the file opened for appending: two sessions at once both keep their lines, and
// a terminal closed or killed loses none. Nothing waits for the disk or for another session
// while lines are typed: the file is synced when the session ends, and rewritten with its
// newest kHistoryLimit lines, under a lock on the folder that a line waits for only a moment,
// once it has grown kHistoryMargin lines beyond them.
// A failure says so in one line on standard error, and the session goes on.
// The file is the history's own, made for the user alone (mode 0600): a link at its place,
// which could lead to any file, is never written through, and a link, a folder, a FIFO or a
// device there is left as it is, and the lines of the session are not kept.
inline constexpr std::size_t kHistoryLimit = 1000;
inline constexpr std::size_t kHistoryMargin = kHistoryLimit / 2;
inline constexpr std::string_view kHistoryFileName = "eval_history";

// The most a file holds that only sessions wrote: the lines it is cut back from, each at most
// an entry and a CR LF. Only that much of the file's end is read, so that no file, however
// large, delays a start; a larger one is cut back with the next line entered.
inline constexpr std::size_t kHistoryFileBound = (kHistoryLimit + kHistoryMargin) * (kShortTextCapacity + 2);

// A stored line as recall offers it: UTF-8 as it is, a line that is no UTF-8 read as the
// window reads such lines (Windows-1252). False for a line that cannot be read so, where a
// byte would turn into U+FFFD (a NUL, or a byte Windows-1252 leaves undefined).
bool RecallableLine(std::string_view stored, std::string &line);

class HistoryFile {
public:
  // `folder` is the user's state folder, empty when the user has no home folder.
  explicit HistoryFile(std::string folder);
  // Syncs what this session wrote.
  ~HistoryFile();
  HistoryFile(const HistoryFile &) = delete;
  HistoryFile &operator=(const HistoryFile &) = delete;

  // The newest kHistoryLimit recallable lines that earlier sessions kept, oldest first. A
  // file that is there but cannot be read, or is no file of the history's own, is left alone
  // for the whole session.
  std::vector<std::string> Load();

  // Adds a line, with the lines of this session that an earlier failure kept from the file.
  void Add(std::string_view line);

private:
  void Append();
  void Rewrite();

  std::string folder_;
  std::string path_;
  std::vector<std::string> pending_;  // added, and not in the file yet
  std::size_t fileLines_ = 0;         // lines in the file as far as this session knows
  bool kept_ = true;                  // false: this session writes no history
  bool utf16_ = false;                // the file is UTF-16: rewrite it as UTF-8 before adding
  bool oversized_ = false;            // the file outgrew kHistoryFileBound: cut it back
  bool written_ = false;              // the file holds lines of this session: sync it at the end
  bool failing_ = false;              // the last write failed, and said so
};
