#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "embedded_file.h"

// A window is described by data: one row for the form itself and one row per
// control, from which the form layer builds the GTK widgets. Pixels are the
// design's; the form layer scales them to the screen.

struct Color {
  std::uint8_t r, g, b;
  friend bool operator==(Color, Color) = default;
};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kSilver{192, 192, 192};
inline constexpr Color kMaroon{128, 0, 0};
inline constexpr Color kBlue{0, 0, 255};
inline constexpr Color kRed{255, 0, 0};

// A font asked for by family, with a metric-compatible family for desktops
// that lack it. An empty family means the window's font.
struct FontStyle {
  std::string_view family;
  std::string_view fallback;
  int pixels = 0;
  bool bold = false;
  Color color = kBlack;
};
inline constexpr FontStyle kWindowFont{};

// The font as Pango names it: "Courier New,Liberation Mono Bold 16px".
std::string PangoFontName(const FontStyle &font);
inline constexpr std::string_view kCourierNew = "Courier New";
inline constexpr std::string_view kCourierNewLike = "Liberation Mono";
inline constexpr std::string_view kVerdana = "Verdana";
inline constexpr std::string_view kVerdanaLike = "DejaVu Sans";
inline constexpr std::string_view kSans = "Sans";

// Left, top, width and height in pixels inside the window or group box.
struct Place {
  int left, top, width, height;
};

// A picture as drawn for its design size, and drawn again at double size for
// denser screens.
struct Picture {
  const EmbeddedFile &design;
  const EmbeddedFile &doubled;
};

enum class ControlKind {
  ComboBox,     // editable, with a drop-down item list
  Edit,         // single line
  GroupBox,     // captioned frame holding other controls; radio buttons in it form one group
  RadioButton,
  CheckBox,
  Button,
  UpDown,       // up and down arrows stepping the number in an edit
  ListBox,      // single selection
  Label,
  Image,
  Memo,         // read-only, multi-line, wrapped, vertical scroll bar
};

enum ControlOption : unsigned {
  kChecked = 1,   // a check box or radio button checked at start
  kTextLeft = 2,  // the caption left of the check mark
};

struct ControlRow {
  ControlKind kind;
  std::string_view name;
  std::string_view parent;  // a group box, or empty for the window
  Place place;
  std::string_view text;  // caption or text at start
  FontStyle font;
  std::string_view hint;  // lines separated by "\n"
  bool showHint;
  std::string_view accessibleName;  // empty where the caption reads well
  unsigned options = 0;
  std::string_view associate = {};    // UpDown: the edit it steps
  int minimum = 0, maximum = 0;       // UpDown: its range
  std::optional<Color> background = {};
  const EmbeddedFile *content = nullptr;  // Memo: the text
  const Picture *picture = nullptr;       // Image: what it shows
};

enum BorderIcon : unsigned {
  kSystemMenu = 1,
  kMinimize = 2,
  kMaximize = 4,
};

struct FormRow {
  std::string_view name;
  std::string_view caption;
  Place place;  // position on the screen and client size at start
  int minWidth, minHeight, maxWidth, maxHeight;
  unsigned borderIcons;
  bool stayOnTop;
  bool visible;
  std::optional<Color> color = {};
  FontStyle font = {};  // the font of controls that have none of their own
  const Picture *icon = nullptr;
  int borderWidth = 0;  // between the window's edge and the area of its controls
};

struct FormDescription {
  FormRow form;
  std::span<const ControlRow> controls;  // in tab order
};
