#pragma once

// The terminal of an interactive session, given back as it was found whatever ends or stops
// the program. A signal that ends it, sent by a key or by kill, first turns the marking of
// pastes off and puts the terminal's modes back as they were found; one that stops it
// (Ctrl-Z, SIGTSTP) does so too, and when the program goes on, its modes and the marking are
// as they were before the stop. SIGINT while a paste is answered ends nothing: it stops the
// paste. One guard at a time, made before anything changes the terminal.
class TerminalGuard {
public:
  TerminalGuard();
  // The modes as found, and every signal's own action.
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard &) = delete;
  TerminalGuard &operator=(const TerminalGuard &) = delete;

  // Asks the terminal to mark pastes, or no longer to; a signal turns it off.
  static void MarkPastes(bool on);

  // While a paste's lines are answered, SIGINT (a Ctrl-C the terminal turns into one) asks
  // to drop the rest of the paste; TakePasteInterrupt tells whether it did since last asked.
  static void AnswerPaste(bool answering);
  static bool TakePasteInterrupt();

  // Whether the program went on after a stop since last asked: the line shows afresh.
  static bool TakeContinued();
};
