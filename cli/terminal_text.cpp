#include "terminal_text.h"

#include <cstdlib>

#include "text_encoding.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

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
  return !noColorOption && (noColor == nullptr || *noColor == '\0') && terminalTakesEscapes;
}
