#pragma once

#include <string>
#include <string_view>
#include <vector>

// Item lists are kept in plain text files, one item a line.

// Reads the lines of a text file. A UTF-8 byte-order mark at the start is
// skipped; a line ends at CR, LF or CR LF; a last line without a line end
// counts, and a line end at the very end adds no empty line. Returns false,
// with `lines` emptied, on any failure.
bool LoadTextLines(const std::string &path, std::vector<std::string> &lines);

// What reading a file found: its lines were read, or nothing is there (nor
// the folder it would lie in), or it is there and `Reason` says why it could
// not be read. `Utf16`: the lines were read from UTF-16, so that UTF-8 added
// at the file's end would not read back.
struct TextRead {
  bool Read = false;
  bool Missing = false;
  std::string Reason;
  bool Utf16 = false;
};
TextRead ReadTextLines(const std::string &path, std::vector<std::string> &lines);

// Writes every line followed by one LF, UTF-8 without byte-order mark. The
// file is replaced only once the new contents are complete, so a failure
// midway leaves the previous file intact. Throws std::runtime_error naming
// the file and the system's reason when the file cannot be written.
//
// Where the folder takes no new files but the file itself may be written,
// the new contents go over the old, in place: room for them is taken first,
// so a full disk leaves the old file whole, but a crash in the middle of the
// write leaves it neither old nor new.
void SaveTextLines(const std::string &path, const std::vector<std::string> &lines);

// The file that a save of `path` replaces: `path` itself, or where its links
// lead. Only a regular file, or nothing yet, is replaced, and a link is
// followed only when the user owns it and the file it leads to; a folder, a
// device, a FIFO or any other link is left as it is. Throws
// std::runtime_error naming the file and why it is left.
std::string ReplaceableFile(const std::string &path);

// Removes the temporary files that saves of `file` left beside it when they
// were cut off, as by a crash: the user's own regular files under the names
// that a save gives them, nothing else. Call it only where no other save of
// `file` can be under way, as under a FolderLock that every save takes.
void RemoveSaveLeftovers(const std::string &file);
