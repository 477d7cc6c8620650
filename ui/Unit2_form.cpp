#include "Unit2.h"
#include "embedded.h"

namespace {

constexpr FontStyle kCourier15Maroon{kCourierNew, kCourierNewLike, 15, false, kMaroon};
constexpr Color kMemoBackground{240, 240, 240};
constexpr Picture kWindowIcon{kHelpIcon, kHelpIconDoubled};

constexpr ControlRow kControls[] = {
    // kind, name, parent, place, text, font, hint, hint shown, accessible name, options, associate, range,
    // background, content
    {ControlKind::Memo, "Memo1", "", {-1, -8, 481, 263}, "", kCourier15Maroon, "", false, "user guide", 0, {}, 0, 0,
     kMemoBackground, &kUserGuide},
};

}  // namespace

constexpr FormDescription kForm2Description = {
    {"Form2", "Help to Zorbel 3", {253, 289, 480, 263}, 480, 263, 480, 263, kSystemMenu, false, false, {}, {},
     &kWindowIcon, 1},
    kControls,
};
