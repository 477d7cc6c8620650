#include "file_names.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// What the system reports for a program file that was replaced while the
// program ran, as an update does; the data files belong beside the new one.
constexpr std::string_view kDeletedMark = " (deleted)";

fs::path WithoutDeletedMark(const fs::path &path) {
  std::string text = path.string();
  std::error_code error;
  if (!text.ends_with(kDeletedMark) || fs::exists(path, error)) return path;
  text.resize(text.size() - kDeletedMark.size());
  return text;
}

bool IsExecutableFile(const fs::path &path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// The first executable file of that name in PATH, or the name itself.
fs::path FindInSearchPath(const fs::path &name) {
  const char *search = std::getenv("PATH");
  std::string_view rest = search ? search : "";
  for (;;) {
    std::size_t end = rest.find(':');
    // An empty entry stands for the working directory.
    fs::path candidate = fs::path(rest.substr(0, end)) / name;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string_view::npos) return name;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

std::string ExecutablePath(std::string_view startArgument) {
  std::error_code error;
  fs::path path = fs::read_symlink("/proc/self/exe", error);
  if (error) return AbsoluteStartPath(startArgument);
  return WithoutDeletedMark(path).string();
}

std::string AbsoluteStartPath(std::string_view startArgument) {
  fs::path start(startArgument);
  if (!startArgument.empty() && startArgument.find('/') == std::string_view::npos) start = FindInSearchPath(start);
  std::error_code error;
  return fs::absolute(start, error).lexically_normal().string();
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  std::size_t slash = path.rfind('/');
  std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  std::size_t stem_end = dot == std::string_view::npos || dot <= name_start ? path.size() : dot;
  std::string changed(path.substr(0, stem_end));
  changed += ext;
  return changed;
}

std::string HistoryFileName(std::string_view executable) {
  return ChangeFileExt(executable, kHistoryFileExt);
}

std::string RegisterFileName(std::string_view executable) {
  return ChangeFileExt(executable, kRegisterFileExt);
}
