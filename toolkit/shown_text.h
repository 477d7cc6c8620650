#pragma once

#include <string>
#include <string_view>

// Texts are kept as bytes; the toolkit takes valid UTF-8 only.

// `text` as a widget may show it: every byte that is no part of a well-formed
// UTF-8 character becomes U+FFFD.
std::string ShownText(std::string_view text);
