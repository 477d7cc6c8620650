/*
 * Converts between UTF-8 and the locale's character set for a session's input and output.
 * UseTerminalCharset must run first: it loads LC_CTYPE from the environment and, only when the set
 * is neither UTF-8 nor the C locale's, opens the two iconv converters that TypedToUtf8 and
 * WriteOut then use. Until then, or when a converter cannot be opened and stays kNone, both pass
 * text through unchanged.
 */
#include "terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>

namespace {

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kCLocaleCharset = "ANSI_X3.4-1968";
const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

iconv_t fromUtf8 = kNone;  // UTF-8 to the terminal's set, when that is another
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
    // E2BIG only means the buffer filled, so the piece is handed on and the loop resumes; any
    // other failure with room left writes "?" and skips one input byte.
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

void UseTerminalCharset() {
  std::setlocale(LC_CTYPE, "");
  std::string codeset = ::nl_langinfo(CODESET);
  if (codeset == kUtf8) return;
  // The C locale is taken as UTF-8, so its converters stay unopened.
  if (codeset == kCLocaleCharset) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    return;
  }
  fromUtf8 = ::iconv_open((codeset + "//TRANSLIT").c_str(), kUtf8.data());
  toUtf8 = ::iconv_open(kUtf8.data(), codeset.c_str());
}

void TypedToUtf8(std::string &line) {
  if (toUtf8 == kNone) return;
  std::string converted;
  Convert(toUtf8, line, [&](const char *piece, std::size_t size) {
    converted.append(piece, size);
    return true;
  });
  line = std::move(converted);
}

bool WriteOut(int fd, std::string_view text) {
  if (fromUtf8 == kNone) return WriteAll(fd, text.data(), text.size());
  return Convert(fromUtf8, text, [&](const char *piece, std::size_t size) { return WriteAll(fd, piece, size); });
}
