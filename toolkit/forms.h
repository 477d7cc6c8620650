#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "accessibility_registry.h"
#include "controls.h"
#include "form_description.h"
#include "screen_scale.h"

// What happens to a window once its close was allowed: None keeps it open,
// Hide (the default) hides it. Closing the main window ends the program.
enum class CloseAction { None, Hide };

// A window built from its form description. A derived form binds its
// controls by name, connects its handlers in one place and then calls
// FinishCreation.
class TForm : public TObject {
public:
  explicit TForm(const FormDescription &description);
  TForm(const TForm &) = delete;
  TForm &operator=(const TForm &) = delete;
  ~TForm() override;

  void Show();
  void Hide();
  bool Visible() const;
  // Asks the window to close, as its close button does.
  void Close();
  std::string Caption() const;
  // The client size in screen pixels; a change takes effect when the window
  // is next laid out.
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width);
  void SetHeight(int height);
  GtkWidget *Window() const { return window_; }
  // As designed; the window and its controls are built from it in screen
  // pixels, at the scale the application had when the form was created.
  const FormDescription &Description() const { return description_; }
  // A length of the design in this window's screen pixels.
  int ScreenPixels(int designPixels) const;

  // The control of the given name; throws std::logic_error when there is
  // none of that name and kind.
  TControl &Control(std::string_view name) const;
  template <class T>
  T &Find(std::string_view name) const {
    if (auto *control = dynamic_cast<T *>(&Control(name))) return *control;
    throw std::logic_error(std::string(name) + " is not of the kind asked for");
  }

protected:
  template <class F>
  void OnCreate(void (F::*handler)(TObject &)) {
    onCreate_ = Bind(handler);
  }
  template <class F>
  void OnResize(void (F::*handler)(TObject &)) {
    onResize_ = Bind(handler);
  }
  template <class F>
  void OnCloseQuery(void (F::*handler)(TObject &, bool &)) {
    F *form = static_cast<F *>(this);
    onCloseQuery_ = [form, handler](TObject &sender, bool &canClose) { (form->*handler)(sender, canClose); };
  }
  template <class F>
  void OnClose(void (F::*handler)(TObject &, CloseAction &)) {
    F *form = static_cast<F *>(this);
    onClose_ = [form, handler](TObject &sender, CloseAction &action) { (form->*handler)(sender, action); };
  }
  template <class F>
  void OnClick(TControl &control, void (F::*handler)(TObject &)) {
    control.SetEvent(ControlEvent::Click, Bind(handler));
  }
  template <class F>
  void OnDblClick(TControl &control, void (F::*handler)(TObject &)) {
    control.SetEvent(ControlEvent::DblClick, Bind(handler));
  }
  template <class F>
  void OnChange(TControl &control, void (F::*handler)(TObject &)) {
    control.SetEvent(ControlEvent::Change, Bind(handler));
  }
  template <class F>
  void OnKeyPress(TControl &control, void (F::*handler)(TObject &, char32_t &)) {
    F *form = static_cast<F *>(this);
    control.SetKeyPress([form, handler](TObject &sender, char32_t &key) { (form->*handler)(sender, key); });
  }
  template <class F>
  void OnKeyDown(TControl &control, void (F::*handler)(TObject &, unsigned &, unsigned)) {
    F *form = static_cast<F *>(this);
    control.SetKeyDown(
        [form, handler](TObject &sender, unsigned &key, unsigned shift) { (form->*handler)(sender, key, shift); });
  }

  // Runs the create handler, puts the keyboard focus on the first control
  // that takes it and shows the window if it is visible from the start.
  void FinishCreation();

private:
  template <class F>
  NotifyEvent Bind(void (F::*handler)(TObject &)) {
    F *form = static_cast<F *>(this);
    return [form, handler](TObject &sender) { (form->*handler)(sender); };
  }

  void BuildWindow();
  void BuildControls();
  GtkWidget *ClientAreaOf(std::string_view parent) const;
  void PutInWindow(TControl &control) const;
  std::unique_ptr<TControl> NewControl(const ControlRow &row) const;
  TRadioButton *LastRadioButtonIn(std::string_view parent) const;
  void SetFocusChains();
  void FitLimitsToScreen();
  static gboolean OnDelete(GtkWidget *, GdkEvent *, TForm *self);
  static GdkFilterReturn WatchDestruction(GdkXEvent *xevent, GdkEvent *, gpointer self);
  static gboolean OnDestroyedFromOutside(GtkWidget *, GdkEvent *, TForm *self);
  static void OnSizeAllocate(GtkWidget *, GtkAllocation *allocation, TForm *self);
  static void OnRealize(GtkWidget *, TForm *self);
  static gboolean OnMapped(GtkWidget *, GdkEvent *, TForm *self);
  static gboolean BeforeActivation(GtkWidget *, GdkEventFocus *, TForm *self);
  static gboolean AfterActivation(GtkWidget *, GdkEventFocus *, TForm *self);
  static gboolean KeyBeforeFocus(GtkWidget *, GdkEventKey *, TForm *self);
  void GiveFocusWhenActive();
  static gboolean OnConfigure(GtkWidget *, GdkEventConfigure *, TForm *self);
  static gboolean CompleteWindow(gpointer self);

  const FormDescription &description_;
  const double scale_;
  // The description's rows in screen pixels; the controls keep references.
  const FormRow form_;
  const std::vector<ControlRow> rows_;
  GtkWidget *window_ = nullptr;
  GtkWidget *layout_ = nullptr;
  std::vector<std::unique_ptr<TControl>> controls_;
  std::vector<TControl *> offScreen_;  // built and held; placed once the window is drawn
  guint completing_ = 0;
  bool completed_ = false;
  int width_, height_;
  int allocatedWidth_ = -1, allocatedHeight_ = -1;
  GdkGeometry limits_{};  // the size limits the window manager was given
  std::optional<guint32> focusWhenMapped_;  // the time of the action that showed the window
  bool activated_ = false;
  GtkWidget *focusWhenActive_ = nullptr;  // the control to focus once the window is first active
  std::unique_ptr<AccessibilityRegistryWait> focusing_;
  NotifyEvent onCreate_, onResize_;
  std::function<void(TObject &, bool &)> onCloseQuery_;
  std::function<void(TObject &, CloseAction &)> onClose_;
};

// The program: the toolkit's set-up, the forms it created and the event loop.
// The first form created is the main window.
class TApplication {
public:
  // Sets the toolkit up, reads the scale of the screen and applies the
  // styles of the given forms.
  void Initialize(int &argc, char **&argv, std::initializer_list<const FormDescription *> forms);
  // Screen pixels per pixel of the forms' design (see screen_scale.h).
  double Scale() const { return scale_; }
  // The windows created from now on are built at `scale`, their fonts, the
  // theme's lengths and borders and the text sized in points with them, as
  // for a scale asked for by ZORBEL3_SCALE.
  void SetScale(double scale);
  // Parses the fonts and colours of the given forms into the toolkit, at the
  // scale, before any of their windows is built.
  void ApplyFormStyles(std::initializer_list<const FormDescription *> forms);
  template <class T>
  void CreateForm(T *&form) {
    auto created = std::make_unique<T>();
    form = created.get();
    if (!mainForm_) mainForm_ = form;
    forms_.push_back(std::move(created));
  }
  // Runs the event loop until the main window has closed, then destroys the
  // windows.
  void Run();
  void Terminate();
  // What ends the program when another program destroys the main window (as
  // XDestroyWindow does): it has no window left to go on with.
  void OnMainFormDestroyed(void (*handler)()) { onMainFormDestroyed_ = handler; }
  void MainFormDestroyed() const {
    if (onMainFormDestroyed_ && !terminated_) onMainFormDestroyed_();
  }
  TForm *MainForm() const { return mainForm_; }
  // The full path of the program's file, as the system reports it.
  const std::string &ExeName() const { return exeName_; }

private:
  void ParseStyles();

  std::vector<std::unique_ptr<TForm>> forms_;
  TForm *mainForm_ = nullptr;
  std::vector<const FormDescription *> styledForms_;
  double scale_ = kSmallestScale;
  bool themeScaled_ = false;
  bool terminated_ = false;
  std::string exeName_;
  void (*onMainFormDestroyed_)() = nullptr;
};

extern TApplication Application;
