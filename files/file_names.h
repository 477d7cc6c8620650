#pragma once

#include <string>
#include <string_view>

// The history and register files lie beside the executable, named after it.

inline constexpr std::string_view kHistoryFileExt = ".SAV";
inline constexpr std::string_view kRegisterFileExt = ".RAV";

// The full path of the running program's file as the system reports it; where
// the system cannot tell, `startArgument` (argv[0]) made absolute.
std::string ExecutablePath(std::string_view startArgument);

// `startArgument` made absolute: a path is taken from the working directory,
// a bare name is looked up in PATH as the shell that started the program did.
std::string AbsoluteStartPath(std::string_view startArgument);

// Replaces the extension of the last path component, its text from its last
// "." on. A name without "." or whose only "." is its first character (a
// hidden file) keeps its name and gets `ext` appended.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

std::string HistoryFileName(std::string_view executable);
std::string RegisterFileName(std::string_view executable);
