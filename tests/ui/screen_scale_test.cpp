/*
 * Checks how the screen scale is chosen from ZORBEL3_SCALE, GDK_SCALE and Xft.dpi, which take
 * priority in that order. An unusable setting is named on standard error and passed over, and the
 * next one is tried. The tests also check whether the scale counts as asked for, the font
 * resolution for a scale, and how design lengths round to screen pixels.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <span>
#include <utility>
#include <string>

#include "screen_scale.h"

namespace {

// The line a setting that cannot be used leaves on standard error.
std::string PassedOver(const char *setting, const char *value, const char *wanted) {
  // The program name is whatever GLib reports, so the expected text follows however the test
  // binary is named.
  return std::string(g_get_prgname()) + ": ignoring " + setting + "=\"" + value + "\": not a " + wanted + "\n";
}

constexpr const char *kScaleWanted = "number from 1 to 4";
constexpr const char *kWholeWanted = "whole number from 1 to 4";
constexpr const char *kDpiWanted = "number of dots per inch from 1 to 384";

struct ScaleCase {
  const char *zorbelScale, *gdkScale, *xftDpi;
  double scale;
  std::string messages;
};

// Null stands for an unset variable; this spells it out in trace messages.
const char *Shown(const char *setting) { return setting ? setting : "(unset)"; }

void ExpectScales(std::span<const ScaleCase> cases) {
  for (const ScaleCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "ZORBEL3_SCALE=" << Shown(c.zorbelScale) << " GDK_SCALE=" << Shown(c.gdkScale)
                                    << " Xft.dpi=" << Shown(c.xftDpi));
    // Standard error is captured only around ScaleFrom, so the messages must match exactly and
    // must be empty when every setting is usable or unset.
    testing::internal::CaptureStderr();
    ChosenScale chosen = ScaleFrom({c.zorbelScale, c.gdkScale, c.xftDpi});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages);
    EXPECT_EQ(chosen.scale, c.scale);
  }
}

// An empty ZORBEL3_SCALE is treated as unset, with no message. For Xft.dpi, 108 / 96 = 1.125 lies
// halfway between quarters and goes up to 1.25, 107 gives 1, and 250 gives 2.604, which rounds to
// 2.5.
TEST(ScreenScale, TheFirstUsableSettingGivesTheScale) {
  const ScaleCase cases[] = {
      {nullptr, nullptr, nullptr, 1, ""},
      // ZORBEL3_SCALE first, whatever the others say; 1 is a setting too.
      {"1.5", "2", "192", 1.5, ""},
      {"1", "2", "192", 1, ""},
      {"4", nullptr, nullptr, 4, ""},
      {" 2.25 ", nullptr, nullptr, 2.25, ""},
      {"", "3", nullptr, 3, ""},
      // then GDK_SCALE, a whole number as GTK 3 reads it
      {nullptr, "2", "144", 2, ""},
      {nullptr, "1", "192", 1, ""},
      // then Xft.dpi / 96 in quarters, from 1.25 on
      {nullptr, nullptr, "192", 2, ""},
      {nullptr, nullptr, "144", 1.5, ""},
      {nullptr, nullptr, "120", 1.25, ""},
      {nullptr, nullptr, "108", 1.25, ""},
      {nullptr, nullptr, "107", 1, ""},
      {nullptr, nullptr, "96", 1, ""},
      {nullptr, nullptr, "72", 1, ""},
      {nullptr, nullptr, "250", 2.5, ""},
      {nullptr, nullptr, "384", 4, ""},
  };
  ExpectScales(cases);
}

// After an unusable setting, the next one decides the scale. When all three are unusable, the
// scale is 1 and three lines appear in order.
TEST(ScreenScale, ASettingThatCannotBeUsedIsNamedOnStandardErrorAndPassedOver) {
  const ScaleCase cases[] = {
      {"abc", "2", nullptr, 2, PassedOver("ZORBEL3_SCALE", "abc", kScaleWanted)},
      {"0.5", nullptr, "144", 1.5, PassedOver("ZORBEL3_SCALE", "0.5", kScaleWanted)},
      {"4.01", nullptr, nullptr, 1, PassedOver("ZORBEL3_SCALE", "4.01", kScaleWanted)},
      {"1,5", "2", nullptr, 2, PassedOver("ZORBEL3_SCALE", "1,5", kScaleWanted)},
      {"0x2", nullptr, nullptr, 1, PassedOver("ZORBEL3_SCALE", "0x2", kScaleWanted)},
      {"2e0", nullptr, nullptr, 1, PassedOver("ZORBEL3_SCALE", "2e0", kScaleWanted)},
      {"inf", nullptr, nullptr, 1, PassedOver("ZORBEL3_SCALE", "inf", kScaleWanted)},
      {"1.2.3", nullptr, nullptr, 1, PassedOver("ZORBEL3_SCALE", "1.2.3", kScaleWanted)},
      {".", nullptr, nullptr, 1, PassedOver("ZORBEL3_SCALE", ".", kScaleWanted)},
      // The value is shown escaped, so the message stays one line.
      {"2\n", nullptr, nullptr, 1, PassedOver("ZORBEL3_SCALE", "2\\n", kScaleWanted)},
      {nullptr, "1.5", "192", 2, PassedOver("GDK_SCALE", "1.5", kWholeWanted)},
      {nullptr, "0", nullptr, 1, PassedOver("GDK_SCALE", "0", kWholeWanted)},
      {nullptr, "5", nullptr, 1, PassedOver("GDK_SCALE", "5", kWholeWanted)},
      {nullptr, "-2", nullptr, 1, PassedOver("GDK_SCALE", "-2", kWholeWanted)},
      {nullptr, nullptr, "385", 1, PassedOver("Xft.dpi", "385", kDpiWanted)},
      {nullptr, nullptr, "0", 1, PassedOver("Xft.dpi", "0", kDpiWanted)},
      {nullptr, nullptr, "high", 1, PassedOver("Xft.dpi", "high", kDpiWanted)},
      {"x", "y", "z", 1,
       PassedOver("ZORBEL3_SCALE", "x", kScaleWanted) + PassedOver("GDK_SCALE", "y", kWholeWanted) +
           PassedOver("Xft.dpi", "z", kDpiWanted)},
  };
  ExpectScales(cases);
}

// A scale asked of the program sets the font resolution of the text sized in
// points; one read from Xft.dpi leaves it to the toolkit, which reads Xft.dpi.
TEST(ScreenScale, OnlyAScaleAskedForSetsTheFontResolution) {
  struct Case {
    const char *zorbelScale, *gdkScale, *xftDpi;
    bool asked;
  };
  // Only ZORBEL3_SCALE or GDK_SCALE make a scale count as asked for, even when the value is 1.
  // Empty strings count as unset, so "", "", "144" is not asked for.
  for (Case c : {Case{"1.5", nullptr, "192", true}, Case{"1", nullptr, nullptr, true}, Case{nullptr, "2", "144", true},
                 Case{nullptr, nullptr, "192", false}, Case{nullptr, nullptr, "96", false},
                 Case{nullptr, nullptr, nullptr, false}, Case{"", "", "144", false}}) {
    EXPECT_EQ(ScaleFrom({c.zorbelScale, c.gdkScale, c.xftDpi}).asked, c.asked)
        << Shown(c.zorbelScale) << " " << Shown(c.gdkScale) << " " << Shown(c.xftDpi);
  }
  // The font resolution is 96 dots per inch times the scale.
  for (auto [scale, dpi] : {std::pair{1.0, 96.0}, {1.25, 120.0}, {1.5, 144.0}, {2.0, 192.0}, {3.0, 288.0}})
    EXPECT_EQ(FontResolution(scale), dpi) << scale;
}

TEST(ScreenScale, LengthsRoundToTheNearestPixelAndHalvesAwayFromZero) {
  struct Case {
    int design;
    double scale;
    int screen;
  };
  // For example, 15 × 1.5 = 22.5 → 23, -1 × 1.5 = -1.5 → -2, 11 × 1.75 = 19.25 → 19, and 66 × 1.25
  // = 82.5 → 83.
  for (Case c : {Case{316, 1, 316}, Case{316, 2, 632}, Case{15, 1.5, 23}, Case{109, 1.5, 164}, Case{66, 1.25, 83},
                 Case{-1, 1.5, -2}, Case{-8, 1.5, -12}, Case{11, 1.75, 19}, Case{0, 4, 0}}) {
    EXPECT_EQ(ToScreenPixels(c.design, c.scale), c.screen) << c.design << " at " << c.scale;
  }
}

}  // namespace
