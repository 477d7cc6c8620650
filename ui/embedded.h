#pragma once

#include "embedded_file.h"

extern const EmbeddedFile kUserGuide;  // user_guide.txt: the help window's text
// Pictures as GdkPixdata, converted from their files at build time: raw
// pixels as drawn for the design, run-length encoded at double size.
extern const EmbeddedFile kZorbelPicture;         // art/Image1.gif
extern const EmbeddedFile kZorbelPictureDoubled;  // art/Image1-2x.gif
extern const EmbeddedFile kHelpIcon;              // art/Form2Icon.png
extern const EmbeddedFile kHelpIconDoubled;       // art/Form2Icon-2x.png
// The icon the desktop shows for the program, as its launcher does.
extern const EmbeddedFile kAppIcon;         // ../data/icons/zorbel3-128.png
extern const EmbeddedFile kAppIconDoubled;  // ../data/icons/zorbel3-256.png
