#pragma once

#include <string>
#include <string_view>
#include <vector>

// Item lists are kept in plain text files, one item a line.

// The byte-order marks that make a file UTF-16 to LoadTextLines.
inline constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// Reads the lines of a text file. A UTF-8 byte-order mark at the start is
// skipped; a line ends at CR, LF or CR LF; a last line without a line end
// counts, and a line end at the very end adds no empty line. Returns false,
// with `lines` emptied, on any failure.
bool LoadTextLines(const std::string &path, std::vector<std::string> &lines);

// Writes every line followed by one LF, UTF-8 without byte-order mark. The
// file is replaced only once the new contents are complete, so a failure
// midway leaves the previous file intact. Throws std::runtime_error naming
// the file and the system's reason when the file cannot be written.
void SaveTextLines(const std::string &path, const std::vector<std::string> &lines);
