#include "font_fitting.h"

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <link.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "regular_file.h"
#include "screen_scale.h"
#include "user_folders.h"

namespace {

// What a font must show, scaled, no wider and no taller than the scale
// allows: numbers and words.
constexpr std::string_view kFittedTexts[] = {"-0123456789.,E+", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                             "abcdefghijklmnopqrstuvwxyz"};

// A text's extent is drawn to whole pixels, at each end of the text, and
// each glyph's width is rounded: a line may come out a little wider than
// its scaled width, no more than the controls' inner margins take up.
constexpr int kRoundingPixels = 1;
constexpr double kWidthAllowance = 1.02;

PangoRectangle TextExtent(PangoContext *context, FontStyle font, int pixels, std::string_view text) {
  font.pixels = pixels;
  PangoFontDescription *description = pango_font_description_from_string(PangoFontName(font).c_str());
  PangoLayout *layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoRectangle extent;
  pango_layout_get_pixel_extents(layout, nullptr, &extent);
  g_object_unref(layout);
  pango_font_description_free(description);
  return extent;
}

std::string Number(double value) {
  char text[32];
  g_ascii_formatd(text, sizeof text, "%.17g", value);
  return text;
}

std::string FittingRule() {
  std::string rule;
  for (std::string_view text : kFittedTexts) rule += std::string(text) + "\n";
  return rule + Number(kWidthAllowance) + " " + std::to_string(kRoundingPixels) + "\n";
}

// The libraries that find, hint and lay out the glyphs, by file name.
constexpr std::string_view kFontLibraries[] = {"libpango-1.0.", "libpangoft2-1.0.", "libpangocairo-1.0.",
                                               "libharfbuzz.",  "libcairo.",        "libfontconfig.",
                                               "libfreetype."};

std::string ChangeTime(const char *path) {
  struct stat status;
  if (stat(path, &status) != 0) return std::string(path) + "\n";
  return std::string(path) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec) + " " + std::to_string(status.st_size) + "\n";
}

bool IsFontLibrary(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') + 1);
  for (std::string_view library : kFontLibraries)
    if (name.starts_with(library)) return true;
  return false;
}

// The font libraries the program runs with: an update replaces their files.
std::string FontLibraries() {
  std::string libraries;
  dl_iterate_phdr(
      [](dl_phdr_info *info, std::size_t, void *data) {
        if (info->dlpi_name && IsFontLibrary(info->dlpi_name))
          *static_cast<std::string *>(data) += ChangeTime(info->dlpi_name);
        return 0;
      },
      &libraries);
  return libraries;
}

// Antialiasing and hinting, as the screen's settings give them to the text
// of every widget, and the language, by which fontconfig may choose another
// font for a family such as Sans.
std::string FontSettings() {
  gint antialias = 0, hinting = 0;
  gchar *hintStyle = nullptr, *subpixels = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-xft-antialias", &antialias, "gtk-xft-hinting", &hinting,
               "gtk-xft-hintstyle", &hintStyle, "gtk-xft-rgba", &subpixels, nullptr);
  std::string settings = std::to_string(antialias) + " " + std::to_string(hinting) + " " +
                         (hintStyle ? hintStyle : "") + " " + (subpixels ? subpixels : "") + " " +
                         pango_language_to_string(pango_language_get_default()) + "\n";
  g_free(hintStyle);
  g_free(subpixels);
  return settings;
}

// Pango's configuration, read by the font map on a thread of its own: asked
// for, it is waited for, not read a second time.
FcConfig *FontConfiguration() {
  PangoFontMap *map = pango_cairo_font_map_get_default();
  FcConfig *config = PANGO_IS_FC_FONT_MAP(map) ? pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map)) : nullptr;
  return config ? config : FcConfigGetCurrent();
}

std::string ChangeTimes(FcStrList *paths) {
  std::string times;
  while (const FcChar8 *path = FcStrListNext(paths)) times += ChangeTime(reinterpret_cast<const char *>(path));
  FcStrListDone(paths);
  return times;
}

// Every folder of fonts, those below the configured ones too, and every
// configuration file read.
std::string FontFiles() {
  FcConfig *config = FontConfiguration();
  return ChangeTimes(FcConfigGetFontDirs(config)) + ChangeTimes(FcConfigGetConfigFiles(config));
}

std::string Fingerprint() {
  std::string everything = FittingRule() + FontLibraries() + FontSettings() + FontFiles();
  gchar *sum = g_compute_checksum_for_string(G_CHECKSUM_SHA256, everything.data(),
                                             static_cast<gssize>(everything.size()));
  std::string fingerprint = sum;
  g_free(sum);
  return fingerprint;
}

// Room for the fitted fonts of dozens of scales; a cache grown beyond it, or
// any other file in its place, costs one measurement and is written anew.
constexpr std::size_t kCacheLimit = 16384;

// A line of the cache: the scale, the fitted size and the font as designed,
// "2 37 Courier New,Liberation Mono Bold 19px".
struct CacheLine {
  double scale;
  int pixels;
  std::string font;
};

// Numbers start with a digit: no blanks, no signs.
bool ParseLine(std::string_view line, CacheLine &parsed) {
  std::string text(line);
  if (!g_ascii_isdigit(text[0])) return false;
  char *end = nullptr;
  parsed.scale = g_ascii_strtod(text.c_str(), &end);
  if (*end != ' ' || !g_ascii_isdigit(end[1])) return false;
  const char *pixels = end + 1;
  long value = std::strtol(pixels, &end, 10);
  if (*end != ' ' || value > G_MAXINT) return false;
  parsed.pixels = static_cast<int>(value);
  parsed.font = end + 1;
  return !parsed.font.empty();
}

}  // namespace

int MeasuredPixels(const FontStyle &font, double scale) {
  int pixels = ToScreenPixels(font.pixels, scale);
  PangoContext *context = gdk_pango_context_get();
  PangoRectangle design[std::size(kFittedTexts)];
  for (std::size_t i = 0; i < std::size(kFittedTexts); ++i)
    design[i] = TextExtent(context, font, font.pixels, kFittedTexts[i]);
  auto fits = [&](int candidate) {
    for (std::size_t i = 0; i < std::size(kFittedTexts); ++i) {
      PangoRectangle scaled = TextExtent(context, font, candidate, kFittedTexts[i]);
      if (scaled.width > design[i].width * scale * kWidthAllowance + kRoundingPixels ||
          scaled.height > design[i].height * scale + kRoundingPixels)
        return false;
    }
    return true;
  };
  while (pixels > font.pixels && !fits(pixels)) --pixels;
  g_object_unref(context);
  return pixels;
}

int FittedFonts::Pixels(const FontStyle &font, double scale) {
  int largest = ToScreenPixels(font.pixels, scale);
  if (scale == kSmallestScale || font.family.empty()) return largest;
  if (!read_) Read();
  auto [known, added] = pixels_.try_emplace({scale, PangoFontName(font)}, 0);
  if (!added && known->second >= font.pixels && known->second <= largest) return known->second;
  measured_ = true;
  return known->second = MeasuredPixels(font, scale);
}

void FittedFonts::Read() {
  read_ = true;
  fingerprint_ = Fingerprint();
  std::string contents;
  const FileRead read = ReadRegularFile(cacheFile_, kCacheLimit, contents);
  if (!read.Read || read.Longer) return;
  std::string_view rest = contents;
  auto nextLine = [&rest] {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
  };
  if (nextLine() == fingerprint_) {
    while (!rest.empty()) {
      CacheLine line;
      if (ParseLine(nextLine(), line)) pixels_[{line.scale, line.font}] = line.pixels;
    }
  }
}

// A cache that cannot be written costs the next start the measurement.
void FittedFonts::Keep() {
  if (!measured_) return;
  measured_ = false;
  std::string contents = fingerprint_ + "\n";
  for (const auto &[key, pixels] : pixels_)
    contents += Number(key.first) + " " + std::to_string(pixels) + " " + key.second + "\n";
  try {
    MakeUserFolder(cacheFile_.substr(0, cacheFile_.rfind('/')));
  } catch (const std::runtime_error &) {
    return;
  }
  g_file_set_contents(cacheFile_.c_str(), contents.data(), static_cast<gssize>(contents.size()), nullptr);
}

// A user without a home folder has no cache: every start measures.
FittedFonts &ProgramFittedFonts() {
  static FittedFonts fonts = [] {
    std::string folder = UserCacheFolder();
    return FittedFonts(folder.empty() ? folder : folder + "/fitted-fonts");
  }();
  return fonts;
}
