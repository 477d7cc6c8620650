#pragma once

// How many screen pixels stand for one pixel of a window's design: 1 on an
// ordinary screen, 2 on a double-density one. The form layer multiplies
// every place, size and pixel font size by it.
inline constexpr double kSmallestScale = 1;
inline constexpr double kLargestScale = 4;
// The resolution the designs were drawn for, and the least scale worth
// taking from a higher one.
inline constexpr double kDesignDotsPerInch = 96;
inline constexpr double kSmallestResolutionScale = 1.25;

// The settings the scale is read from, each null when it is not set.
struct ScaleSettings {
  const char *zorbelScale;  // ZORBEL3_SCALE: a number from 1 to 4
  const char *gdkScale;     // GDK_SCALE: a whole number from 1 to 4
  const char *xftDpi;       // the X resource Xft.dpi: dots per inch
};

// A scale and whether the program was asked for it (ZORBEL3_SCALE or
// GDK_SCALE) rather than finding it in the display's resolution.
struct ChosenScale {
  double scale;
  bool asked;
};

// The scale the first usable setting gives: ZORBEL3_SCALE, else GDK_SCALE,
// else Xft.dpi divided by 96 to the nearest quarter when that is 1.25 or
// more, else 1. A setting that cannot be used is named with its value in a
// line on standard error and passed over.
ChosenScale ScaleFrom(const ScaleSettings &settings);

// The scale for the display the toolkit has opened: the environment, then
// the display's X resources.
ChosenScale ReadDisplayScale();

// The font resolution, in dots per inch, that sizes the text the toolkit
// sets in points (tooltips, the error box) at a scale the program was asked
// for. A scale read from Xft.dpi needs none: the toolkit reads Xft.dpi too.
double FontResolution(double scale);

// A length of the design in screen pixels: the one rounding rule.
int ToScreenPixels(int designPixels, double scale);
