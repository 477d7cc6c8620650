#pragma once

#include <cstddef>
#include <string_view>

// A file compiled into the executable (see cmake/Embed.cmake): the program
// needs no file at run time besides its history and register files.
struct EmbeddedFile {
  const unsigned char *data;
  std::size_t size;

  std::string_view Text() const { return {reinterpret_cast<const char *>(data), size}; }
};
