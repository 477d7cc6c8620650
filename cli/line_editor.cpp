#include "line_editor.h"

#include <dlfcn.h>
#include <histedit.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <string_view>

#include "completion.h"
#include "history_file.h"
#include "options.h"
#include "locale_charset.h"
#include "terminal_text.h"
#include "utf8.h"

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
  decltype(&el_wgets) Gets = nullptr;
  decltype(&el_wgetc) Getc = nullptr;
  decltype(&el_wline) Line = nullptr;
  decltype(&el_winsertstr) InsertStr = nullptr;
  decltype(&el_cursor) Cursor = nullptr;
  decltype(&el_wpush) Push = nullptr;
  decltype(&el_resize) Resize = nullptr;
  decltype(&el_source) Source = nullptr;
  decltype(&history_winit) HistoryInit = nullptr;
  decltype(&history_wend) HistoryEnd = nullptr;
  decltype(&history_w) History = nullptr;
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
               Find(library, "el_get", lib.Get) && Find(library, "el_wgets", lib.Gets) &&
               Find(library, "el_wgetc", lib.Getc) && Find(library, "el_wline", lib.Line) &&
               Find(library, "el_winsertstr", lib.InsertStr) && Find(library, "el_cursor", lib.Cursor) &&
               Find(library, "el_wpush", lib.Push) && Find(library, "el_resize", lib.Resize) &&
               Find(library, "el_source", lib.Source) && Find(library, "history_winit", lib.HistoryInit) &&
               Find(library, "history_wend", lib.HistoryEnd) && Find(library, "history_w", lib.History);
  return found ? "" : ::dlerror();
}

// Functions and bindings go in as wide texts, which libedit keeps as they are; it copies
// narrow ones and never frees the copies.
struct KeyBinding {
  const wchar_t *key;
  const wchar_t *function;
};

constexpr const wchar_t *kCompleteFunction = L"zorbel3-complete";
constexpr const wchar_t *kPasteFunction = L"zorbel3-paste";
constexpr const wchar_t *kInterruptFunction = L"zorbel3-interrupt";
constexpr const wchar_t *kSuspendFunction = L"zorbel3-suspend";

// What the terminal sends around a paste while bracketed paste is on, and two keys of our own
// that stand for a resize, the first and the second step of its redraw: keys that no keyboard
// sends (C1 controls).
constexpr std::wstring_view kPasteStart = L"\x1b[200~";
constexpr std::wstring_view kPasteEnd = L"\x1b[201~";
constexpr wchar_t kResizeKey[] = L"\x80";
constexpr wchar_t kRedrawKey[] = L"\x81";
constexpr std::string_view kClearToEndOfScreen = "\x1b[J";
// A pasted line is shown up to this many bytes, which fit the output's record shown escaped.
constexpr std::size_t kShownPasteLine = OutputBuffer::kRecordRoom / 8;
constexpr const wchar_t *kResizeFunction = L"zorbel3-resize";
constexpr const wchar_t *kRedrawFunction = L"zorbel3-redraw";

// Beyond libedit's own: Tab, Ctrl-C, Ctrl-Z and Ctrl-R, a paste and a resize, and the keys of
// common terminals that it leaves unbound.
constexpr KeyBinding kBindings[] = {
    {L"^I", kCompleteFunction},
    {L"\\e[200~", kPasteFunction},
    {kResizeKey, kResizeFunction},
    {kRedrawKey, kRedrawFunction},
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
// Lets a caught signal take its own action now, from its handler: Ctrl-Z stops the program,
// and the handler goes on once it is continued; any other signal here ends it.
void TakeDefaultAction(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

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
    TakeDefaultAction(signal);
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
  HistoryW *history = nullptr;
  bool interrupted = false;  // Ctrl-C dropped the line being read
  bool pasting = false;      // a paste is being read
  int resizedCursor = 0;     // where the cursor stood in the line when the window was resized
  std::deque<std::string> pasted;  // whole lines of a paste, still to be answered
  std::wstring pasteTail;          // what a paste held after its last line end: the next line's start
  std::unique_ptr<PlainTerminal> plain;  // without libedit
};

namespace {

// The terminal is asked to bracket a paste only while a line is read, so that keys typed ahead
// during an answer come as keys; a signal that stops or ends the program meanwhile turns it off.
constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";
volatile std::sig_atomic_t readingLine = 0;
volatile std::sig_atomic_t resized = 0;
constexpr int kPasteSignals[] = {SIGTSTP, SIGTERM, SIGHUP, SIGQUIT};

void WriteTerminal(std::string_view text) { (void)!::write(STDOUT_FILENO, text.data(), text.size()); }

void BracketPastes(bool on) {
  readingLine = on;
  WriteTerminal(on ? kBracketedPasteOn : kBracketedPasteOff);
}

void CatchSignal(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// libedit hands a signal on to the handler it found, once it has given the terminal back.
void OnPasteSignal(int signal) {
  int error = errno;
  if (readingLine) WriteTerminal(kBracketedPasteOff);
  TakeDefaultAction(signal);
  CatchSignal(signal, &OnPasteSignal, SA_RESTART);
  if (readingLine) WriteTerminal(kBracketedPasteOn);
  errno = error;
}

// Without SA_RESTART: the wait for a key ends, and the key read is the redraw.
void OnResize(int) { resized = 1; }

LineEditor::State &StateOf(EditLine *editor) {
  void *state = nullptr;
  lib.Get(editor, EL_CLIENTDATA, &state);
  return *static_cast<LineEditor::State *>(state);
}

void AppendUtf8(std::string &to, wchar_t wide) {
  auto code = static_cast<std::uint32_t>(wide);
  auto put = [&](std::uint32_t bits) { to += static_cast<char>(bits); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | code >> 6);
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    if (code >= 0xD800 && code < 0xE000) return;  // no character
    put(0xE0 | code >> 12);
    put(0x80 | (code >> 6 & 0x3F));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x110000) {
    put(0xF0 | code >> 18);
    put(0x80 | (code >> 12 & 0x3F));
    put(0x80 | (code >> 6 & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

std::string ToUtf8(std::wstring_view wide) {
  std::string text;
  for (wchar_t c : wide) AppendUtf8(text, c);
  return text;
}

// Lines kept for recall are valid UTF-8.
std::wstring FromUtf8(std::string_view text) {
  std::wstring wide;
  while (!text.empty()) {
    std::size_t length = std::max<std::size_t>(1, Utf8SequenceLength(text));
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])); };
    std::uint32_t code = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (byte(i) & 0x3F);
    wide += static_cast<wchar_t>(code);
    text.remove_prefix(length);
  }
  return wide;
}

// The keys, read one byte at a time as libedit reads them, in the terminal's character set; a
// byte that starts no character there is dropped. A resize ends the wait with kResizeKey (after
// a paste, when it came during one).
int ReadKey(EditLine *editor, wchar_t *key) {
  // The resize is ours to handle, not libedit's, which takes the new width at once and so
  // cannot find the rows the line took at the old one.
  CatchSignal(SIGWINCH, &OnResize, 0);
  char bytes[MB_LEN_MAX];
  std::size_t held = 0;
  for (;;) {
    if (resized && !StateOf(editor).pasting) {
      resized = 0;
      *key = kResizeKey[0];
      return 1;
    }
    ssize_t n = ::read(STDIN_FILENO, bytes + held, 1);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    ++held;
    std::mbstate_t shift{};
    std::size_t length = std::mbrtowc(key, bytes, held, &shift);
    if (length == static_cast<std::size_t>(-2) && held < sizeof bytes) continue;
    if (length <= held) return 1;
    // No character: the last byte may begin one.
    bytes[0] = bytes[held - 1];
    held = held > 1 ? 1 : 0;
  }
}

std::string TextBeforeCursor(const LineInfoW &line) {
  return ToUtf8(std::wstring_view(line.buffer, static_cast<std::size_t>(line.cursor - line.buffer)));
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

std::wstring Widened(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

unsigned char CompleteKey(EditLine *editor, int) {
  LineEditor::State &state = StateOf(editor);
  Completion completion = CompleteAt(TextBeforeCursor(*lib.Line(editor)));
  if (!completion.Insert.empty()) lib.InsertStr(editor, Widened(completion.Insert).c_str());
  if (!completion.Matches.empty()) {
    ListMatches(state, completion.Matches);
    return CC_REDISPLAY;
  }
  return completion.Insert.empty() ? CC_REFRESH_BEEP : CC_REFRESH;
}

// As in a shell: on a line with text, the line stays on the screen marked ^C, a fresh prompt
// follows and the line is dropped; on an empty line the session ends.
unsigned char InterruptKey(EditLine *editor, int) {
  const LineInfoW *line = lib.Line(editor);
  if (line->buffer == line->lastchar) return CC_EOF;
  StateOf(editor).interrupted = true;
  lib.Cursor(editor, static_cast<int>(line->lastchar - line->cursor));
  lib.InsertStr(editor, L"^C");
  lib.Push(editor, L"\n");
  return CC_REFRESH;
}

// Ctrl-Z stops the program as a terminal's own Ctrl-Z does; libedit hands the terminal back to
// the shell, takes it again when the program goes on, and the line is shown afresh.
unsigned char SuspendKey(EditLine *, int) {
  std::raise(SIGTSTP);
  return CC_REDISPLAY;
}

// A resize, in two steps. First the cursor goes to the start of the line as the rows lie at
// the old width, which a terminal that does not rewrap them keeps; then everything after the
// prompt is cleared, and the line shown afresh at the new width, the cursor where it was.
unsigned char ResizeKey(EditLine *editor, int) {
  const LineInfoW *line = lib.Line(editor);
  StateOf(editor).resizedCursor = static_cast<int>(line->cursor - line->buffer);
  lib.Cursor(editor, -StateOf(editor).resizedCursor);
  lib.Push(editor, kRedrawKey);
  return CC_REFRESH;
}

unsigned char RedrawKey(EditLine *editor, int) {
  std::fwrite(kClearToEndOfScreen.data(), 1, kClearToEndOfScreen.size(), stdout);
  std::fflush(stdout);
  lib.Resize(editor);
  lib.Cursor(editor, StateOf(editor).resizedCursor);
  return CC_REDISPLAY;
}

// A paste is text, not keys: read whole up to its end mark, its tabs made blanks (no
// completion), and cut at its line ends (CR, LF or both). Its first line goes into the line
// being edited, which is then entered; the lines after it are answered in turn as though
// typed, and a last line without its line end waits in the next line to be edited.
unsigned char PasteKey(EditLine *editor, int) {
  LineEditor::State &state = StateOf(editor);
  std::wstring text;
  state.pasting = true;
  wchar_t key;
  while (!text.ends_with(kPasteEnd) && lib.Getc(editor, &key) > 0) text += key;
  state.pasting = false;
  if (text.ends_with(kPasteEnd)) text.resize(text.size() - kPasteEnd.size());
  std::replace(text.begin(), text.end(), L'\t', L' ');

  std::size_t end = text.find_first_of(L"\r\n");
  if (end == std::wstring::npos) {
    lib.InsertStr(editor, text.c_str());
    return CC_REFRESH;
  }
  std::wstring first = text.substr(0, end);
  for (std::size_t start = end; start != std::wstring::npos;) {
    start += text.compare(start, 2, L"\r\n") == 0 ? 2 : 1;
    end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) {
      state.pasteTail = text.substr(start);
      break;
    }
    state.pasted.push_back(ToUtf8(std::wstring_view(text).substr(start, end - start)));
    start = end;
  }
  if (!first.empty()) lib.InsertStr(editor, first.c_str());
  lib.Push(editor, L"\n");
  return CC_REFRESH;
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
  lib.WideSet(editor, EL_GETCFN, &ReadKey);
  for (int signal : kPasteSignals) CatchSignal(signal, &OnPasteSignal, SA_RESTART);
  CatchSignal(SIGWINCH, &OnResize, 0);

  HistEventW event;
  state_->history = lib.HistoryInit();
  lib.History(state_->history, &event, H_SETSIZE, static_cast<int>(kHistoryLimit));
  lib.History(state_->history, &event, H_SETUNIQUE, 1);
  for (const std::string &line : earlierLines) lib.History(state_->history, &event, H_ENTER, FromUtf8(line).c_str());
  lib.WideSet(editor, EL_HIST, lib.History, state_->history);

  // Ctrl-C and Ctrl-Z reach the editor as keys rather than as signals.
  lib.Set(editor, EL_SETTY, "-d", "-isig", nullptr);
  lib.WideSet(editor, EL_ADDFN, kCompleteFunction, L"Complete a word of the language", &CompleteKey);
  lib.WideSet(editor, EL_ADDFN, kPasteFunction, L"Take a paste as lines typed", &PasteKey);
  lib.WideSet(editor, EL_ADDFN, kResizeFunction, L"Find the line's start at the old width", &ResizeKey);
  lib.WideSet(editor, EL_ADDFN, kRedrawFunction, L"Show the line afresh at the new width", &RedrawKey);
  lib.WideSet(editor, EL_ADDFN, kInterruptFunction, L"Drop the line; end the session on an empty one", &InterruptKey);
  lib.WideSet(editor, EL_ADDFN, kSuspendFunction, L"Stop the program", &SuspendKey);
  for (const KeyBinding &binding : kBindings)
    lib.WideSet(editor, EL_BIND, binding.key, binding.function, nullptr);
  // The user's own ~/.editrc, as every libedit program reads it.
  lib.Source(editor, nullptr);
}

LineEditor::~LineEditor() {
  if (state_->editor == nullptr) return;
  lib.End(state_->editor);
  lib.HistoryEnd(state_->history);
  for (int signal : kPasteSignals) std::signal(signal, SIG_DFL);
  std::signal(SIGWINCH, SIG_DFL);
}

bool LineEditor::Read(std::string &line) {
  State &state = *state_;
  if (!state.pasted.empty()) {
    // A line of a paste, shown after its prompt as though typed.
    line = std::move(state.pasted.front());
    state.pasted.pop_front();
    state.out.Reserve(OutputBuffer::kRecordRoom);
    state.out.Put(kPrompt);
    PutShown(state.out, CutAtCharacter(line, kShownPasteLine));
    state.out.Put('\n');
    state.out.Flush();
    return true;
  }
  state.out.Flush();
  if (state.editor == nullptr) {
    if (!state.plain->Read(line)) return false;
    std::string converted;
    line = std::string(InUtf8(line, converted));
    return true;
  }
  if (!state.pasteTail.empty()) {
    std::wstring rest = std::wstring(kPasteStart) + state.pasteTail + std::wstring(kPasteEnd);
    state.pasteTail.clear();
    lib.Push(state.editor, rest.c_str());
  }
  // libedit takes the width as it is now when it begins a line.
  resized = 0;
  for (;;) {
    state.interrupted = false;
    int count = 0;
    BracketPastes(true);
    const wchar_t *read = lib.Gets(state.editor, &count);
    BracketPastes(false);
    // A signal that libedit has dealt with ends no session.
    if (read == nullptr && count < 0 && errno == EINTR) continue;
    if (read == nullptr || count <= 0) return false;
    if (state.interrupted) continue;
    std::wstring_view typed(read, static_cast<std::size_t>(count));
    if (typed.ends_with(L'\n')) typed.remove_suffix(1);
    line = ToUtf8(typed);
    return true;
  }
}

bool LineEditor::Keeps(std::string_view line) const {
  if (state_->editor != nullptr) return true;
  return std::none_of(line.begin(), line.end(), [](char c) { return (c >= 0 && c < ' ' && c != '\t') || c == 0x7F; });
}

void LineEditor::Remember(const std::string &line) {
  if (state_->history == nullptr) return;
  HistEventW event;
  lib.History(state_->history, &event, H_ENTER, FromUtf8(line).c_str());
}
