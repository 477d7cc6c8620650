#include <gtest/gtest.h>

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "font_fitting.h"

namespace {

// At 1.5 each of these fits a pixel or two below its scaled size, so a size
// read from the cache shows apart from a measured one.
constexpr double kScale = 1.5;
constexpr FontStyle kCourier15{kCourierNew, kCourierNewLike, 15};
constexpr FontStyle kCourier19Bold{kCourierNew, kCourierNewLike, 19, true};
constexpr FontStyle kVerdana13{kVerdana, kVerdanaLike, 13};
constexpr FontStyle kFonts[] = {kCourier15, kCourier19Bold, kVerdana13};

std::string Contents(const std::string &file) {
  gchar *text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &text, &length, nullptr)) return {};
  std::string contents(text, length);
  g_free(text);
  return contents;
}

void Write(const std::string &file, const std::string &contents) {
  ASSERT_TRUE(g_file_set_contents(file.c_str(), contents.data(), static_cast<gssize>(contents.size()), nullptr));
}

std::string Line(const char *scale, int pixels, const FontStyle &font) {
  return std::string(scale) + " " + std::to_string(pixels) + " " + PangoFontName(font) + "\n";
}

class FittedFontsTest : public testing::Test {
protected:
  void SetUp() override {
    for (const FontStyle &font : kFonts) {
      measured_.push_back(MeasuredPixels(font, kScale));
      ASSERT_LT(measured_.back(), 1.5 * font.pixels) << PangoFontName(font);
    }
    FittedFonts first(file_);
    for (const FontStyle &font : kFonts) first.Pixels(font, kScale);
    first.Keep();
    std::string kept = Contents(file_);
    fingerprint_ = kept.substr(0, kept.find('\n') + 1);
    ASSERT_EQ(fingerprint_.size(), 65u) << kept;
  }

  // The sizes a start reads from the cache file, or measures.
  std::vector<int> SizesRead() const {
    FittedFonts fonts(file_);
    std::vector<int> sizes;
    for (const FontStyle &font : kFonts) sizes.push_back(fonts.Pixels(font, kScale));
    return sizes;
  }

  ScratchDirectory dir_;
  std::string file_ = dir_ / "cache/zorbel3/fitted-fonts";
  std::vector<int> measured_;
  std::string fingerprint_;
};

// The first start measures and keeps the sizes; the next reads them, so
// that a size written into the file by hand is the one it takes.
TEST_F(FittedFontsTest, SizesKeptAreReadByTheNextStart) {
  EXPECT_EQ(Contents(file_), fingerprint_ + Line("1.5", measured_[0], kCourier15) +
                                 Line("1.5", measured_[1], kCourier19Bold) + Line("1.5", measured_[2], kVerdana13));
  EXPECT_EQ(SizesRead(), measured_);
  Write(file_, fingerprint_ + Line("1.5", 23, kCourier15) + Line("1.5", 28, kCourier19Bold) +
                   Line("1.5", 20, kVerdana13));
  EXPECT_EQ(SizesRead(), (std::vector<int>{23, 28, 20}));
}

// Whatever the file holds that is not the sizes of these fonts at this
// scale under the present fingerprint, the sizes are measured and the file
// written anew.
TEST_F(FittedFontsTest, StaleOrBrokenEntriesGiveTheMeasuredSizes) {
  struct Row {
    const char *what;
    std::string contents;
  };
  const std::string largest = Line("1.5", 23, kCourier15) + Line("1.5", 29, kCourier19Bold) +
                              Line("1.5", 20, kVerdana13);
  const Row table[] = {
      {"another fingerprint", std::string(64, '0') + "\n" + largest},
      {"no fingerprint", largest},
      {"fingerprint cut short", fingerprint_.substr(0, 40) + "\n" + largest},
      {"empty", ""},
      {"the fingerprint alone", fingerprint_},
      {"bytes of no text", std::string("\0\xff\xfe\n\x80", 5) + fingerprint_ + largest},
      {"sizes of another scale", fingerprint_ + Line("1.25", 19, kCourier15) + Line("2", 37, kCourier19Bold) +
                                     Line("1.50000001", 20, kVerdana13)},
      {"sizes beyond the scaled size", fingerprint_ + Line("1.5", 24, kCourier15) + Line("1.5", 99, kCourier19Bold) +
                                           Line("1.5", 2147483647, kVerdana13)},
      {"sizes below the design's", fingerprint_ + Line("1.5", 14, kCourier15) + Line("1.5", 0, kCourier19Bold) +
                                       Line("1.5", -20, kVerdana13)},
      {"no numbers", fingerprint_ + Line("1.5", 23, kCourier15).replace(0, 3, "one") +
                         Line("1.5", 29, kCourier19Bold).replace(4, 2, "2x") + Line("", 20, kVerdana13)},
      {"lines cut off", fingerprint_ + "1.5 23\n1.5 29 \n" + Line("1.5", 20, kVerdana13).substr(0, 25)},
      {"lines run together", fingerprint_ + "1.5 23 " + Line("1.5", 29, kCourier19Bold) + "\r" +
                                 Line("1.5", 20, kVerdana13)},
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.what);
    Write(file_, row.contents);
    FittedFonts fonts(file_);
    for (std::size_t i = 0; i < std::size(kFonts); ++i) EXPECT_EQ(fonts.Pixels(kFonts[i], kScale), measured_[i]);
    fonts.Keep();
    EXPECT_EQ(Contents(file_).substr(0, fingerprint_.size()), fingerprint_);
    EXPECT_EQ(SizesRead(), measured_);
  }
}

// A cache that cannot be read or written costs only the measurement: a
// folder in its place stays; anything else there is read no further than a
// cache of dozens of scales reaches, and the measured sizes are kept there
// in a file of the program's own, never through a link.
TEST_F(FittedFontsTest, AnythingButACacheOfItsOwnSizeGivesTheMeasuredSizes) {
  struct Row {
    const char *what;
    std::function<void()> make;
    bool aFolder;
  };
  const std::string other = dir_ / "other";
  Write(other, "other\n");
  const std::string sizes = fingerprint_ + Line("1.5", 23, kCourier15) + Line("1.5", 28, kCourier19Bold) +
                            Line("1.5", 20, kVerdana13);
  const Row table[] = {
      {"a folder", [&] { ASSERT_EQ(g_mkdir(file_.c_str(), 0700), 0); }, true},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0); }, false},
      {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", file_.c_str()), 0); }, false},
      {"a link to another file", [&] { ASSERT_EQ(symlink(other.c_str(), file_.c_str()), 0); }, false},
      {"sizes padded beyond 16 KB", [&] { Write(file_, sizes + std::string(16384, '\n')); }, false},
  };
  for (const Row &row : table) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(g_unlink(file_.c_str()) == 0 || g_rmdir(file_.c_str()) == 0);
    row.make();
    FittedFonts fonts(file_);
    for (std::size_t i = 0; i < std::size(kFonts); ++i) EXPECT_EQ(fonts.Pixels(kFonts[i], kScale), measured_[i]);
    fonts.Keep();
    EXPECT_EQ(g_file_test(file_.c_str(), G_FILE_TEST_IS_DIR), row.aFolder);
    EXPECT_EQ(g_file_test(file_.c_str(), G_FILE_TEST_IS_SYMLINK), false);
    EXPECT_EQ(SizesRead(), measured_);
    EXPECT_EQ(Contents(other), "other\n");
  }
}

// Scale 1 and the window's own font are never measured nor kept.
TEST_F(FittedFontsTest, TheDesignAndTheWindowFontNeedNoFitting) {
  ScratchDirectory other;
  FittedFonts fonts(other / "fitted-fonts");
  EXPECT_EQ(fonts.Pixels(kCourier19Bold, 1), 19);
  EXPECT_EQ(fonts.Pixels(FontStyle{"", "", 11}, kScale), 17);
  fonts.Keep();
  EXPECT_FALSE(g_file_test((other / "fitted-fonts").c_str(), G_FILE_TEST_EXISTS));
}

}  // namespace
