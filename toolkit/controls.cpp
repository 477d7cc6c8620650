#include "controls.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "form_look.h"
#include "handler_error.h"
#include "pictures.h"
#include "screen_scale.h"
#include "shown_text.h"
#include "spoken_cell.h"

namespace {

std::string Copy(std::string_view text) { return std::string(text); }

std::string TakeString(gchar *text) {
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void NameAccessible(GtkWidget *widget, std::string_view name) {
  atk_object_set_name(gtk_widget_get_accessible(widget), Copy(name).c_str());
}

// What the accessibility layer describes a widget by until the program sets
// a description: its tooltip.
std::string OwnDescription(GtkWidget *widget) { return TakeString(gtk_widget_get_tooltip_text(widget)); }

bool IsEnter(guint keyval) { return keyval == GDK_Return || keyval == GDK_KP_Enter || keyval == GDK_ISO_Enter; }

// The keys that press a button press a list's line too.
bool IsClickKey(guint keyval) { return keyval == GDK_space || keyval == GDK_KP_Space || IsEnter(keyval); }

unsigned KeyCode(guint keyval) {
  if (IsEnter(keyval)) return kKeyEnter;
  if (keyval == GDK_Escape) return kKeyEscape;
  return keyval;
}

unsigned ShiftOf(guint state) {
  return ((state & GDK_SHIFT_MASK) ? kShift : 0u) | ((state & GDK_CONTROL_MASK) ? kCtrl : 0u) |
         ((state & GDK_MOD1_MASK) ? kAlt : 0u);
}

Color FromGdk(const GdkColor &gdk) {
  return {static_cast<std::uint8_t>(gdk.red >> 8), static_cast<std::uint8_t>(gdk.green >> 8),
          static_cast<std::uint8_t>(gdk.blue >> 8)};
}

GtkWidget *NewToggle(const ControlRow &row, GtkWidget *button) {
  if (!row.text.empty()) gtk_button_set_label(GTK_BUTTON(button), Copy(row.text).c_str());
  if (row.options & kTextLeft) gtk_widget_set_direction(button, GTK_TEXT_DIR_RTL);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), (row.options & kChecked) != 0);
  return button;
}

GtkWidget *NewRadio(TRadioButton *groupMate) {
  if (!groupMate) return gtk_radio_button_new(nullptr);
  return gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(groupMate->Widget()));
}

GtkWidget *NewFramedGroup(const ControlRow &row, GtkWidget *client) {
  GtkWidget *frame = gtk_frame_new(Copy(row.text).c_str());
  gtk_container_add(GTK_CONTAINER(frame), client);
  // The event box catches clicks on the group outside its buttons.
  GtkWidget *box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), frame);
  return box;
}

GtkWidget *NewArrowButton(GtkArrowType direction, int width, int height) {
  GtkWidget *button = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(button), gtk_arrow_new(direction, GTK_SHADOW_NONE));
  gtk_widget_set_can_focus(button, FALSE);
  gtk_widget_set_size_request(button, width, height);
  return button;
}

GtkWidget *NewScrolled(GtkWidget *child) {
  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), child);
  return scrolled;
}

// The first number written in a text, e.g. 17 in 17" or in "17&".
bool LeadingNumber(const std::string &text, int &number) {
  std::size_t start = text.find_first_of("0123456789");
  if (start == std::string::npos) return false;
  if (start > 0 && text[start - 1] == '-') --start;
  // Any number beyond a step's range will do: the caller clamps it.
  number = static_cast<int>(std::clamp(std::strtol(text.c_str() + start, nullptr, 10), -1000000L, 1000000L));
  return true;
}

}  // namespace

// ---- TControl ----

TControl::TControl(const ControlRow &row, GtkWidget *outer, GtkWidget *inner)
    : row_(row), outer_(outer), inner_(inner ? inner : outer), width_(row.place.width) {
  gtk_widget_set_name(outer_, Copy(row.name).c_str());
  gtk_widget_set_size_request(outer_, row.place.width, row.place.height);
  ShowDesignHint();
  if (!row.accessibleName.empty()) NameAccessible(inner_, row.accessibleName);
  ConnectSignal(inner_, "grab-focus", G_CALLBACK(&TControl::ForgetAnnouncement));
}

void TControl::ShowDesignHint() {
  gtk_widget_set_tooltip_text(outer_, row_.showHint && !row_.hint.empty() ? Copy(row_.hint).c_str() : nullptr);
}

void TControl::SetWidth(int width) {
  width_ = width;
  gtk_widget_set_size_request(outer_, width, Height());
}

bool TControl::TakesFocus() const {
  switch (row_.kind) {
    case ControlKind::GroupBox:
    case ControlKind::UpDown:
    case ControlKind::Label:
    case ControlKind::Image:
      return false;
    default:
      return true;
  }
}

void TControl::SetAccessibleName(std::string_view name) { NameAccessible(inner_, ShownText(name)); }

// A change from no description at all is not told: the control gets its own
// one first.
void TControl::SetAccessibleDescription(std::string_view text) {
  AtkObject *accessible = gtk_widget_get_accessible(inner_);
  if (!accessible->description) atk_object_set_description(accessible, OwnDescription(inner_).c_str());
  atk_object_set_description(accessible, ShownText(text).c_str());
  announcing_ = false;
}

void TControl::Announce(std::string_view text) {
  SetAccessibleDescription(text);
  announcing_ = true;
}

// As the focus comes, before the control has it: a screen reader, still with
// the control the focus leaves, does not speak this control's change.
void TControl::ForgetAnnouncement(GtkWidget *widget, TControl *self) {
  if (!self->announcing_ || gtk_widget_has_focus(widget)) return;
  self->announcing_ = false;
  atk_object_set_description(gtk_widget_get_accessible(widget), OwnDescription(widget).c_str());
}

void TControl::SetEvent(ControlEvent event, NotifyEvent handler) {
  switch (event) {
    case ControlEvent::Click: onClick_ = std::move(handler); break;
    case ControlEvent::DblClick: onDblClick_ = std::move(handler); break;
    case ControlEvent::Change: onChange_ = std::move(handler); break;
    default: throw std::logic_error("key events take a key handler");
  }
  ConnectOnce(event);
}

void TControl::SetKeyPress(KeyPressEvent handler) {
  onKeyPress_ = std::move(handler);
  ConnectOnce(ControlEvent::KeyPress);
}

void TControl::SetKeyDown(KeyDownEvent handler) {
  onKeyDown_ = std::move(handler);
  ConnectOnce(ControlEvent::KeyDown);
}

// A handler set again replaces the first one; the signal stays connected once.
void TControl::ConnectOnce(ControlEvent event) {
  unsigned bit = 1u << static_cast<unsigned>(event);
  if (connected_ & bit) return;
  ConnectEvent(event);
  connected_ |= bit;
}

void TControl::ConnectEvent(ControlEvent) {
  throw std::logic_error(Copy(Name()) + " has no such event");
}

void TControl::ConnectSignal(GtkWidget *widget, const char *signal, GCallback callback) {
  g_signal_connect(widget, signal, callback, this);
}

// Key down and key press share one signal.
void TControl::ConnectKeys(GtkWidget *widget) {
  unsigned keys = 1u << static_cast<unsigned>(ControlEvent::KeyPress) | 1u << static_cast<unsigned>(ControlEvent::KeyDown);
  if (connected_ & keys) return;
  ConnectSignal(widget, "key-press-event", G_CALLBACK(&TControl::OnKey));
}

void TControl::Fire(ControlEvent event) {
  const NotifyEvent &handler = event == ControlEvent::Click      ? onClick_
                               : event == ControlEvent::DblClick ? onDblClick_
                                                                 : onChange_;
  if (handler) RunHandler([&] { handler(*this); });
}

void TControl::FireClick(GtkWidget *, TControl *self) { self->Fire(ControlEvent::Click); }

void TControl::FireChange(GtkWidget *, TControl *self) { self->Fire(ControlEvent::Change); }

gboolean TControl::FireButtonRelease(GtkWidget *, GdkEventButton *event, TControl *self) {
  if (event->button == 1) self->Fire(ControlEvent::Click);
  return FALSE;
}

// Key down sees every key first; key press then sees the typed character.
gboolean TControl::OnKey(GtkWidget *, GdkEventKey *event, TControl *self) {
  if (self->onKeyDown_) {
    unsigned key = KeyCode(event->keyval);
    RunHandler([&] { self->onKeyDown_(*self, key, ShiftOf(event->state)); });
    if (key == 0) return TRUE;
  }
  if (self->onKeyPress_) {
    char32_t key = IsEnter(event->keyval) ? kCharEnter : gdk_keyval_to_unicode(event->keyval);
    if (key == 0) return FALSE;
    RunHandler([&] { self->onKeyPress_(*self, key); });
    if (key == 0) return TRUE;
  }
  return FALSE;
}

// ---- TEdit ----

namespace {
// A text given before the accessibility layer knows the edit is no change it
// tells: a screen reader would read it as typed into the edit that gets the
// focus.
GtkWidget *WithText(GtkWidget *entry, std::string_view text) {
  gtk_entry_set_text(GTK_ENTRY(entry), ShownText(text).c_str());
  return entry;
}
}  // namespace

TEdit::TEdit(const ControlRow &row) : TControl(row, WithText(gtk_entry_new(), row.text)) {}

std::string TEdit::Text() const { return gtk_entry_get_text(GTK_ENTRY(Widget())); }

void TEdit::SetText(std::string_view text) {
  gtk_entry_set_text(GTK_ENTRY(Widget()), ShownText(text).c_str());
  if (std::exchange(textAsHint_, false)) ShowDesignHint();
}

void TEdit::SetTextWithHint(std::string_view text) {
  SetText(text);
  gtk_widget_set_tooltip_text(Widget(), ShownText(text).c_str());
  textAsHint_ = true;
}

Color TEdit::FontColor() const { return FromGdk(gtk_widget_get_style(Widget())->text[GTK_STATE_NORMAL]); }

void TEdit::SetFontColor(Color color) {
  GdkColor gdk = ToGdk(color);
  gtk_widget_modify_text(Widget(), GTK_STATE_NORMAL, &gdk);
}

void TEdit::ConnectEvent(ControlEvent event) {
  if (event == ControlEvent::Change)
    ConnectSignal(Widget(), "changed", G_CALLBACK(&TControl::FireChange));
  else if (event == ControlEvent::KeyPress || event == ControlEvent::KeyDown)
    ConnectKeys(Widget());
  else
    TControl::ConnectEvent(event);
}

// ---- TComboBox ----

namespace {
// F4 opens the list as Alt+Down does, as it does on other desktops.
gboolean OpenListOnF4(GtkWidget *, GdkEventKey *event, GtkComboBox *combo) {
  if (event->keyval != GDK_F4 || (event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK))) return FALSE;
  gtk_combo_box_popup(combo);
  return TRUE;
}

GtkWidget *NewEntryCombo(GtkListStore *store, std::string_view text) {
  GtkWidget *combo = gtk_combo_box_new_with_model_and_entry(GTK_TREE_MODEL(store));
  gtk_combo_box_set_entry_text_column(GTK_COMBO_BOX(combo), ItemList::kShownColumn);
  g_object_unref(store);
  WithText(gtk_bin_get_child(GTK_BIN(combo)), text);
  return combo;
}
}  // namespace

TComboBox::TComboBox(const ControlRow &row, double scale)
    : TComboBox(row, NewEntryCombo(ItemList::NewStore(), row.text), scale) {}

TComboBox::TComboBox(const ControlRow &row, GtkWidget *combo, double scale)
    : TControl(row, combo, gtk_bin_get_child(GTK_BIN(combo))),
      items_(std::make_unique<ItemList>(GTK_LIST_STORE(gtk_combo_box_get_model(GTK_COMBO_BOX(combo))))) {
  if (!row.accessibleName.empty()) NameAccessible(combo, row.accessibleName);
  // The button that opens the list is no stop of its own for Tab: it would
  // speak as the entry line and take no typing. The keys open the list.
  GList *entryOnly = g_list_append(nullptr, Entry());
  gtk_container_set_focus_chain(GTK_CONTAINER(combo), entryOnly);
  g_list_free(entryOnly);
  g_signal_connect(Entry(), "key-press-event", G_CALLBACK(&OpenListOnF4), combo);
  // The drop-down list opens in a window of its own, beyond the reach of the
  // window's styles: its items get the entry line's font here, and the room
  // around them at the scale.
  GList *cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
  for (GList *cell = cells; cell; cell = cell->next) {
    auto *renderer = GTK_CELL_RENDERER(cell->data);
    if (!row.font.family.empty()) g_object_set(renderer, "font", PangoFontName(row.font).c_str(), nullptr);
    gint xpad = 0, ypad = 0;
    gtk_cell_renderer_get_padding(renderer, &xpad, &ypad);
    gtk_cell_renderer_set_padding(renderer, ToScreenPixels(xpad, scale), ToScreenPixels(ypad, scale));
  }
  g_list_free(cells);
}

std::string TComboBox::Text() const { return gtk_entry_get_text(GTK_ENTRY(Entry())); }

void TComboBox::SetText(std::string_view text) { gtk_entry_set_text(GTK_ENTRY(Entry()), ShownText(text).c_str()); }

void TComboBox::ConnectEvent(ControlEvent event) {
  if (event == ControlEvent::Change)
    ConnectSignal(Entry(), "changed", G_CALLBACK(&TControl::FireChange));
  else if (event == ControlEvent::KeyPress || event == ControlEvent::KeyDown)
    ConnectKeys(Entry());
  else
    TControl::ConnectEvent(event);
}

// ---- TListBox ----

namespace {
GtkWidget *NewTextList(GtkListStore *store) {
  GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", NewSpokenTextCell(), "drawn-text",
                                              ItemList::kShownColumn, "text", ItemList::kSpokenColumn, nullptr);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), GTK_SELECTION_SINGLE);
  // Typing would select the first line that begins with the typed text, in
  // a search box of its own, unseen by the click event.
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(view), FALSE);
  return view;
}
}  // namespace

TListBox::TListBox(const ControlRow &row) : TListBox(row, NewTextList(ItemList::NewStore())) {}

TListBox::TListBox(const ControlRow &row, GtkWidget *view)
    : TControl(row, NewScrolled(view), view),
      items_(std::make_unique<ItemList>(GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(view))))) {}

TListBox::~TListBox() {
  if (keyClick_) g_source_remove(keyClick_);
}

int TListBox::ItemIndex() const {
  GtkTreeModel *model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(Inner())), &model, &iter)) return -1;
  GtkTreePath *path = gtk_tree_model_get_path(model, &iter);
  int index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return index;
}

// The cursor goes with the selection, so that the next arrow key moves on
// from the selected line, even after the lines were replaced. A list without
// the focus has its cursor put on the selected line when the focus comes:
// moved before, it would have a screen reader speak the list as if the
// focus had gone there.
void TListBox::SetItemIndex(int index) {
  GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(Inner()));
  if (index < 0 || index >= Items().ShownCount()) {
    gtk_tree_selection_unselect_all(selection);
    return;
  }
  GtkTreePath *path = gtk_tree_path_new_from_indices(index, -1);
  if (gtk_widget_is_focus(Inner()))
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(Inner()), path, nullptr, FALSE);
  else
    gtk_tree_selection_select_path(selection, path);
  gtk_tree_path_free(path);
}

void TListBox::ConnectEvent(ControlEvent event) {
  if (event == ControlEvent::Click) {
    ConnectSignal(Inner(), "button-release-event", G_CALLBACK(&TListBox::ReleaseAfterPress));
    ConnectSignal(Inner(), "key-press-event", G_CALLBACK(&TListBox::BeforeKey));
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(Inner())), "changed",
                     G_CALLBACK(&TListBox::SelectionChanged), this);
  } else if (event == ControlEvent::DblClick)
    ConnectSignal(Inner(), "button-press-event", G_CALLBACK(&TListBox::FireButtonPress));
  else
    TControl::ConnectEvent(event);
}

// A double click is a click followed by a double click: the release that
// ends it is no further click.
gboolean TListBox::FireButtonPress(GtkWidget *, GdkEventButton *event, TListBox *self) {
  if (event->button != 1) return FALSE;
  self->inDoubleClick_ = event->type == GDK_2BUTTON_PRESS;
  if (self->inDoubleClick_) self->Fire(ControlEvent::DblClick);
  return FALSE;
}

gboolean TListBox::ReleaseAfterPress(GtkWidget *, GdkEventButton *event, TListBox *self) {
  if (event->button != 1) return FALSE;
  if (self->inDoubleClick_) {
    self->inDoubleClick_ = false;
    return FALSE;
  }
  self->Fire(ControlEvent::Click);
  return FALSE;
}

// Lines inserted or deleted by the program move the selection without a
// word; a key's move is measured from where the selection really was. Space
// and Enter select the line under the cursor, if there is one, and click:
// with them the keyboard reaches a list that is still empty.
gboolean TListBox::BeforeKey(GtkWidget *, GdkEventKey *event, TListBox *self) {
  self->indexBeforeKey_ = self->ItemIndex();
  self->keyIsClick_ = IsClickKey(event->keyval);
  if (self->keyIsClick_ && !self->keyClick_)
    self->keyClick_ = g_idle_add_full(G_PRIORITY_HIGH, &TListBox::FireKeyClick, self, nullptr);
  return FALSE;
}

// The list is still at work on the key when it tells of the change: the
// click handler, which may replace the lines, runs once the key is done and
// before any other event.
void TListBox::SelectionChanged(GtkTreeSelection *, TListBox *self) {
  if (self->keyClick_ || !self->KeyPressedInList()) return;
  self->keyClick_ = g_idle_add_full(G_PRIORITY_HIGH, &TListBox::FireKeyClick, self, nullptr);
}

// The toolkit may tell of a change that is none.
gboolean TListBox::FireKeyClick(gpointer data) {
  auto *self = static_cast<TListBox *>(data);
  self->keyClick_ = 0;
  if (self->keyIsClick_ || self->ItemIndex() != self->indexBeforeKey_) self->Fire(ControlEvent::Click);
  self->keyIsClick_ = false;
  return G_SOURCE_REMOVE;
}

// A key moves the selection only in the list that has the keyboard; a key in
// another control whose handler rebuilds the list is no selection by keyboard.
bool TListBox::KeyPressedInList() const {
  GdkEvent *event = gtk_get_current_event();
  bool key = event && event->type == GDK_KEY_PRESS;
  if (event) gdk_event_free(event);
  return key && gtk_widget_is_focus(Inner());
}

// ---- check boxes and radio buttons ----

TToggleControl::TToggleControl(const ControlRow &row, GtkWidget *button) : TControl(row, NewToggle(row, button)) {}

bool TToggleControl::Checked() const { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Widget())); }

void TToggleControl::SetChecked(bool checked) { gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Widget()), checked); }

std::string TToggleControl::Caption() const {
  const gchar *label = gtk_button_get_label(GTK_BUTTON(Widget()));
  return label ? label : "";
}

void TToggleControl::ConnectEvent(ControlEvent event) {
  if (event == ControlEvent::Click)
    ConnectSignal(Widget(), "clicked", G_CALLBACK(&TControl::FireClick));
  else if (event == ControlEvent::Change)
    ConnectSignal(Widget(), "toggled", G_CALLBACK(&TControl::FireChange));
  else
    TControl::ConnectEvent(event);
}

TCheckBox::TCheckBox(const ControlRow &row) : TToggleControl(row, gtk_check_button_new()) {}

TRadioButton::TRadioButton(const ControlRow &row, TRadioButton *groupMate)
    : TToggleControl(row, NewRadio(groupMate)) {}

// ---- TButton ----

TButton::TButton(const ControlRow &row) : TControl(row, gtk_button_new_with_label(Copy(row.text).c_str())) {}

std::string TButton::Caption() const { return gtk_button_get_label(GTK_BUTTON(Widget())); }

void TButton::SetCaption(std::string_view caption) {
  gtk_button_set_label(GTK_BUTTON(Widget()), ShownText(caption).c_str());
}

void TButton::ConnectEvent(ControlEvent event) {
  if (event == ControlEvent::Click)
    ConnectSignal(Widget(), "clicked", G_CALLBACK(&TControl::FireClick));
  else
    TControl::ConnectEvent(event);
}

// ---- TGroupBox ----

TGroupBox::TGroupBox(const ControlRow &row) : TGroupBox(row, gtk_fixed_new()) {}

TGroupBox::TGroupBox(const ControlRow &row, GtkWidget *client)
    : TControl(row, NewFramedGroup(row, client)), client_(client) {}

std::string TGroupBox::Caption() const { return gtk_frame_get_label(GTK_FRAME(gtk_bin_get_child(GTK_BIN(Widget())))); }

void TGroupBox::ConnectEvent(ControlEvent event) {
  if (event == ControlEvent::Click)
    ConnectSignal(Widget(), "button-release-event", G_CALLBACK(&TControl::FireButtonRelease));
  else
    TControl::ConnectEvent(event);
}

// ---- TUpDown ----

TUpDown::TUpDown(const ControlRow &row, TEdit &associate) : TControl(row, gtk_vbox_new(TRUE, 0)), associate_(associate) {
  int half = row.place.height / 2;
  GtkWidget *up = NewArrowButton(GTK_ARROW_UP, row.place.width, half);
  GtkWidget *down = NewArrowButton(GTK_ARROW_DOWN, row.place.width, row.place.height - half);
  gtk_box_pack_start(GTK_BOX(Widget()), up, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Widget()), down, TRUE, TRUE, 0);
  std::string name(associate.Row().accessibleName.empty() ? associate.Name() : associate.Row().accessibleName);
  NameAccessible(up, name + " up");
  NameAccessible(down, name + " down");
  g_signal_connect(up, "clicked", G_CALLBACK(&TUpDown::Up), this);
  g_signal_connect(down, "clicked", G_CALLBACK(&TUpDown::Down), this);
  g_signal_connect(associate.Widget(), "key-press-event", G_CALLBACK(&TUpDown::ArrowKey), this);
}

// A screen reader tells no change of the edit's text that no key it knows
// made: the step is announced.
void TUpDown::Step(int step) {
  int number = Row().minimum;
  if (LeadingNumber(associate_.Text(), number)) number += step;
  std::string text = std::to_string(std::clamp(number, Row().minimum, Row().maximum));
  GtkEditable *edit = GTK_EDITABLE(associate_.Widget());
  int caret = gtk_editable_get_position(edit);
  associate_.SetText(text);
  // Where the caret moved, as it does from the end of the text that the
  // focus selected, the arrow key has the screen reader read the line.
  if (gtk_editable_get_position(edit) == caret) associate_.Announce(text);
}

void TUpDown::Up(GtkWidget *, TUpDown *self) { self->Step(1); }

void TUpDown::Down(GtkWidget *, TUpDown *self) { self->Step(-1); }

gboolean TUpDown::ArrowKey(GtkWidget *, GdkEventKey *event, TUpDown *self) {
  if (event->keyval == GDK_Up || event->keyval == GDK_KP_Up) {
    self->Step(1);
    return TRUE;
  }
  if (event->keyval == GDK_Down || event->keyval == GDK_KP_Down) {
    self->Step(-1);
    return TRUE;
  }
  return FALSE;
}

// ---- TLabel, TImage, TMemo ----

namespace {
GtkWidget *NewLabel(const ControlRow &row) {
  GtkWidget *label = gtk_label_new(Copy(row.text).c_str());
  gtk_misc_set_alignment(GTK_MISC(label), 0, 0);
  return label;
}

GtkWidget *NewImage() {
  GtkWidget *image = gtk_image_new();
  gtk_misc_set_alignment(GTK_MISC(image), 0, 0);
  return image;
}

// Between the memo's left edge and its text, in pixels of the design.
constexpr int kMemoMargin = 2;

GtkWidget *NewTextView(const ControlRow &row, double scale) {
  GtkWidget *view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), ToScreenPixels(kMemoMargin, scale));
  if (row.content) {
    std::string_view text = row.content->Text();
    GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    gtk_text_buffer_set_text(buffer, text.data(), static_cast<gint>(text.size()));
    // The caret would stay after the text put in: a screen reader reads on
    // from the caret, so it starts at the top.
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_place_cursor(buffer, &start);
  }
  return view;
}
}  // namespace

TLabel::TLabel(const ControlRow &row) : TControl(row, NewLabel(row)) {}

std::string TLabel::Caption() const { return gtk_label_get_text(GTK_LABEL(Widget())); }

TImage::TImage(const ControlRow &row, double scale) : TControl(row, NewImage()), scale_(scale) {
  if (row.picture) g_signal_connect(Widget(), "realize", G_CALLBACK(&TImage::ShowPicture), this);
}

void TImage::ShowPicture(GtkWidget *image, TImage *self) {
  if (gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_EMPTY) return;
  if (GdkPixbuf *picture = PictureAt(*self->Row().picture, self->scale_)) {
    gtk_image_set_from_pixbuf(GTK_IMAGE(image), picture);
    g_object_unref(picture);
  }
}

TMemo::TMemo(const ControlRow &row, double scale) : TMemo(row, NewTextView(row, scale)) {}

TMemo::TMemo(const ControlRow &row, GtkWidget *view) : TControl(row, NewScrolled(view), view) {
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Widget()), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
}

void TMemo::ConnectEvent(ControlEvent event) {
  if (event == ControlEvent::KeyPress || event == ControlEvent::KeyDown)
    ConnectKeys(Inner());
  else
    TControl::ConnectEvent(event);
}

std::string TMemo::Text() const {
  GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(Inner()));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  return TakeString(gtk_text_buffer_get_text(buffer, &start, &end, TRUE));
}
