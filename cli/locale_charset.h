#pragma once

#include <string>
#include <string_view>

// The locale's character set, in which expressions come in and answers go out, whichever
// way: arguments, piped lines and keys typed. The calculator's texts are UTF-8; where the
// locale's set is UTF-8 too, text passes as it is. In another set, such as ISO-8859-1, what
// comes in is turned into UTF-8 and what goes out into the locale's set, where a character it
// lacks is written as a look-alike ("EUR" for "€") or "?".

// Sets up the conversions for the locale's character set. The C locale tells nothing of the
// text, which is then taken to be UTF-8, as nearly all text is.
void UseLocaleCharset();

// Loads the locale for reading keys, which come one byte at a time: in its character set, or
// in UTF-8 for the C locale.
void TakeKeysInLocaleCharset();

// Text in the locale's set as UTF-8: `text` itself where no conversion is needed, else the
// conversion, held in `buffer`.
std::string_view InUtf8(std::string_view text, std::string &buffer);

// Writes all of `text` to `fd`, in the locale's set, or as it is (UTF-8) when `asUtf8`; false
// when it cannot be written.
bool WriteOut(int fd, std::string_view text, bool asUtf8 = false);
