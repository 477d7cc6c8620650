#include "line_editor.h"

#include <dlfcn.h>
#include <histedit.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "completion.h"
#include "history_file.h"
#include "options.h"

namespace {

constexpr const char *kLibedit = "libedit.so.2";
constexpr std::string_view kPrompt = "> ";
constexpr int kDefaultColumns = 80;
constexpr std::size_t kMatchGap = 2;

// The functions used, typed as the library's header declares them; loaded when a session
// starts.
struct Libedit {
  decltype(&el_init) Init = nullptr;
  decltype(&el_end) End = nullptr;
  decltype(&el_set) Set = nullptr;
  decltype(&el_wset) WideSet = nullptr;
  decltype(&el_get) Get = nullptr;
  decltype(&el_gets) Gets = nullptr;
  decltype(&el_line) Line = nullptr;
  decltype(&el_insertstr) InsertStr = nullptr;
  decltype(&el_cursor) Cursor = nullptr;
  decltype(&el_push) Push = nullptr;
  decltype(&el_source) Source = nullptr;
  decltype(&history_init) HistoryInit = nullptr;
  decltype(&history_end) HistoryEnd = nullptr;
  decltype(&history) History = nullptr;
};
Libedit lib;

template <typename Function>
bool Find(void *library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// Empty when the library is loaded, else why it is not.
std::string LoadLibedit() {
  void *library = ::dlopen(kLibedit, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return ::dlerror();
  bool found = Find(library, "el_init", lib.Init) && Find(library, "el_end", lib.End) &&
               Find(library, "el_set", lib.Set) && Find(library, "el_wset", lib.WideSet) &&
               Find(library, "el_get", lib.Get) &&
               Find(library, "el_gets", lib.Gets) && Find(library, "el_line", lib.Line) &&
               Find(library, "el_insertstr", lib.InsertStr) && Find(library, "el_cursor", lib.Cursor) &&
               Find(library, "el_push", lib.Push) && Find(library, "el_source", lib.Source) &&
               Find(library, "history_init", lib.HistoryInit) && Find(library, "history_end", lib.HistoryEnd) &&
               Find(library, "history", lib.History);
  return found ? "" : ::dlerror();
}

// Functions and bindings go in as wide texts, which libedit keeps as they are; it copies
// narrow ones and never frees the copies.
struct KeyBinding {
  const wchar_t *key;
  const wchar_t *function;
};

constexpr const wchar_t *kCompleteFunction = L"zorbel3-complete";
constexpr const wchar_t *kInterruptFunction = L"zorbel3-interrupt";
constexpr const wchar_t *kSuspendFunction = L"zorbel3-suspend";

// Beyond libedit's own: Tab, Ctrl-C, Ctrl-Z and Ctrl-R, and the keys of common terminals that
// it leaves unbound.
constexpr KeyBinding kBindings[] = {
    {L"^I", kCompleteFunction},
    {L"^C", kInterruptFunction},
    {L"^Z", kSuspendFunction},
    {L"^R", L"em-inc-search-prev"},
    {L"\\e[1~", L"ed-move-to-beg"},  // Home
    {L"\\e[7~", L"ed-move-to-beg"},
    {L"\\e[4~", L"ed-move-to-end"},  // End
    {L"\\e[8~", L"ed-move-to-end"},
    {L"\\e[3~", L"ed-delete-next-char"},  // Delete
    {L"\\e[1;5D", L"ed-prev-word"},       // Ctrl-Left
    {L"\\e[1;5C", L"em-next-word"},       // Ctrl-Right
};

// Without libedit the terminal's own line editing serves (Backspace, Ctrl-U, Ctrl-W), with
// Ctrl-C turned from a signal into a second line end, so that the line typed can be dropped
// and an empty one can end the session, as with libedit. The terminal's settings come back
// when the session ends, and whenever a signal stops or ends the program meanwhile.
class PlainTerminal {
public:
  PlainTerminal() {
    if (::tcgetattr(STDIN_FILENO, &original_) != 0) return;
    ours_ = original_;
    interrupt_ = ours_.c_cc[VINTR];
    if (interrupt_ == _POSIX_VDISABLE) return;
    ours_.c_cc[VEOL] = interrupt_;
    ours_.c_cc[VINTR] = _POSIX_VDISABLE;
    active_ = this;
    for (int signal : kRestoringSignals) Catch(signal);
    Apply(ours_);
  }
  ~PlainTerminal() {
    if (active_ != this) return;
    Apply(original_);
    for (int signal : kRestoringSignals) std::signal(signal, SIG_DFL);
    active_ = nullptr;
  }
  PlainTerminal(const PlainTerminal &) = delete;
  PlainTerminal &operator=(const PlainTerminal &) = delete;

  // One line after the prompt, without its line end; false at the end of the session.
  bool Read(std::string &line) {
    Write(kPrompt);
    line.clear();
    for (;;) {
      char buffer[4096];
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      // Nothing read: Ctrl-D on an empty line, or a terminal that is gone. On a line with
      // text, Ctrl-D handed over what was typed so far, and the line goes on.
      if (n == 0) {
        if (line.empty() || HungUp()) return false;
        continue;
      }
      line.append(buffer, static_cast<std::size_t>(n));
      if (line.back() == '\n') {
        line.pop_back();
        return true;
      }
      if (interrupt_ != _POSIX_VDISABLE && line.back() == static_cast<char>(interrupt_)) {
        line.pop_back();
        if (line.empty()) return false;
        // The terminal echoed ^C after the line: it stays on the screen, dropped.
        Write("\n");
        Write(kPrompt);
        line.clear();
      }
    }
  }

private:
  static constexpr int kRestoringSignals[] = {SIGTSTP, SIGTERM, SIGHUP, SIGQUIT};

  static void Apply(const termios &settings) { (void)::tcsetattr(STDIN_FILENO, TCSADRAIN, &settings); }
  static void Write(std::string_view text) { (void)!::write(STDOUT_FILENO, text.data(), text.size()); }

  static bool HungUp() {
    pollfd terminal{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    return ::poll(&terminal, 1, 0) < 0 || (terminal.revents & (POLLHUP | POLLERR)) != 0;
  }

  static void Catch(int signal) {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }

  // The terminal as it was, then the signal's own action: Ctrl-Z stops the program, and
  // when it goes on, its settings are back; any other signal here ends it.
  static void OnSignal(int signal) {
    int error = errno;
    Apply(active_->original_);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    Catch(signal);
    Apply(active_->ours_);
    errno = error;
  }

  termios original_{};
  termios ours_{};
  cc_t interrupt_ = _POSIX_VDISABLE;
  static PlainTerminal *active_;  // the one whose settings are in force, for the signal handler
};

PlainTerminal *PlainTerminal::active_ = nullptr;

}  // namespace

struct LineEditor::State {
  explicit State(OutputBuffer &answers) : out(answers) {}

  OutputBuffer &out;
  EditLine *editor = nullptr;  // null without libedit
  History *history = nullptr;
  bool interrupted = false;  // Ctrl-C dropped the line being read
  std::unique_ptr<PlainTerminal> plain;  // without libedit
};

namespace {

LineEditor::State &StateOf(EditLine *editor) {
  void *state = nullptr;
  lib.Get(editor, EL_CLIENTDATA, &state);
  return *static_cast<LineEditor::State *>(state);
}

std::string_view TextBeforeCursor(const LineInfo &line) {
  return {line.buffer, static_cast<std::size_t>(line.cursor - line.buffer)};
}

// Several words match: they are listed in columns under the line, which libedit then shows
// again.
void ListMatches(LineEditor::State &state, const std::vector<std::string> &matches) {
  int columns = kDefaultColumns;
  if (lib.Get(state.editor, EL_GETTC, "co", &columns) != 0 || columns <= 0) columns = kDefaultColumns;
  std::size_t width = kMatchGap;
  for (const std::string &match : matches) width = std::max(width, match.size() + kMatchGap);
  std::size_t perRow = std::max<std::size_t>(1, static_cast<std::size_t>(columns) / width);
  state.out.Put('\n');
  for (std::size_t i = 0; i < matches.size(); ++i) {
    state.out.Reserve(width + 1);
    state.out.Put(matches[i]);
    if ((i + 1) % perRow == 0 || i + 1 == matches.size()) {
      state.out.Put('\n');
      continue;
    }
    for (std::size_t pad = matches[i].size(); pad < width; ++pad) state.out.Put(' ');
  }
  state.out.Flush();
}

unsigned char CompleteKey(EditLine *editor, int) {
  LineEditor::State &state = StateOf(editor);
  Completion completion = CompleteAt(TextBeforeCursor(*lib.Line(editor)));
  if (!completion.Insert.empty()) lib.InsertStr(editor, completion.Insert.c_str());
  if (!completion.Matches.empty()) {
    ListMatches(state, completion.Matches);
    return CC_REDISPLAY;
  }
  return completion.Insert.empty() ? CC_REFRESH_BEEP : CC_REFRESH;
}

// As in a shell: on a line with text, the line stays on the screen marked ^C, a fresh prompt
// follows and the line is dropped; on an empty line the session ends.
unsigned char InterruptKey(EditLine *editor, int) {
  const LineInfo *line = lib.Line(editor);
  if (line->buffer == line->lastchar) return CC_EOF;
  StateOf(editor).interrupted = true;
  lib.Cursor(editor, static_cast<int>(line->lastchar - line->cursor));
  lib.InsertStr(editor, "^C");
  lib.Push(editor, "\n");
  return CC_REFRESH;
}

// Ctrl-Z stops the program as a terminal's own Ctrl-Z does; libedit hands the terminal back to
// the shell, takes it again when the program goes on, and the line is shown afresh.
unsigned char SuspendKey(EditLine *, int) {
  std::raise(SIGTSTP);
  return CC_REDISPLAY;
}

char *Prompt(EditLine *) {
  static char prompt[kPrompt.size() + 1];
  kPrompt.copy(prompt, kPrompt.size());
  return prompt;
}

}  // namespace

LineEditor::LineEditor(OutputBuffer &out, const std::vector<std::string> &earlierLines)
    : state_(std::make_unique<State>(out)) {
  std::string unloaded = LoadLibedit();
  if (!unloaded.empty()) {
    Complain("no line editing or recall (install libedit2): " + unloaded);
    state_->plain = std::make_unique<PlainTerminal>();
    return;
  }
  EditLine *editor = lib.Init(kProgram.data(), stdin, stdout, stderr);
  if (editor == nullptr) {
    Complain("no line editing or recall: libedit cannot set up this terminal");
    state_->plain = std::make_unique<PlainTerminal>();
    return;
  }
  state_->editor = editor;
  lib.Set(editor, EL_CLIENTDATA, state_.get());
  lib.Set(editor, EL_EDITOR, "emacs");
  lib.Set(editor, EL_SIGNAL, 1);
  lib.Set(editor, EL_PROMPT, &Prompt);

  HistEvent event;
  state_->history = lib.HistoryInit();
  lib.History(state_->history, &event, H_SETSIZE, static_cast<int>(kHistoryLimit));
  lib.History(state_->history, &event, H_SETUNIQUE, 1);
  for (const std::string &line : earlierLines) lib.History(state_->history, &event, H_ENTER, line.c_str());
  lib.Set(editor, EL_HIST, lib.History, state_->history);

  // Ctrl-C and Ctrl-Z reach the editor as keys rather than as signals.
  lib.Set(editor, EL_SETTY, "-d", "-isig", nullptr);
  lib.WideSet(editor, EL_ADDFN, kCompleteFunction, L"Complete a word of the language", &CompleteKey);
  lib.WideSet(editor, EL_ADDFN, kInterruptFunction, L"Drop the line; end the session on an empty one", &InterruptKey);
  lib.WideSet(editor, EL_ADDFN, kSuspendFunction, L"Stop the program", &SuspendKey);
  for (const KeyBinding &binding : kBindings)
    lib.WideSet(editor, EL_BIND, binding.key, binding.function, nullptr);
  // The user's own ~/.editrc, as every libedit program reads it.
  lib.Source(editor, nullptr);
}

LineEditor::~LineEditor() {
  if (state_->editor != nullptr) lib.End(state_->editor);
  if (state_->history != nullptr) lib.HistoryEnd(state_->history);
}

bool LineEditor::Read(std::string &line) {
  state_->out.Flush();
  if (state_->editor == nullptr) return state_->plain->Read(line);
  for (;;) {
    state_->interrupted = false;
    int count = 0;
    const char *read = lib.Gets(state_->editor, &count);
    // A signal that libedit has dealt with, such as a resized window, ends no session.
    if (read == nullptr && count < 0 && errno == EINTR) continue;
    if (read == nullptr || count <= 0) return false;
    if (state_->interrupted) continue;
    line.assign(read, static_cast<std::size_t>(count));
    if (line.ends_with('\n')) line.pop_back();
    return true;
  }
}

bool LineEditor::Keeps(std::string_view line) const {
  if (state_->editor != nullptr) return true;
  return std::none_of(line.begin(), line.end(), [](char c) { return (c >= 0 && c < ' ' && c != '\t') || c == 0x7F; });
}

void LineEditor::Remember(const std::string &line) {
  if (state_->history == nullptr) return;
  HistEvent event;
  lib.History(state_->history, &event, H_ENTER, line.c_str());
}
