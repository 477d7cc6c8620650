#pragma once

#include "embedded_file.h"

extern const EmbeddedFile kUserGuide;  // user_guide.txt: the help window's text
// Pictures as GdkPixdata (raw pixels), converted from their files at build time.
extern const EmbeddedFile kZorbelPicture;  // art/Image1.gif
extern const EmbeddedFile kHelpIcon;       // art/Form2Icon.png
// The icon the desktop shows for the program, as its launcher does.
extern const EmbeddedFile kAppIcon;  // ../data/icons/zorbel3-128.png
