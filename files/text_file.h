#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "regular_file.h"

// Item lists are kept in plain text files, one item a line.

// Reads the lines of a text file. A UTF-8 byte-order mark at the start is
// skipped; a line ends at CR, LF or CR LF; a last line without a line end
// counts, and a line end at the very end adds no empty line. Returns false,
// with `lines` emptied, on any failure.
bool LoadTextLines(const std::string &path, std::vector<std::string> &lines);

// What reading a file found (FileRead), the whole file, however long; `Utf16`:
// the lines were read from UTF-16, so that UTF-8 added at the file's end
// would not read back.
struct TextRead : FileRead {
  bool Utf16 = false;
};
TextRead ReadTextLines(const std::string &path, std::vector<std::string> &lines);

// The lines of a file's contents, read as ReadTextLines reads a file's; and
// whether they are UTF-16, which has a byte-order mark at the file's start.
std::vector<std::string> TextLines(std::string contents);
bool IsUtf16Text(std::string_view contents);

// Writes every line followed by one LF, UTF-8 without byte-order mark. The
// file is replaced only once the new contents are complete, so a failure
// midway leaves the previous file intact. Throws std::runtime_error naming
// the file and the system's reason when the file cannot be written.
//
// Where the folder takes no new files but the file itself may be written,
// the new contents go over the old, in place: room for them is taken first,
// so a full disk leaves the old file whole, and a copy of the old contents is
// kept, synced, in the user's state folder until the write is done, so that
// PutBackCutOffSave can mend a crash in the middle of it. A user without a
// state folder saves without the copy.
void SaveTextLines(const std::string &path, const std::vector<std::string> &lines);

// What tells one version of a file from another: where it lies, its length
// and the time it was last written. `Exists` is false for no file.
struct FileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  time_t Seconds = 0;
  long Nanoseconds = 0;
  bool operator==(const FileStamp &) const = default;
};
FileStamp StampOf(const std::string &path);

// Saves as SaveTextLines does, but only while the file still has `stamp`
// (StampOf) just before it is replaced, so that a save made meanwhile by a
// process that did not wait for the saves' lock is not undone. Returns
// false, leaving the file as it is, when the file changed.
bool SaveTextLinesOver(const std::string &path, const std::vector<std::string> &lines, const FileStamp &stamp);

// The copy of `file`'s old contents that an in-place save of it keeps in the
// user's state folder; "" for a user without one.
std::string InPlaceCopyName(const std::string &file);

// What mending a file found: nothing to mend, or its old contents put back,
// or a copy of them that is left as it is: the file could not be written
// (NotPutBack), or the copy's name holds no whole copy (CopyUnread). `Copy`
// is the copy's name, `Reason` why it was left.
struct PutBack {
  enum Outcome { Nothing, Done, NotPutBack, CopyUnread };
  Outcome What = Nothing;
  std::string Copy;
  std::string Reason;
};

// Mends what a crash in the middle of an in-place save of `path` left: a file
// that is neither the old contents nor the new gets the old back from the
// kept copy. The copy is removed once it is not needed, and read only as far
// as it says it reaches.
PutBack PutBackCutOffSave(const std::string &path);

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
