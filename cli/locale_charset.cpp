#include "locale_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kCLocaleCharset = "ANSI_X3.4-1968";
const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

iconv_t fromUtf8 = kNone;  // UTF-8 to the locale's set, when that is another
iconv_t toUtf8 = kNone;

bool WriteAll(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

// Whether the locale that LC_ALL, LC_CTYPE or LANG names (the first set) says by its name that
// its character set is UTF-8, or is the C locale: text then passes as it is, and the locale
// need not be loaded, which takes longer than an evaluation. A locale that is not there is
// the C locale too.
bool NamesUtf8OrNoLocale() {
  const char *name = nullptr;
  for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char *value = std::getenv(variable); value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  if (name == nullptr) return true;
  std::string_view locale = name;
  if (locale == "C" || locale == "POSIX") return true;
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view charset = locale.substr(dot + 1);
  charset = charset.substr(0, charset.find('@'));
  std::string lower;
  for (char c : charset) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "utf-8" || lower == "utf8";
}

// Converts all of `text` with `converter`, handing each piece converted to `put`; a byte that
// does not convert becomes "?".
template <typename Put>
bool Convert(iconv_t converter, std::string_view text, Put put) {
  char *in = const_cast<char *>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    char buffer[4096];
    char *out = buffer;
    std::size_t room = sizeof buffer;
    if (::iconv(converter, &in, &left, &out, &room) == static_cast<std::size_t>(-1) && errno != E2BIG && room > 0) {
      *out++ = '?';
      ++in;
      --left;
    }
    if (!put(buffer, static_cast<std::size_t>(out - buffer))) return false;
  }
  return true;
}

}  // namespace

void UseLocaleCharset() {
  if (NamesUtf8OrNoLocale()) return;
  std::setlocale(LC_CTYPE, "");
  std::string codeset = ::nl_langinfo(CODESET);
  if (codeset == kUtf8 || codeset == kCLocaleCharset) return;
  fromUtf8 = ::iconv_open((codeset + "//TRANSLIT").c_str(), kUtf8.data());
  toUtf8 = ::iconv_open(kUtf8.data(), codeset.c_str());
}

void TakeKeysInLocaleCharset() {
  std::setlocale(LC_CTYPE, "");
  if (::nl_langinfo(CODESET) == kCLocaleCharset) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string_view InUtf8(std::string_view text, std::string &buffer) {
  if (toUtf8 == kNone) return text;
  buffer.clear();
  Convert(toUtf8, text, [&](const char *piece, std::size_t size) {
    buffer.append(piece, size);
    return true;
  });
  return buffer;
}

bool WriteOut(int fd, std::string_view text, bool asUtf8) {
  if (fromUtf8 == kNone || asUtf8) return WriteAll(fd, text.data(), text.size());
  return Convert(fromUtf8, text, [&](const char *piece, std::size_t size) { return WriteAll(fd, piece, size); });
}
