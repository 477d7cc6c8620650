#include "line_editor.h"

#include <dlfcn.h>
#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "completion.h"
#include "history_file.h"
#include "line_layout.h"
#include "locale_charset.h"
#include "options.h"
#include "plain_terminal.h"
#include "terminal_guard.h"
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
  decltype(&el_wdeletestr) DeleteStr = nullptr;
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
               Find(library, "el_winsertstr", lib.InsertStr) && Find(library, "el_deletestr", lib.DeleteStr) &&
               Find(library, "el_cursor", lib.Cursor) && Find(library, "el_wpush", lib.Push) &&
               Find(library, "el_resize", lib.Resize) && Find(library, "el_source", lib.Source) &&
               Find(library, "history_winit", lib.HistoryInit) && Find(library, "history_wend", lib.HistoryEnd) &&
               Find(library, "history_w", lib.History);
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

// What the terminal sends around a paste while bracketed paste is on, and a key of our own
// that stands for the program going on after a stop: one that no keyboard sends (a C1
// control).
constexpr std::wstring_view kPasteStart = L"\x1b[200~";
constexpr std::wstring_view kPasteEnd = L"\x1b[201~";
constexpr wchar_t kContinueKey[] = L"\x82";
constexpr char kEscape = '\x1b';
constexpr char kInterrupt = '\x03';  // Ctrl-C as a key
constexpr std::string_view kClearToEndOfScreen = "\x1b[J";
// A pasted line is shown up to this many bytes, which fit the output's record shown escaped;
// a longer one ends in the mark.
constexpr std::size_t kShownPasteLine = OutputBuffer::kRecordRoom / 8;
constexpr std::string_view kCutMark = "\u2026";
// The keys of an escape sequence come together: an ESC followed within this time begins one.
constexpr int kSequenceWaitMs = 50;

// Beyond libedit's own: Tab, Ctrl-C, Ctrl-Z and Ctrl-R, a paste and a stop, the keys of common
// terminals that it leaves unbound, and keys that act as in bash: Ctrl-U cuts from the cursor
// back to the line's start, where libedit cuts the whole line. The user's ~/.editrc comes
// after them.
constexpr KeyBinding kBindings[] = {
    {L"^I", kCompleteFunction},
    {L"\\e[200~", kPasteFunction},
    {kContinueKey, L"ed-redisplay"},
    {L"^C", kInterruptFunction},
    {L"^Z", kSuspendFunction},
    {L"^R", L"em-inc-search-prev"},
    {L"^U", L"vi-kill-line-prev"},
    {L"\\e[1~", L"ed-move-to-beg"},  // Home
    {L"\\e[7~", L"ed-move-to-beg"},
    {L"\\e[4~", L"ed-move-to-end"},  // End
    {L"\\e[8~", L"ed-move-to-end"},
    {L"\\e[3~", L"ed-delete-next-char"},  // Delete
    {L"\\e[1;5D", L"ed-prev-word"},       // Ctrl-Left
    {L"\\e[1;5C", L"em-next-word"},       // Ctrl-Right
    // Keys that do nothing here, bound so that no part of what they send is taken as text:
    // Insert, Page Up and Down, F1 to F12.
    {L"\\e[2~", L"ed-unassigned"},
    {L"\\e[5~", L"ed-unassigned"},
    {L"\\e[6~", L"ed-unassigned"},
    {L"\\eOP", L"ed-unassigned"},
    {L"\\eOQ", L"ed-unassigned"},
    {L"\\eOR", L"ed-unassigned"},
    {L"\\eOS", L"ed-unassigned"},
    {L"\\e[15~", L"ed-unassigned"},
    {L"\\e[17~", L"ed-unassigned"},
    {L"\\e[18~", L"ed-unassigned"},
    {L"\\e[19~", L"ed-unassigned"},
    {L"\\e[20~", L"ed-unassigned"},
    {L"\\e[21~", L"ed-unassigned"},
    {L"\\e[23~", L"ed-unassigned"},
    {L"\\e[24~", L"ed-unassigned"},
    // Meta-x, which Esc then x types too, would ask for one of libedit's own commands in
    // place of the line.
    {L"\\ex", L"ed-unassigned"},
    {L"\\eX", L"ed-unassigned"},
};

}  // namespace

struct LineEditor::State {
  explicit State(OutputBuffer &answers) : out(answers) {}

  TerminalGuard guard;  // made first: the terminal as found, before anything changes it
  OutputBuffer &out;
  EditLine *editor = nullptr;  // null without libedit
  HistoryW *history = nullptr;
  bool escapes = false;       // the terminal takes escape sequences
  bool interrupted = false;   // Ctrl-C dropped the line being read
  bool pasting = false;       // a paste is being read
  bool pasteEntered = false;  // the line being read was entered by a paste
  bool afterPaste = false;    // the lines entered last were a paste's, and nothing was typed since
  std::deque<std::string> pasted;  // whole lines of a paste, still to be answered
  std::wstring pasteTail;          // what a paste held after its last line end: the next line's start
  std::string pastedWhole;         // the line entered by a paste, which the line edited shows cut
  std::string typedAhead;  // bytes read from the terminal before libedit asked for them
  std::string replay;      // bytes read that are keys as they are, whatever follows
  bool escapeAgain = false;  // the ESC that ended a search begins a key's sequence too
  bool searchInterrupted = false;  // Ctrl-C ended an incremental search
  bool searched = false;           // an incremental search was made in the line being read
  // A resize waiting for its redraw: where the cursor stood in the line as drawn, at what
  // width, and where the terminal says its cursor is now.
  bool redrawPending = false;
  int reportsAsked = 0;
  int resizeColumn = 0;
  int drawnWidth = 0;
  CursorPosition report;
  std::unique_ptr<PlainTerminal> plain;  // without libedit
};

namespace {

volatile std::sig_atomic_t resized = 0;

// The terminal is asked to bracket a paste only while a line is read, so that keys typed ahead
// during an answer come as keys.
void BracketPastes(const LineEditor::State &state, bool on) {
  if (state.escapes) TerminalGuard::MarkPastes(on);
}

// Written where libedit writes, after what it wrote.
void WriteTerminal(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void CatchSignal(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// Without SA_RESTART: the wait for a key ends, and the key read is the resize.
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

// Whether input waits within `milliseconds`.
bool InputWaits(int milliseconds) {
  pollfd terminal{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
  return ::poll(&terminal, 1, milliseconds) > 0 && (terminal.revents & POLLIN) != 0;
}

// The next byte typed: what was read ahead first, then the terminal's. As read(2) returns.
ssize_t NextByte(LineEditor::State &state, char &byte) {
  if (state.typedAhead.empty()) return ::read(STDIN_FILENO, &byte, 1);
  byte = state.typedAhead.front();
  state.typedAhead.erase(0, 1);
  return 1;
}

// Reads what the terminal holds now, keys typed during the answers, ahead of libedit; true
// when a Ctrl-C is among them, which is taken with all before it.
bool InterruptTypedAhead(LineEditor::State &state) {
  while (InputWaits(0)) {
    char buffer[4096];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    state.typedAhead.append(buffer, static_cast<std::size_t>(n));
  }
  std::size_t interrupt = state.typedAhead.find(kInterrupt);
  if (interrupt == std::string::npos) return false;
  state.typedAhead.erase(0, interrupt + 1);
  return true;
}

// libedit shows an incremental search on a row of its own below the line, which it holds in
// the line's text while the search lasts: a line end, "bck" or "fwd", and the pattern.
bool Searching(EditLine *editor) {
  const LineInfoW *line = lib.Line(editor);
  std::wstring_view text(line->buffer, static_cast<std::size_t>(line->lastchar - line->buffer));
  return text.find(L"\nbck") != std::wstring_view::npos || text.find(L"\nfwd") != std::wstring_view::npos;
}

// The terminal takes the escape sequences written here (paste marking, colours, a redraw's)
// when libedit's description of it clears below the cursor with one. It has none for a TERM
// that is unset, empty, "dumb" or unknown to the terminal database, and another for a
// terminal of another kind (a VT52).
bool DescribedWithEscapes(EditLine *editor) {
  const char *clearBelow = nullptr;
  return lib.Get(editor, EL_GETTC, "cd", &clearBelow) == 0 && clearBelow != nullptr &&
         std::string_view(clearBelow).starts_with("\x1b[");
}

// After the ESC in `sequence`, reads on while the bytes may be a cursor report. A byte that
// cannot be one is kept in `sequence`, but an ESC, which may begin the report, goes back.
bool ReadCursorReport(LineEditor::State &state, std::string &sequence, CursorPosition &position) {
  for (;;) {
    ReportMatch match = MatchCursorReport(std::string_view(sequence).substr(1), position);
    if (match != ReportMatch::Partial) return match == ReportMatch::Whole;
    char byte;
    ssize_t n = NextByte(state, byte);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (byte == kEscape) {
      state.typedAhead.insert(0, 1, byte);
      return false;
    }
    sequence += byte;
  }
}

// While a resize waits for the terminal's report, the bytes typed are looked at for it: the
// report brings the redraw, which a key typed before it brings at once, without the report.
// A report that comes after its redraw is dropped. Returns whether the redraw is due now.
bool TakeReport(LineEditor::State &state, char byte) {
  std::string sequence(1, byte);
  CursorPosition position;
  if (byte == kEscape && ReadCursorReport(state, sequence, position)) {
    state.report = position;
    return --state.reportsAsked == 0 && state.redrawPending;
  }
  state.replay.insert(0, sequence);
  if (!state.redrawPending) return false;
  state.report = {};
  state.reportsAsked = 0;
  return true;
}

// The terminal's width as libedit takes it.
int TerminalColumns(EditLine *editor) {
  int columns = kDefaultColumns;
  if (lib.Get(editor, EL_GETTC, "co", &columns) != 0 || columns <= 0) columns = kDefaultColumns;
  return columns;
}

// A resize. libedit would take the new width at once and draw the line from the row where it
// believes it begins, which a terminal that wraps its rows anew has moved: the output above
// would be cleared or a copy of the line left. So the cursor's place in the line as drawn is
// noted, and the terminal asked where its cursor stands now; its answer brings the redraw.
// Both come while a key is awaited, so that an incremental search goes on after them. Nothing
// is drawn anew on a terminal that takes no escape sequences.
void TakeResize(LineEditor::State &state) {
  if (!state.escapes) {
    lib.Resize(state.editor);
    return;
  }
  if (!state.redrawPending) {
    const LineInfoW *line = lib.Line(state.editor);
    std::wstring_view beforeCursor(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer));
    state.resizeColumn = static_cast<int>(kPrompt.size()) + DisplayColumns(beforeCursor);
    state.drawnWidth = TerminalColumns(state.editor);
    state.redrawPending = true;
  }
  WriteTerminal(kAskCursorPosition);
  ++state.reportsAsked;
}

// The line drawn afresh at the new width from its first row, and all below it cleared; the
// output above stays as it was. A search's row, which libedit holds in the line, is drawn
// again under it.
void Redraw(LineEditor::State &state) {
  state.redrawPending = false;
  lib.Resize(state.editor);
  int rowsUp = RowsUpToLineStart(state.resizeColumn, state.drawnWidth, TerminalColumns(state.editor), state.report);
  std::string move = "\r";
  if (rowsUp > 0) move += "\x1b[" + std::to_string(rowsUp) + "A";
  WriteTerminal(move.append(kClearToEndOfScreen));
  lib.Set(state.editor, EL_REFRESH);
}

// The keys, read one byte at a time as libedit reads them, in the terminal's character set; a
// byte that starts no character there is dropped. A resize is taken while the key is awaited
// (after a paste, when it came during one), and the program's going on after a stop ends the
// wait with kContinueKey. In an incremental search, an escape sequence (an arrow, Home,
// Delete) ends the search, which ESC does, and then acts as it does in the line, as in bash;
// Ctrl-C ends it too, and then drops the line (InterruptKey).
int ReadKey(EditLine *editor, wchar_t *key) {
  LineEditor::State &state = StateOf(editor);
  char bytes[MB_LEN_MAX];
  std::size_t held = 0;
  for (;;) {
    if (held == 0) {
      if (state.escapeAgain) {
        state.escapeAgain = false;
        *key = kEscape;
        return 1;
      }
      if (resized && !state.pasting) {
        resized = 0;
        TakeResize(state);
      }
      if (TerminalGuard::TakeContinued()) {
        *key = kContinueKey[0];
        return 1;
      }
    }
    char byte;
    bool asItIs = !state.replay.empty();
    if (asItIs) {
      byte = state.replay.front();
      state.replay.erase(0, 1);
    } else {
      ssize_t n = NextByte(state, byte);
      if (n == 0) return 0;
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (held == 0 && state.reportsAsked > 0) {
        if (TakeReport(state, byte)) Redraw(state);
        continue;
      }
      if (byte == kEscape && held == 0 && Searching(editor) &&
          (!state.typedAhead.empty() || InputWaits(kSequenceWaitMs)))
        state.escapeAgain = true;
    }
    if (held == 0 && Searching(editor)) {
      state.searched = true;
      if (byte == kInterrupt) state.searchInterrupted = true;
    }
    bytes[held++] = byte;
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
  int columns = TerminalColumns(state.editor);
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
// follows and the line is dropped; on an empty line the session ends, but right after a
// paste, when the Ctrl-C may be meant to stop the paste that was answered already, and when it
// ended a search, as it does in bash.
unsigned char InterruptKey(EditLine *editor, int) {
  LineEditor::State &state = StateOf(editor);
  const LineInfoW *line = lib.Line(editor);
  if (line->buffer == line->lastchar && !state.afterPaste && !state.searchInterrupted) return CC_EOF;
  state.afterPaste = false;
  state.searchInterrupted = false;
  state.interrupted = true;
  lib.Cursor(editor, static_cast<int>(line->lastchar - line->cursor));
  lib.InsertStr(editor, L"^C");
  lib.Push(editor, L"\n");
  return CC_REFRESH;
}

// Ctrl-Z stops the program as a terminal's own Ctrl-Z does; the terminal goes back to the
// shell as it was found, comes back when the program goes on, and the line shows afresh.
unsigned char SuspendKey(EditLine *, int) {
  std::raise(SIGTSTP);
  TerminalGuard::TakeContinued();
  return CC_REDISPLAY;
}

// The line a paste enters is shown as its later lines are (Read): a longer one cut after
// kShownPasteLine bytes, marked; it is kept whole to be handed out.
void ShowCut(LineEditor::State &state) {
  const LineInfoW *line = lib.Line(state.editor);
  auto length = static_cast<int>(line->lastchar - line->buffer);
  auto afterCursor = static_cast<int>(line->lastchar - line->cursor);
  std::string whole = ToUtf8(std::wstring_view(line->buffer, static_cast<std::size_t>(length)));
  std::string_view shown = CutAtCharacter(whole, kShownPasteLine);
  if (shown.size() == whole.size()) return;
  // In a character set without the mark, its look-alike, as the answers write it.
  std::wstring mark = FromUtf8(kCutMark);
  char encoded[MB_LEN_MAX];
  std::mbstate_t shift{};
  bool inCharset = std::wcrtomb(encoded, mark[0], &shift) != static_cast<std::size_t>(-1);
  std::wstring cut = FromUtf8(shown).append(inCharset ? mark : L"...");
  lib.Cursor(state.editor, afterCursor);
  lib.DeleteStr(state.editor, length);
  lib.InsertStr(state.editor, cut.c_str());
  state.pastedWhole = std::move(whole);
}

bool Blank(std::wstring_view line) { return line.find_first_not_of(L' ') == std::wstring_view::npos; }

// A paste is text, not keys: read whole up to its end mark, its tabs made blanks (no
// completion), and cut at its line ends (CR, LF or both). Its first line goes into the line
// being edited, which is then entered; the lines after it are answered in turn as though
// typed, and a last line without its line end waits in the next line to be edited. Blank
// lines do nothing, and show nothing: a terminal that sends a CR LF as two line ends adds
// none.
unsigned char PasteKey(EditLine *editor, int) {
  LineEditor::State &state = StateOf(editor);
  std::wstring text;
  state.pasting = true;
  wchar_t key;
  while (!text.ends_with(kPasteEnd) && lib.Getc(editor, &key) > 0) text += key;
  state.pasting = false;
  if (text.ends_with(kPasteEnd)) text.resize(text.size() - kPasteEnd.size());
  std::replace(text.begin(), text.end(), L'\t', L' ');

  std::vector<std::wstring> lines;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find_first_of(L"\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::wstring::npos) break;
    start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
  }
  std::wstring tail = std::move(lines.back());
  lines.pop_back();
  // The line being edited is entered when the paste begins with a line end.
  const LineInfoW *current = lib.Line(editor);
  bool editedLine = current->buffer != current->lastchar;
  lines.erase(std::remove_if(lines.begin() + (editedLine && !lines.empty() ? 1 : 0), lines.end(), Blank), lines.end());
  if (lines.empty()) {
    lib.InsertStr(editor, tail.c_str());
    return CC_REFRESH;
  }
  for (auto line = lines.begin() + 1; line != lines.end(); ++line) state.pasted.push_back(ToUtf8(*line));
  state.pasteTail = std::move(tail);
  if (!lines.front().empty()) lib.InsertStr(editor, lines.front().c_str());
  ShowCut(state);
  lib.Push(editor, L"\n");
  state.pasteEntered = true;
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
  EditLine *editor = unloaded.empty() ? lib.Init(kProgram.data(), stdin, stdout, stderr) : nullptr;
  if (editor == nullptr) {
    Complain(unloaded.empty() ? "no line editing or recall: libedit cannot set up this terminal"
                              : "no line editing or recall (install libedit2): " + unloaded);
    state_->plain = std::make_unique<PlainTerminal>();
    state_->escapes = TermTakesEscapes();
    return;
  }
  state_->editor = editor;
  state_->escapes = DescribedWithEscapes(editor);
  lib.Set(editor, EL_CLIENTDATA, state_.get());
  lib.Set(editor, EL_EDITOR, "emacs");
  // The session's own handlers give the terminal back on every signal (TerminalGuard), and
  // libedit's would send the signal to the whole process group.
  lib.Set(editor, EL_SIGNAL, 0);
  lib.Set(editor, EL_PROMPT, &Prompt);
  lib.WideSet(editor, EL_GETCFN, &ReadKey);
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
  std::signal(SIGWINCH, SIG_DFL);
}

bool LineEditor::TakesEscapes() const { return state_->escapes; }

namespace {

// A line entered, shown whole after its prompt: up to kShownPasteLine bytes, a longer one
// marked.
void ShowLine(LineEditor::State &state, std::string_view line) {
  std::string_view shown = CutAtCharacter(line, kShownPasteLine);
  state.out.Reserve(OutputBuffer::kRecordRoom);
  state.out.Put(kPrompt);
  PutShown(state.out, shown);
  if (shown.size() < line.size()) state.out.Put(kCutMark);
  state.out.Put('\n');
}

bool PasteLeft(const LineEditor::State &state) { return !state.pasted.empty() || !state.pasteTail.empty(); }

// Ctrl-C while a paste is answered: what is left of it is dropped, and said so.
void DropPaste(LineEditor::State &state, bool bySignal) {
  std::size_t left = state.pasted.size() + (state.pasteTail.empty() ? 0 : 1);
  state.pasted.clear();
  state.pasteTail.clear();
  state.afterPaste = true;
  // The terminal showed the Ctrl-C that it turned into a signal.
  state.out.Put(bySignal ? "\n" : "^C\n");
  state.out.Flush();
  Complain("Ctrl-C: the paste's last " + std::to_string(left) + (left == 1 ? " line is" : " lines are") + " dropped");
}

}  // namespace

bool LineEditor::Read(std::string &line) {
  State &state = *state_;
  if (!state.out.Flush()) return false;
  if (PasteLeft(state)) {
    bool bySignal = TerminalGuard::TakePasteInterrupt();
    if (bySignal || InterruptTypedAhead(state)) DropPaste(state, bySignal);
  }
  if (!state.pasted.empty()) {
    // A line of a paste, shown after its prompt as though typed.
    TerminalGuard::AnswerPaste(true);
    line = std::move(state.pasted.front());
    state.pasted.pop_front();
    ShowLine(state, line);
    return state.out.Flush();
  }
  TerminalGuard::AnswerPaste(false);
  if (state.editor == nullptr) {
    if (!state.plain->Read(kPrompt, line)) return false;
    std::string converted;
    line = std::string(InUtf8(line, converted));
    return true;
  }
  if (!state.pasteTail.empty()) {
    std::wstring rest = std::wstring(kPasteStart) + state.pasteTail + std::wstring(kPasteEnd);
    state.pasteTail.clear();
    lib.Push(state.editor, rest.c_str());
  }
  // libedit takes the width as it is now when it begins a line, and draws it.
  resized = 0;
  state.redrawPending = false;
  for (;;) {
    state.interrupted = false;
    state.searched = false;
    int count = 0;
    BracketPastes(state, true);
    const wchar_t *read = lib.Gets(state.editor, &count);
    BracketPastes(state, false);
    if (read == nullptr && count < 0 && errno == EINTR) continue;
    if (read == nullptr || count <= 0) return false;
    state.afterPaste = state.pasteEntered;
    state.pasteEntered = false;
    if (state.interrupted) continue;
    TerminalGuard::AnswerPaste(PasteLeft(state));
    std::wstring_view typed(read, static_cast<std::size_t>(count));
    if (typed.ends_with(L'\n')) typed.remove_suffix(1);
    line = state.pastedWhole.empty() ? ToUtf8(typed) : std::move(state.pastedWhole);
    state.pastedWhole.clear();
    // Without escape sequences libedit cannot take back the row below the line where it shows
    // a search, nor draw the line found whole above it: it is shown again once entered.
    if (state.searched && !state.escapes) ShowLine(state, line);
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
