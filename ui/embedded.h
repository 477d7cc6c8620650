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

extern const EmbeddedFile kUserGuide;  // user_guide.txt: the help window's text
// Pictures as GdkPixdata (raw pixels), converted from their files at build time.
extern const EmbeddedFile kZorbelPicture;  // art/Image1.gif
extern const EmbeddedFile kHelpIcon;       // art/Form2Icon.png
// The icon the desktop shows for the program, as its launcher does.
extern const EmbeddedFile kAppIcon;  // ../data/icons/zorbel3-128.png
