#include "forms.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "file_names.h"
#include "font_fitting.h"
#include "form_look.h"
#include "handler_error.h"
#include "pictures.h"
#include "scaled_lines.h"
#include "screen_scale.h"

// After our own headers: Xlib defines None.
#include <gdk/gdkx.h>

TApplication Application;

namespace {

std::string Copy(std::string_view text) { return std::string(text); }

std::string Hex(Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
  return text;
}

// A form's rows in screen pixels: every place, size, size limit and pixel
// font size of a design passes through here.
Place ScaledPlace(const Place &place, double scale) {
  return {ToScreenPixels(place.left, scale), ToScreenPixels(place.top, scale), ToScreenPixels(place.width, scale),
          ToScreenPixels(place.height, scale)};
}

FontStyle ScaledFont(FontStyle font, double scale) {
  font.pixels = ProgramFittedFonts().Pixels(font, scale);
  return font;
}

ControlRow ScaledRow(ControlRow row, double scale) {
  row.place = ScaledPlace(row.place, scale);
  row.font = ScaledFont(row.font, scale);
  return row;
}

FormRow ScaledForm(FormRow form, double scale) {
  form.place = ScaledPlace(form.place, scale);
  form.minWidth = ToScreenPixels(form.minWidth, scale);
  form.minHeight = ToScreenPixels(form.minHeight, scale);
  form.maxWidth = ToScreenPixels(form.maxWidth, scale);
  form.maxHeight = ToScreenPixels(form.maxHeight, scale);
  form.font = ScaledFont(form.font, scale);
  form.borderWidth = ToScreenPixels(form.borderWidth, scale);
  return form;
}

// The client area of the window at its largest.
Place LargestClientArea(const FormRow &form) {
  return {0, 0, form.maxWidth - 2 * form.borderWidth, form.maxHeight - 2 * form.borderWidth};
}

Place Intersection(const Place &a, const Place &b) {
  int left = std::max(a.left, b.left), top = std::max(a.top, b.top);
  int right = std::min(a.left + a.width, b.left + b.width), bottom = std::min(a.top + a.height, b.top + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// A memo's scroll bar runs along its edge: the part of a memo that reaches
// beyond the window's edge is left out, so the scroll bar shows whole.
ControlRow KeptInView(ControlRow row, const Place &client) {
  if (row.kind == ControlKind::Memo && row.parent.empty()) row.place = Intersection(row.place, client);
  return row;
}

std::vector<ControlRow> ScaledRows(std::span<const ControlRow> rows, const FormRow &form, double scale) {
  std::vector<ControlRow> scaled;
  scaled.reserve(rows.size());
  for (const ControlRow &row : rows) scaled.push_back(KeptInView(ScaledRow(row, scale), LargestClientArea(form)));
  return scaled;
}

std::string ControlStyle(std::string_view form, const ControlRow &row) {
  std::string style = Copy(form) + "." + Copy(row.name);
  std::string body;
  if (!row.font.family.empty()) {
    std::string color = Hex(row.font.color);
    body += "  font_name = \"" + PangoFontName(row.font) + "\"\n";
    body += "  fg[NORMAL] = \"" + color + "\"\n  text[NORMAL] = \"" + color + "\"\n";
  }
  if (row.background) body += "  base[NORMAL] = \"" + Hex(*row.background) + "\"\n";
  if (body.empty()) return {};
  return "style \"" + style + "\" {\n" + body + "}\nwidget \"" + Copy(form) + ".*." + Copy(row.name) +
         "*\" style : highest \"" + style + "\"\n";
}

// One look for every form, and each form's colour and font above it.
constexpr std::string_view kFormLook = "form look";

std::string FormLook(double scale) { return "style \"" + Copy(kFormLook) + "\" {\n" + FormLookStyle(scale) + "}\n"; }

std::string FormStyles(const FormDescription &description, double scale) {
  const FormRow form = ScaledForm(description.form, scale);
  const std::string name = Copy(form.name);
  std::string body;
  if (form.color) body += "  bg[NORMAL] = \"" + Hex(*form.color) + "\"\n";
  if (!form.font.family.empty()) body += "  font_name = \"" + PangoFontName(form.font) + "\"\n";
  std::string styles = "widget \"" + name + "*\" style : highest \"" + Copy(kFormLook) + "\"\n";
  styles += "style \"" + name + "\" {\n" + body + "}\nwidget \"" + name + "*\" style : highest \"" + name + "\"\n";
  for (const ControlRow &row : description.controls) styles += ControlStyle(form.name, ScaledRow(row, scale));
  return styles;
}

// The program's own setting, above the desktop's and the theme's.
void SetFontResolution(double scale) {
  gtk_settings_set_long_property(gtk_settings_get_default(), "gtk-xft-dpi", std::lround(FontResolution(scale) * 1024),
                                 "zorbel3");
}

// A 32-bit property of a window (empty when it has none): on the root, what
// the window manager says of the screen; on a window, of its frame.
std::vector<long> Cardinals(GdkWindow *window, const char *name) {
  GdkAtom type;
  gint format = 0, bytes = 0;
  guchar *data = nullptr;
  std::vector<long> values;
  if (gdk_property_get(window, gdk_atom_intern(name, FALSE), gdk_atom_intern("CARDINAL", FALSE), 0, G_MAXLONG, FALSE,
                       &type, &format, &bytes, &data) &&
      format == 32) {
    const long *longs = reinterpret_cast<const long *>(data);
    values.assign(longs, longs + bytes / static_cast<gint>(sizeof(long)));
  }
  g_free(data);
  return values;
}

// The part of a monitor that windows may take: the monitor less the panels
// the window manager keeps free on the current desktop (_NET_WORKAREA);
// the whole monitor when no window manager says.
GdkRectangle WorkArea(GdkScreen *screen, int monitor) {
  GdkRectangle area;
  gdk_screen_get_monitor_geometry(screen, monitor, &area);
  GdkWindow *root = gdk_screen_get_root_window(screen);
  std::vector<long> desktops = Cardinals(root, "_NET_WORKAREA"), current = Cardinals(root, "_NET_CURRENT_DESKTOP");
  std::size_t at = current.empty() ? 0 : 4 * static_cast<std::size_t>(current[0]);
  if (desktops.size() >= at + 4) {
    GdkRectangle free{static_cast<int>(desktops[at]), static_cast<int>(desktops[at + 1]),
                      static_cast<int>(desktops[at + 2]), static_cast<int>(desktops[at + 3])};
    if (!gdk_rectangle_intersect(&area, &free, &area)) gdk_screen_get_monitor_geometry(screen, monitor, &area);
  }
  return area;
}

bool Resizable(const FormRow &form) { return form.minWidth != form.maxWidth || form.minHeight != form.maxHeight; }

GdkWMFunction WindowFunctions(const FormRow &form) {
  unsigned functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
  if (Resizable(form)) functions |= GDK_FUNC_RESIZE;
  if (form.borderIcons & kMinimize) functions |= GDK_FUNC_MINIMIZE;
  if (form.borderIcons & kMaximize) functions |= GDK_FUNC_MAXIMIZE;
  return static_cast<GdkWMFunction>(functions);
}

GdkWMDecoration WindowDecorations(const FormRow &form) {
  unsigned decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
  if (Resizable(form)) decorations |= GDK_DECOR_RESIZEH;
  if (form.borderIcons & kSystemMenu) decorations |= GDK_DECOR_MENU;
  if (form.borderIcons & kMinimize) decorations |= GDK_DECOR_MINIMIZE;
  if (form.borderIcons & kMaximize) decorations |= GDK_DECOR_MAXIMIZE;
  return static_cast<GdkWMDecoration>(decorations);
}

XErrorHandler toolkitErrorHandler = nullptr;

// A request on a window of the main form that another program destroyed may
// fail before the news of the destruction arrives; the toolkit would end the
// program on the error, without saving. The window is gone either way.
int OnXError(Display *display, XErrorEvent *error) {
  const TForm *main = Application.MainForm();
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  GdkWindow *window = gone ? gdk_x11_window_lookup_for_display(gdk_display_get_default(), error->resourceid)
                          : nullptr;
  if (window && main && gdk_window_get_toplevel(window) == gtk_widget_get_window(main->Window()))
    Application.MainFormDestroyed();
  return toolkitErrorHandler(display, error);
}

}  // namespace

std::string PangoFontName(const FontStyle &font) {
  std::string name = Copy(font.family);
  if (!font.fallback.empty()) name += "," + Copy(font.fallback);
  if (font.bold) name += " Bold";
  return name + " " + std::to_string(font.pixels) + "px";
}

// ---- TForm ----

TForm::TForm(const FormDescription &description)
    : description_(description),
      scale_(Application.Scale()),
      form_(ScaledForm(description.form, scale_)),
      rows_(ScaledRows(description.controls, form_, scale_)),
      width_(form_.place.width),
      height_(form_.place.height) {
  BuildWindow();
  BuildControls();
  SetFocusChains();
}

TForm::~TForm() {
  if (completing_) g_source_remove(completing_);
  for (TControl *control : offScreen_) {
    gtk_widget_destroy(control->Widget());
    g_object_unref(control->Widget());
  }
  gtk_widget_destroy(window_);
}

int TForm::ScreenPixels(int designPixels) const { return ToScreenPixels(designPixels, scale_); }

void TForm::BuildWindow() {
  const FormRow &form = form_;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window_, Copy(form.name).c_str());
  gtk_window_set_title(GTK_WINDOW(window_), Copy(form.caption).c_str());
  gtk_window_move(GTK_WINDOW(window_), form.place.left, form.place.top);
  gtk_window_set_default_size(GTK_WINDOW(window_), form.place.width, form.place.height);
  FitLimitsToScreen();
  gtk_window_set_keep_above(GTK_WINDOW(window_), form.stayOnTop);
  if (!(form.borderIcons & (kMinimize | kMaximize)))
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);

  // The layout clips what lies beyond the window's edge and asks for no size
  // of its own, so the window can be narrower than its controls reach.
  layout_ = gtk_layout_new(nullptr, nullptr);
  gtk_container_set_border_width(GTK_CONTAINER(window_), static_cast<guint>(form.borderWidth));
  if (!Resizable(form)) {
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_widget_set_size_request(layout_, form.place.width - 2 * form.borderWidth,
                                form.place.height - 2 * form.borderWidth);
  }
  gtk_container_add(GTK_CONTAINER(window_), layout_);

  g_signal_connect(window_, "delete-event", G_CALLBACK(&TForm::OnDelete), this);
  g_signal_connect(window_, "destroy-event", G_CALLBACK(&TForm::OnDestroyedFromOutside), this);
  g_signal_connect_after(window_, "size-allocate", G_CALLBACK(&TForm::OnSizeAllocate), this);
  g_signal_connect(window_, "realize", G_CALLBACK(&TForm::OnRealize), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(&TForm::OnMapped), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(&TForm::OnConfigure), this);
}

// The design's size limits, within the work area of the monitor the window
// is on, less the window manager's frame: a window as large as its limits
// allow then fits its screen, title buttons and all. Run again when the
// window moves or the window manager frames it.
void TForm::FitLimitsToScreen() {
  GdkScreen *screen = gtk_widget_get_screen(window_);
  GdkWindow *shown = gtk_widget_get_window(window_);
  int monitor = shown ? gdk_screen_get_monitor_at_window(screen, shown)
                      : gdk_screen_get_monitor_at_point(screen, form_.place.left, form_.place.top);
  GdkRectangle area = WorkArea(screen, monitor);
  std::vector<long> frame = shown ? Cardinals(shown, "_NET_FRAME_EXTENTS") : std::vector<long>{};
  int frameWidth = frame.size() == 4 ? static_cast<int>(frame[0] + frame[1]) : 0;
  int frameHeight = frame.size() == 4 ? static_cast<int>(frame[2] + frame[3]) : 0;
  GdkGeometry limits{};
  limits.max_width = std::max(1, std::min(form_.maxWidth, area.width - frameWidth));
  limits.max_height = std::max(1, std::min(form_.maxHeight, area.height - frameHeight));
  limits.min_width = std::min(form_.minWidth, limits.max_width);
  limits.min_height = std::min(form_.minHeight, limits.max_height);
  if (limits.min_width == limits_.min_width && limits.min_height == limits_.min_height &&
      limits.max_width == limits_.max_width && limits.max_height == limits_.max_height)
    return;
  limits_ = limits;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &limits_,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

// Controls beyond the window's first client area are built with the others,
// so the handlers find them, but go into the window after its first drawing.
void TForm::BuildControls() {
  const Place &client = form_.place;
  for (const ControlRow &row : rows_) {
    std::unique_ptr<TControl> control = NewControl(row);
    if (!row.parent.empty() || (row.place.left < client.width && row.place.top < client.height)) {
      PutInWindow(*control);
    } else {
      g_object_ref_sink(control->Widget());
      offScreen_.push_back(control.get());
    }
    controls_.push_back(std::move(control));
  }
  gtk_widget_show_all(layout_);
}

void TForm::PutInWindow(TControl &control) const {
  const ControlRow &row = control.Row();
  GtkWidget *area = ClientAreaOf(row.parent);
  if (GTK_IS_LAYOUT(area))
    gtk_layout_put(GTK_LAYOUT(area), control.Widget(), row.place.left, row.place.top);
  else
    gtk_fixed_put(GTK_FIXED(area), control.Widget(), row.place.left, row.place.top);
}

GtkWidget *TForm::ClientAreaOf(std::string_view parent) const {
  if (parent.empty()) return layout_;
  return Find<TGroupBox>(parent).ClientArea();
}

std::unique_ptr<TControl> TForm::NewControl(const ControlRow &row) const {
  switch (row.kind) {
    case ControlKind::ComboBox: return std::make_unique<TComboBox>(row, scale_);
    case ControlKind::Edit: return std::make_unique<TEdit>(row);
    case ControlKind::GroupBox: return std::make_unique<TGroupBox>(row);
    case ControlKind::CheckBox: return std::make_unique<TCheckBox>(row);
    case ControlKind::Button: return std::make_unique<TButton>(row);
    case ControlKind::UpDown: return std::make_unique<TUpDown>(row, Find<TEdit>(row.associate));
    case ControlKind::ListBox: return std::make_unique<TListBox>(row);
    case ControlKind::Label: return std::make_unique<TLabel>(row);
    case ControlKind::Image: return std::make_unique<TImage>(row, scale_);
    case ControlKind::Memo: return std::make_unique<TMemo>(row, scale_);
    case ControlKind::RadioButton: return std::make_unique<TRadioButton>(row, LastRadioButtonIn(row.parent));
  }
  throw std::logic_error("unknown kind of control " + Copy(row.name));
}

// Radio buttons with the same parent form one group.
TRadioButton *TForm::LastRadioButtonIn(std::string_view parent) const {
  TRadioButton *last = nullptr;
  for (const auto &control : controls_)
    if (control->Row().kind == ControlKind::RadioButton && control->Row().parent == parent)
      last = static_cast<TRadioButton *>(control.get());
  return last;
}

// Tab moves through the controls in the order of their rows.
void TForm::SetFocusChains() {
  std::vector<GtkWidget *> chain;
  auto setChain = [&chain](GtkWidget *area) {
    GList *list = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) list = g_list_prepend(list, *it);
    gtk_container_set_focus_chain(GTK_CONTAINER(area), list);
    g_list_free(list);
    chain.clear();
  };
  for (const auto &control : controls_)
    if (control->Row().parent.empty()) chain.push_back(control->Widget());
  setChain(layout_);
  for (const auto &group : controls_) {
    if (group->Row().kind != ControlKind::GroupBox) continue;
    for (const auto &control : controls_)
      if (control->Row().parent == group->Name()) chain.push_back(control->Widget());
    setChain(static_cast<TGroupBox &>(*group).ClientArea());
  }
}

void TForm::FinishCreation() {
  if (onCreate_) RunHandler([this] { onCreate_(*this); });
  for (const auto &control : controls_) {
    if (control->TakesFocus()) {
      gtk_widget_grab_focus(control->Inner());
      break;
    }
  }
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&TForm::BeforeActivation), this);
  g_signal_connect_after(window_, "focus-in-event", G_CALLBACK(&TForm::AfterActivation), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(&TForm::KeyBeforeFocus), this);
  if (form_.visible) Show();
}

// A screen reader names a window when it hears that the window became the
// active one, before the control that has the focus; told of the control
// first, it takes the window as known. The accessibility layer tells of the
// window as the toolkit is next idle, and of a control at once, and of
// neither before the registry answered it: the window is first active
// without a focused control, which takes the focus after that.
gboolean TForm::BeforeActivation(GtkWidget *, GdkEventFocus *, TForm *self) {
  if (self->activated_) return FALSE;
  self->activated_ = true;
  self->focusWhenActive_ = gtk_window_get_focus(GTK_WINDOW(self->window_));
  gtk_window_set_focus(GTK_WINDOW(self->window_), nullptr);
  return FALSE;
}

gboolean TForm::AfterActivation(GtkWidget *, GdkEventFocus *, TForm *self) {
  if (self->focusWhenActive_ && !self->focusing_)
    self->focusing_ = std::make_unique<AccessibilityRegistryWait>([self] { self->GiveFocusWhenActive(); });
  return FALSE;
}

// A key typed meanwhile goes to the control that was to have the focus.
gboolean TForm::KeyBeforeFocus(GtkWidget *, GdkEventKey *, TForm *self) {
  self->GiveFocusWhenActive();
  return FALSE;
}

// The window's activation may have come before the registry's answer, and
// gone untold: it is told again, which a screen reader takes once.
void TForm::GiveFocusWhenActive() {
  GtkWidget *control = std::exchange(focusWhenActive_, nullptr);
  if (!control || gtk_window_get_focus(GTK_WINDOW(window_))) return;
  atk_object_notify_state_change(gtk_widget_get_accessible(window_), ATK_STATE_ACTIVE, TRUE);
  gtk_widget_grab_focus(control);
}

TControl &TForm::Control(std::string_view name) const {
  for (const auto &control : controls_)
    if (control->Name() == name) return *control;
  throw std::logic_error(Copy(form_.name) + " has no control " + Copy(name));
}

// Brings the window back from whatever the window manager did to it, and
// raises it. GTK remembers, when it hides a window, that the window manager
// had minimised it, and would map it minimised again: deiconifying forgets
// that, and asks the window manager to restore a window still shown, which
// may also lie on another desktop. The requests go to the X server at once,
// not when the event loop next waits, so the window maps while the program
// goes on. The window comes with the time of the click or key that asked for
// it: a window manager that guards against windows stealing the focus gives
// the focus only to a window that the user's latest action asked for. Some
// (metacity, mutter) still map a new window without the focus where a window
// kept above covers it, as the widened main window may: once mapped, it asks
// for the focus again with that time. A window shown at start, asked for by
// no action, is left to the window manager.
void TForm::Show() {
  gtk_window_deiconify(GTK_WINDOW(window_));
  GdkWindow *shown = gtk_widget_get_window(window_);
  if (shown && !(gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN))
    gdk_x11_window_move_to_current_desktop(shown);
  GdkDisplay *display = gtk_widget_get_display(window_);
  guint32 time = gtk_get_current_event_time();
  if (time == GDK_CURRENT_TIME) time = gdk_x11_display_get_user_time(display);
  if (!gtk_widget_get_mapped(window_) && time != GDK_CURRENT_TIME) focusWhenMapped_ = time;
  gtk_window_present_with_time(GTK_WINDOW(window_), time);
  gdk_display_flush(display);
}

void TForm::Hide() { gtk_widget_hide(window_); }

bool TForm::Visible() const { return gtk_widget_get_visible(window_); }

std::string TForm::Caption() const { return gtk_window_get_title(GTK_WINDOW(window_)); }

void TForm::SetWidth(int width) {
  width_ = width;
  gtk_window_resize(GTK_WINDOW(window_), width_, height_);
}

void TForm::SetHeight(int height) {
  height_ = height;
  gtk_window_resize(GTK_WINDOW(window_), width_, height_);
}

void TForm::Close() {
  bool canClose = true;
  if (onCloseQuery_ && !RunHandler([&] { onCloseQuery_(*this, canClose); })) return;
  if (!canClose) return;
  CloseAction action = CloseAction::Hide;
  if (onClose_ && !RunHandler([&] { onClose_(*this, action); })) return;
  if (action != CloseAction::Hide) return;
  Hide();
  if (Application.MainForm() == this) Application.Terminate();
}

gboolean TForm::OnDelete(GtkWidget *, GdkEvent *, TForm *self) {
  self->Close();
  return TRUE;
}

// Seen before the toolkit, which would warn and take the window down under
// the program's feet. A window the program destroys itself has lost this
// watch by the time the server confirms it, so only another program's
// destruction comes here.
GdkFilterReturn TForm::WatchDestruction(GdkXEvent *xevent, GdkEvent *, gpointer data) {
  const auto *event = static_cast<XEvent *>(xevent);
  auto *self = static_cast<TForm *>(data);
  if (event->type == DestroyNotify && Application.MainForm() == self &&
      event->xdestroywindow.window == GDK_WINDOW_XID(gtk_widget_get_window(self->window_)))
    Application.MainFormDestroyed();
  return GDK_FILTER_CONTINUE;
}

// Another program destroyed a window other than the main one. The toolkit
// would destroy the form's widgets under the program's feet; instead the
// window counts as closed, and showing the form again makes it anew. The
// toolkit knows its windows are gone and asks nothing more of them.
gboolean TForm::OnDestroyedFromOutside(GtkWidget *, GdkEvent *, TForm *self) {
  CloseAction action = CloseAction::Hide;
  if (self->onClose_) RunHandler([&] { self->onClose_(*self, action); });
  gtk_widget_hide(self->window_);
  gtk_widget_unrealize(self->window_);
  return TRUE;
}

void TForm::OnSizeAllocate(GtkWidget *, GtkAllocation *allocation, TForm *self) {
  if (allocation->width == self->allocatedWidth_ && allocation->height == self->allocatedHeight_) return;
  self->allocatedWidth_ = self->width_ = allocation->width;
  self->allocatedHeight_ = self->height_ = allocation->height;
  if (self->onResize_) RunHandler([self] { self->onResize_(*self); });
}

// The border icons, and the watch for another program destroying the window,
// matter only once the window exists on the screen, so a window that is never
// shown costs nothing for them.
void TForm::OnRealize(GtkWidget *, TForm *self) {
  const FormRow &form = self->form_;
  GdkWindow *window = gtk_widget_get_window(self->window_);
  gdk_window_set_functions(window, WindowFunctions(form));
  gdk_window_set_decorations(window, WindowDecorations(form));
  gdk_window_add_filter(window, &TForm::WatchDestruction, self);
}

// The window's first picture needs neither its icon nor the controls beyond
// its first size; they follow when the event loop is next idle, after the
// drawing. Rendering the icon for older window managers, measuring those
// controls and loading their fonts would hold the window up by a third.
// Mapped, the window has its frame and its monitor, and a window shown by a
// click asks for the focus.
gboolean TForm::OnMapped(GtkWidget *, GdkEvent *, TForm *self) {
  self->FitLimitsToScreen();
  if (self->focusWhenMapped_) {
    gdk_window_focus(gtk_widget_get_window(self->window_), *self->focusWhenMapped_);
    self->focusWhenMapped_.reset();
  }
  if (!self->completed_ && !self->completing_) self->completing_ = g_idle_add(&TForm::CompleteWindow, self);
  return FALSE;
}

gboolean TForm::OnConfigure(GtkWidget *, GdkEventConfigure *, TForm *self) {
  self->FitLimitsToScreen();
  return FALSE;
}

gboolean TForm::CompleteWindow(gpointer data) {
  auto *self = static_cast<TForm *>(data);
  if (const Picture *picture = self->form_.icon) {
    if (GdkPixbuf *icon = IconAt(*picture, self->scale_)) {
      gtk_window_set_icon(GTK_WINDOW(self->window_), icon);
      g_object_unref(icon);
    }
  }
  for (TControl *control : self->offScreen_) {
    self->PutInWindow(*control);
    gtk_widget_show_all(control->Widget());
    g_object_unref(control->Widget());
  }
  self->offScreen_.clear();
  self->completed_ = true;
  self->completing_ = 0;
  return G_SOURCE_REMOVE;
}

// ---- TApplication ----

void TApplication::Initialize(int &argc, char **&argv, std::initializer_list<const FormDescription *> forms) {
  exeName_ = ExecutablePath(argc > 0 ? argv[0] : "");
  // The font map has fontconfig read its configuration and font caches on a
  // thread of its own. Made first, that runs beside the toolkit's set-up and
  // the building of the windows, which would otherwise wait for it at the
  // first control with a text.
  pango_cairo_font_map_get_default();
  gtk_init(&argc, &argv);
  toolkitErrorHandler = XSetErrorHandler(OnXError);
  ChosenScale chosen = ReadDisplayScale();
  scale_ = chosen.scale;
  if (chosen.asked) SetFontResolution(scale_);
  ApplyFormStyles(forms);
}

void TApplication::SetScale(double scale) {
  scale_ = scale;
  SetFontResolution(scale);
  ParseStyles();
}

void TApplication::ApplyFormStyles(std::initializer_list<const FormDescription *> forms) {
  styledForms_.assign(forms);
  ParseStyles();
}

// Parsed again, the styles of a name replace the earlier ones for the windows
// built afterwards. The theme's lengths are its own at scale 1: they need
// saying only once another scale has changed them. The forms' own look holds
// in their windows above every rule of the theme's, its priority the highest
// and its rules the more particular, by the forms' names.
void TApplication::ParseStyles() {
  DrawBevelsAtTheirThickness();
  DrawThicknessAtScale(scale_);
  std::string styles;
  themeScaled_ = themeScaled_ || scale_ != kSmallestScale;
  if (themeScaled_) styles += ScaledThemeStyle(scale_);
  styles += FormLook(scale_);
  for (const FormDescription *form : styledForms_) styles += FormStyles(*form, scale_);
  gtk_rc_parse_string(styles.c_str());
  ProgramFittedFonts().Keep();
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) gtk_main();
  forms_.clear();
  mainForm_ = nullptr;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}
