#pragma once

#include <map>
#include <string>
#include <utility>

#include "form_description.h"

// The design's pixel size times the scale, or less where the glyphs, drawn
// to whole pixels, would come out wider or taller than the scale: a text
// that fits its control in the design fits it at every scale. Lays the
// deciding texts out at the design's size and at every size tried, each
// size a font of its own to find, load and hint.
int MeasuredPixels(const FontStyle &font, double scale);

// The fitted sizes, measured once and kept in a cache file between starts,
// so that a later start at the same scale lays nothing out. The file holds
// a fingerprint of everything the measurement depends on: the fitting rule,
// the toolkit's antialiasing and hinting settings, the language, and the
// files of the font libraries, the font folders and the font configuration
// with their times of change, which change whenever a library is updated, a
// font is added, replaced or removed or the configuration is edited
// (fontconfig's own test of its caches). A file that is missing,
// unreadable, no regular file (a FIFO, a device), longer than the sizes of
// dozens of scales take, of another fingerprint or with a line that makes
// no sense only costs the measurement.
class FittedFonts {
public:
  explicit FittedFonts(std::string cacheFile) : cacheFile_(std::move(cacheFile)) {}

  // The design's size at scale 1 and for the window's font, which the
  // theme gives; otherwise the fitted size, from the cache or measured.
  int Pixels(const FontStyle &font, double scale);
  // Writes the cache file when sizes were measured since it was read.
  void Keep();

private:
  void Read();

  std::string cacheFile_;
  bool read_ = false;
  bool measured_ = false;
  std::string fingerprint_;
  std::map<std::pair<double, std::string>, int> pixels_;  // by scale and font
};

// The program's own, in the user's cache folder ($XDG_CACHE_HOME/zorbel3).
FittedFonts &ProgramFittedFonts();
