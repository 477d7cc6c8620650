/*
 * Lays out the main window as constant data: a few font styles and pictures, a table of control
 * rows, and the window's own row joined with that table in kForm1Description. Each row gives its
 * control's kind, name, parent (empty for the window, else a group box's name), place and text,
 * then font, hint, whether the hint shows and the accessible name. Options, associate, range,
 * background, content and picture follow only where a row needs them. Each up-down row names the
 * edit it steps and the range 2 to 17, which holds those edits' start values 17 and 4.
 */
#include "Unit1.h"
#include "embedded.h"

namespace {

using enum ControlKind;

// Each style gives a face, its companion value and the size, then bold and colour only where they
// are needed, as kCourier19BoldWhite sets both.
constexpr FontStyle kCourier15{kCourierNew, kCourierNewLike, 15};
constexpr FontStyle kCourier12{kCourierNew, kCourierNewLike, 12};
constexpr FontStyle kCourier16Bold{kCourierNew, kCourierNewLike, 16, true};
constexpr FontStyle kCourier19BoldWhite{kCourierNew, kCourierNewLike, 19, true, kWhite};
constexpr FontStyle kVerdana13{kVerdana, kVerdanaLike, 13};
// Small enough for the captions to fit their designed places.
constexpr FontStyle kWindowSans11{kSans, "", 11};

// Each picture pairs an image at design size with its double-size version; the calculator picture
// goes to Image1 and the icon to the window.
constexpr Picture kCalculatorPicture{kZorbelPicture, kZorbelPictureDoubled};
constexpr Picture kWindowIcon{kAppIcon, kAppIconDoubled};

// In tab order. Places are left, top, width, height inside the window or the group box.
constexpr ControlRow kControls[] = {
    // kind, name, parent, place, text, font, hint, hint shown, accessible name, options, associate, range,
    // background, content, picture
    {ComboBox, "ComboBox1", "", {4, 3, 305, 30}, "Enter an expression", kCourier15, "", false, "expression"},
    {Edit, "Edit1", "", {4, 32, 238, 30}, "result", kCourier15, "Result panel for copy & paste", true, "result"},
    {GroupBox, "RadioGroup1", "", {320, 36, 45, 75}, "trig", kWindowFont, "SIN COS TAN with +-180° or +- π", true, ""},
    {RadioButton, "RadioButton1", "RadioGroup1", {6, 0, 31, 55}, "°", kWindowFont, "", false, "degrees", kChecked},
    {RadioButton, "RadioButton2", "RadioGroup1", {6, 35, 33, 21}, "π", kWindowFont, "", false, "radians"},
    {GroupBox, "ResultDisplay", "", {368, 36, 52, 100}, "mode", kWindowFont,
     "general\nexponential\nfixed\ndotted\ndollar", true, ""},
    {RadioButton, "RBgeneral", "ResultDisplay", {2, 0, 40, 16}, "G", kWindowFont, "", false, "general",
     kChecked | kTextLeft},
    {RadioButton, "RBexponent", "ResultDisplay", {2, 15, 40, 16}, "E", kWindowFont, "", false, "exponential",
     kTextLeft},
    {RadioButton, "RBfixed", "ResultDisplay", {2, 30, 40, 16}, "f", kWindowFont, "", false, "fixed", kTextLeft},
    {RadioButton, "RBdots", "ResultDisplay", {2, 45, 40, 16}, "#", kWindowFont, "", false, "dotted", kTextLeft},
    {RadioButton, "RBdollar", "ResultDisplay", {2, 60, 40, 16}, "€", kWindowFont, "", true, "dollar", kTextLeft},
    {Edit, "ResultDigits", "", {423, 70, 20, 31}, "17", kWindowFont,
     "the digits have different\nmeanig in the various\nmodes: resolution, digits\nbehind decimal point,\n"
     "digits of Exxx.",
     false, "precision"},
    {UpDown, "UpDown1", "", {443, 70, 17, 31}, "", kWindowFont, "", false, "", 0, "ResultDigits", 2, 17},
    {Edit, "ResultDispNew", "", {423, 33, 20, 31}, "4", kWindowFont, "", false, "digits"},
    {UpDown, "UpDown2", "", {443, 33, 17, 31}, "", kWindowFont, "", false, "", 0, "ResultDispNew", 2, 17},
    {CheckBox, "CheckBoxKomma1", "", {245, 40, 40, 21}, ". ,", kWindowFont, "dot or comma", true, "dot or comma"},
    {CheckBox, "HELPcheckbox", "", {290, 40, 21, 21}, "", kWindowFont, "HELP SCREEN on off", true, "help",
     kTextLeft},
    {Button, "DownLoadButton", "", {71, 70, 114, 25}, "DownLoad Address", kWindowFont,
     "the download address in the\nentry line for easy\nCopy & Paste.", true, ""},
    {Edit, "REGTEXTedit", "", {509, 32, 150, 30}, "", kVerdana13,
     "Remember a name for the registers.\nEdit and press [CR] ↵ key.", true, "register name"},
    {Button, "REGSTOREbutton", "", {475, 33, 31, 25}, "!", kCourier16Bold,
     "STORE! result in register 0 .. 9\n\nThe exclamation mark means STORE!", true, "store"},
    {ListBox, "ListBox1", "", {481, 60, 205, 90}, "", kCourier12,
     "Access the 10 rigisters with\nreg(#) in the command line\n# = 0..9", true, "registers"},
    {Button, "REGNUMbutton", "", {662, 32, 22, 25}, "", kWindowFont, "", false, "register number"},
    {Label, "REGNUMlabel", "", {653, 36, 11, 22}, " ", kCourier19BoldWhite,
     "Clicked (selected) register number\nfor STORE! command.", true, ""},
    {Image, "Image1", "", {721, 33, 112, 109}, "", kWindowFont, "Zorbel", true, "Zorbel", 0, {}, 0, 0, {}, nullptr,
     &kCalculatorPicture},
};

}  // namespace

// The window's row gives its name, caption and place, then its narrowest, lowest, widest and
// highest size, the window flags (system menu and minimize), two switches, the background colour,
// the window font and the icon; kControls follows as the window's controls.
constexpr FormDescription kForm1Description = {
    {"Form1", "Zorbel 3  Ver.4.3a", {251, 189, 316, 66}, kNarrowestWidth, kLowestHeight, kWidestWidth,
     kHighestHeight, kSystemMenu | kMinimize, true, true, kSilver, kWindowSans11, &kWindowIcon},
    kControls,
};
