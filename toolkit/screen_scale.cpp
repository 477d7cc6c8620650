#include "screen_scale.h"

#include <gdk/gdkx.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Where a scale may come from, with the numbers it takes.
struct ScaleSource {
  const char *name;
  const char *value;
  const char *kind;  // of number, as the message about a wrong value names it
  bool whole;
  double lowest, highest;
  double perScale;  // units of the setting per unit of scale
  bool asked;       // a scale asked of programs, not a resolution
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Digits with at most one decimal point (none for a whole number), blanks
// around them allowed; nothing else, so "0x2", "inf" and "2e0" are no numbers.
std::optional<double> NumberIn(std::string_view text, bool whole) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool digits = false;
  int points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c != '.' || whole || ++points > 1)
      return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return g_ascii_strtod(std::string(text).c_str(), nullptr);
}

// A resolution's scale goes in quarters, and counts from 1.25 on.
double ResolutionScale(double ratio) {
  double quarters = std::round(ratio * 4) / 4;
  return quarters >= kSmallestResolutionScale ? quarters : kSmallestScale;
}

std::optional<double> ScaleOf(const ScaleSource &source) {
  std::optional<double> number = NumberIn(source.value, source.whole);
  if (!number || *number < source.lowest || *number > source.highest) return std::nullopt;
  if (source.perScale == 1) return *number;
  return ResolutionScale(*number / source.perScale);
}

void PassOver(const ScaleSource &source) {
  gchar *value = g_strescape(source.value, nullptr);
  std::fprintf(stderr, "%s: ignoring %s=\"%s\": not a %s from %g to %g\n", g_get_prgname(), source.name, value,
               source.kind, source.lowest, source.highest);
  g_free(value);
}

}  // namespace

ChosenScale ScaleFrom(const ScaleSettings &settings) {
  const ScaleSource sources[] = {
      {"ZORBEL3_SCALE", settings.zorbelScale, "number", false, kSmallestScale, kLargestScale, 1, true},
      {"GDK_SCALE", settings.gdkScale, "whole number", true, kSmallestScale, kLargestScale, 1, true},
      {"Xft.dpi", settings.xftDpi, "number of dots per inch", false, 1, kLargestScale * kDesignDotsPerInch,
       kDesignDotsPerInch, false},
  };
  for (const ScaleSource &source : sources) {
    if (!source.value || !*source.value) continue;
    if (std::optional<double> scale = ScaleOf(source)) return {*scale, source.asked};
    PassOver(source);
  }
  return {kSmallestScale, false};
}

// Xft.dpi is read as Xft and cairo read it: from the resources the display
// carries, or the user's resource files.
ChosenScale ReadDisplayScale() {
  Display *display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  return ScaleFrom({g_getenv("ZORBEL3_SCALE"), g_getenv("GDK_SCALE"), XGetDefault(display, "Xft", "dpi")});
}

double FontResolution(double scale) { return kDesignDotsPerInch * scale; }

int ToScreenPixels(int designPixels, double scale) { return static_cast<int>(std::lround(designPixels * scale)); }
