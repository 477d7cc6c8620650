#include "terminal_text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "text_encoding.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The terminfo library, which libedit uses too; its functions as it declares them, a TERMINAL
// being opaque here.
constexpr const char *kTerminfo = "libtinfo.so.6";
using SetUpTerminal = int (*)(const char *term, int fd, int *error);
using TerminalNumber = int (*)(const char *name);
using TerminalString = char *(*)(const char *name);
using SetCurrentTerminal = void *(*)(void *terminal);
using DeleteTerminal = int (*)(void *terminal);
constexpr int kEnoughColours = 8;  // blue and red are two of the first eight

// Calls put with each piece of the shown text: runs of harmless bytes as they are, and the
// escape of each other byte.
template <typename Put>
void ForEachShownPiece(std::string_view text, Put put) {
  std::size_t plain = 0;  // start of the harmless run not yet put
  auto escape = [&](std::size_t at, std::size_t count) {
    put(text.substr(plain, at - plain));
    for (std::size_t i = at; i < at + count; ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      const char escaped[] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
      put(std::string_view(escaped, sizeof escaped));
    }
    plain = at + count;
  };
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      escape(i++, 1);
    } else if (byte < 0x80) {
      ++i;
    } else {
      std::size_t length = Utf8SequenceLength(text.substr(i));
      if (length == 0) {
        escape(i++, 1);
        continue;
      }
      if (IsC1Control(text.substr(i, length))) escape(i, length);
      i += length;
    }
  }
  put(text.substr(plain));
}

// Whether the terminal database gives the terminal that TERM names enough colours and a way to
// set the text's colour.
bool TermHasColours() {
  void *library = ::dlopen(kTerminfo, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  auto setUp = reinterpret_cast<SetUpTerminal>(::dlsym(library, "setupterm"));
  auto number = reinterpret_cast<TerminalNumber>(::dlsym(library, "tigetnum"));
  auto string = reinterpret_cast<TerminalString>(::dlsym(library, "tigetstr"));
  auto setCurrent = reinterpret_cast<SetCurrentTerminal>(::dlsym(library, "set_curterm"));
  auto remove = reinterpret_cast<DeleteTerminal>(::dlsym(library, "del_curterm"));
  if (setUp == nullptr || number == nullptr || string == nullptr || setCurrent == nullptr || remove == nullptr)
    return false;
  // The library's current terminal, libedit's, is put back as it was.
  void *current = setCurrent(nullptr);
  int error = 0;
  bool colours = false;
  if (setUp(nullptr, STDOUT_FILENO, &error) == 0) {
    char *setForeground = string("setaf");
    colours = number("colors") >= kEnoughColours && setForeground != nullptr &&
              setForeground != reinterpret_cast<char *>(-1);
  }
  remove(setCurrent(current));
  return colours;
}

}  // namespace

void PutShown(OutputBuffer &out, std::string_view text) {
  ForEachShownPiece(text, [&](std::string_view piece) { out.Put(piece); });
}

void AppendShown(std::string &to, std::string_view text) {
  ForEachShownPiece(text, [&](std::string_view piece) { to.append(piece); });
}

bool TermTakesEscapes() {
  const char *term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

bool ColoursWanted(bool noColorOption, bool terminalTakesEscapes) {
  const char *noColor = std::getenv("NO_COLOR");
  return !noColorOption && (noColor == nullptr || *noColor == '\0') && terminalTakesEscapes && TermHasColours();
}
