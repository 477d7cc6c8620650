#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "form_description.h"
#include "item_list.h"

class TObject {
public:
  virtual ~TObject() = default;
};

// The key codes a key-down handler sees for either Enter key and for Escape;
// other keys come with the toolkit's own key value.
inline constexpr unsigned kKeyEnter = 13;
inline constexpr unsigned kKeyEscape = 27;
// The character a key-press handler sees for either Enter key.
inline constexpr char32_t kCharEnter = 13;

enum ShiftFlag : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

using NotifyEvent = std::function<void(TObject &Sender)>;
// Setting Key to 0 consumes the key: the control does nothing more with it.
using KeyPressEvent = std::function<void(TObject &Sender, char32_t &Key)>;
using KeyDownEvent = std::function<void(TObject &Sender, unsigned &Key, unsigned Shift)>;

enum class ControlEvent { Click, DblClick, Change, KeyPress, KeyDown };

// A control built from its row of a form description, in screen pixels. The
// GTK widgets belong to the window; the control owns the connections of its
// events.
class TControl : public TObject {
public:
  TControl(const ControlRow &row, GtkWidget *outer, GtkWidget *inner = nullptr);
  TControl(const TControl &) = delete;
  TControl &operator=(const TControl &) = delete;

  std::string_view Name() const { return row_.name; }
  const ControlRow &Row() const { return row_; }
  // The widget placed in the parent, and the one that takes the keys and
  // carries the accessible name (the same for most kinds).
  GtkWidget *Widget() const { return outer_; }
  GtkWidget *Inner() const { return inner_; }
  int Left() const { return row_.place.left; }
  int Top() const { return row_.place.top; }
  int Width() const { return width_; }
  int Height() const { return row_.place.height; }
  void SetWidth(int width);
  std::string_view Hint() const { return row_.hint; }
  bool ShowHint() const { return row_.showHint; }
  bool TakesFocus() const;
  // What a screen reader calls the control.
  void SetAccessibleName(std::string_view name);
  // What a screen reader says of the control beside its name; it speaks a
  // change of it while the control has the focus, the same text again too.
  void SetAccessibleDescription(std::string_view text);
  // Has a screen reader say `text` now, if the control has the focus: what
  // a key pressed there did where nothing the reader follows changed. The
  // text stays the control's description until the control next takes the
  // focus, which finds its own description (its hint) again.
  void Announce(std::string_view text);

  void SetEvent(ControlEvent event, NotifyEvent handler);
  void SetKeyPress(KeyPressEvent handler);
  void SetKeyDown(KeyDownEvent handler);

protected:
  // The hint of the control's row, shown where the row says so.
  void ShowDesignHint();
  // Connects the GTK signal behind an event of this kind of control; throws
  // std::logic_error for an event the kind does not have.
  virtual void ConnectEvent(ControlEvent event);
  void Fire(ControlEvent event);
  void ConnectKeys(GtkWidget *widget);
  void ConnectSignal(GtkWidget *widget, const char *signal, GCallback callback);

  static void FireClick(GtkWidget *, TControl *self);
  static void FireChange(GtkWidget *, TControl *self);
  static gboolean FireButtonRelease(GtkWidget *, GdkEventButton *event, TControl *self);

private:
  void ConnectOnce(ControlEvent event);
  static gboolean OnKey(GtkWidget *, GdkEventKey *event, TControl *self);
  static void ForgetAnnouncement(GtkWidget *widget, TControl *self);

  const ControlRow &row_;
  GtkWidget *outer_;
  GtkWidget *inner_;
  int width_;
  NotifyEvent onClick_, onDblClick_, onChange_;
  KeyPressEvent onKeyPress_;
  KeyDownEvent onKeyDown_;
  unsigned connected_ = 0;  // a bit per ControlEvent
  bool announcing_ = false;  // the description is an announcement
};

class TEdit : public TControl {
public:
  explicit TEdit(const ControlRow &row);
  std::string Text() const;
  void SetText(std::string_view text);
  // Shows `text`, which the field may be too narrow for, and the same text
  // whole as the control's hint, until the next SetText brings back the
  // design's hint.
  void SetTextWithHint(std::string_view text);
  Color FontColor() const;
  void SetFontColor(Color color);

protected:
  void ConnectEvent(ControlEvent event) override;

private:
  bool textAsHint_ = false;
};

class TComboBox : public TControl {
public:
  TComboBox(const ControlRow &row, double scale);
  std::string Text() const;
  void SetText(std::string_view text);
  ItemList &Items() { return *items_; }
  GtkWidget *Entry() const { return Inner(); }

protected:
  void ConnectEvent(ControlEvent event) override;

private:
  TComboBox(const ControlRow &row, GtkWidget *combo, double scale);

  std::unique_ptr<ItemList> items_;
};

// Its click event fires for a click with the mouse, for Space and Enter as
// for a click on the line under the keyboard's cursor (or on an empty list),
// and for every other change of the selection made with the keyboard; never
// for a selection the program makes.
class TListBox : public TControl {
public:
  explicit TListBox(const ControlRow &row);
  ~TListBox() override;
  ItemList &Items() { return *items_; }
  // The selected line, -1 when none is.
  int ItemIndex() const;
  // Selects the line and puts the keyboard's cursor on it; -1 selects none.
  void SetItemIndex(int index);

protected:
  void ConnectEvent(ControlEvent event) override;

private:
  TListBox(const ControlRow &row, GtkWidget *view);
  static gboolean FireButtonPress(GtkWidget *, GdkEventButton *event, TListBox *self);
  static gboolean ReleaseAfterPress(GtkWidget *, GdkEventButton *event, TListBox *self);
  static gboolean BeforeKey(GtkWidget *, GdkEventKey *event, TListBox *self);
  static void SelectionChanged(GtkTreeSelection *, TListBox *self);
  static gboolean FireKeyClick(gpointer self);
  bool KeyPressedInList() const;

  std::unique_ptr<ItemList> items_;
  bool inDoubleClick_ = false;
  int indexBeforeKey_ = -1;
  bool keyIsClick_ = false;
  guint keyClick_ = 0;  // the click of a key, due once the key is done
};

// Check boxes and radio buttons.
class TToggleControl : public TControl {
public:
  TToggleControl(const ControlRow &row, GtkWidget *button);
  bool Checked() const;
  void SetChecked(bool checked);
  std::string Caption() const;

protected:
  void ConnectEvent(ControlEvent event) override;
};

class TCheckBox : public TToggleControl {
public:
  explicit TCheckBox(const ControlRow &row);
};

class TRadioButton : public TToggleControl {
public:
  // `groupMate` is a radio button of the same group box, or nullptr for the first.
  TRadioButton(const ControlRow &row, TRadioButton *groupMate);
};

class TButton : public TControl {
public:
  explicit TButton(const ControlRow &row);
  std::string Caption() const;
  void SetCaption(std::string_view caption);

protected:
  void ConnectEvent(ControlEvent event) override;
};

class TGroupBox : public TControl {
public:
  explicit TGroupBox(const ControlRow &row);
  std::string Caption() const;
  // The area inside the frame where the group's controls are placed.
  GtkWidget *ClientArea() const { return client_; }

protected:
  void ConnectEvent(ControlEvent event) override;

private:
  TGroupBox(const ControlRow &row, GtkWidget *client);

  GtkWidget *client_;
};

class TUpDown : public TControl {
public:
  TUpDown(const ControlRow &row, TEdit &associate);

private:
  // Steps the number shown in the edit by `step`, kept within the range.
  void Step(int step);
  static void Up(GtkWidget *, TUpDown *self);
  static void Down(GtkWidget *, TUpDown *self);
  static gboolean ArrowKey(GtkWidget *, GdkEventKey *event, TUpDown *self);

  TEdit &associate_;
};

class TLabel : public TControl {
public:
  explicit TLabel(const ControlRow &row);
  std::string Caption() const;
};

// The row's place is in screen pixels already; `scale` sizes what the row
// does not give: the picture, the memo's margin.
// A picture scaled to a size it was not drawn at takes longer to make than
// the rest of the window: it is made when the control is first realized,
// which for a picture beyond the window's first size is after the window's
// first drawing.
class TImage : public TControl {
public:
  TImage(const ControlRow &row, double scale);

private:
  static void ShowPicture(GtkWidget *image, TImage *self);
  double scale_;
};

class TMemo : public TControl {
public:
  TMemo(const ControlRow &row, double scale);
  std::string Text() const;

protected:
  void ConnectEvent(ControlEvent event) override;

private:
  TMemo(const ControlRow &row, GtkWidget *view);
};
