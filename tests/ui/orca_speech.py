#!/usr/bin/python3
"""Works the calculator with the keyboard only under the Orca screen reader
and checks what Orca said, read from its debug log: every result after Enter,
the same one twice too, the register list filled from the keyboard, the help
window read from its first line, and the error box.
Usage: orca_speech.py ZORBEL3 ORCA_LOG (on the display and bus Orca serves)."""
import os
import re
import subprocess
import sys
import time

from Xlib import X, display, protocol

CAPTION = "Zorbel 3  Ver.4.3a"
# An utterance may run over several lines (a hint of several lines does).
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*\[?\{'established'", re.S)
# Orca answers in tenths of a second; a busy machine may take seconds.
PATIENCE = 30


def fail(message):
    sys.exit("orca: " + message)


class Speech:
    """The utterances of Orca's log, read on from a mark."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def said(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return UTTERANCE.findall(f.read())

    def set_mark(self):
        self.mark = len(self.said())

    def wait_for(self, what, heard):
        """Waits until an utterance after the mark satisfies `heard`; moves the
        mark past it."""
        end = time.monotonic() + PATIENCE
        while True:
            said = self.said()
            for i in range(self.mark, len(said)):
                if heard(said[i]):
                    self.mark = i + 1
                    return said[i]
            if time.monotonic() > end:
                fail("Orca did not say %s; after the mark it said %r" % (what, said[self.mark:]))
            time.sleep(0.1)

    def wait_for_text(self, text):
        return self.wait_for(repr(text), lambda u: u.strip(" .") == text)

    def wait_for_part(self, part):
        return self.wait_for("anything with " + repr(part), lambda u: part in u)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "150", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "150", "--", text], check=True)


def find_window(pid):
    out = subprocess.run(["xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                          "^" + CAPTION + "$"], capture_output=True, text=True, timeout=PATIENCE).stdout.split()
    if not out:
        fail("the window did not appear")
    return int(out[0])


def request_close(window_id):
    """The close button's request (WM_DELETE_WINDOW)."""
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    event = protocol.event.ClientMessage(window=window, client_type=d.intern_atom("WM_PROTOCOLS"),
                                         data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.sync()


def main():
    program, log = sys.argv[1], sys.argv[2]
    speech = Speech(log)
    speech.set_mark()
    calculator = subprocess.Popen([program], cwd="/", stderr=subprocess.PIPE, text=True)
    window = find_window(calculator.pid)
    # Orca presents the focused entry line when the window comes up.
    speech.wait_for_part("expression")

    for typed, result in [("2+3", "5"), ("", "5"), ("1/0", "Err /0")]:
        if typed:
            keys("ctrl+a", "BackSpace")
            type_text(typed)
        speech.set_mark()
        keys("Return")
        speech.wait_for_text(result)

    # The register list, empty at first start: Space fills it, an arrow key
    # selects the first register.
    keys("shift+Tab", "shift+Tab")
    speech.wait_for_part("registers")
    keys("space")
    speech.set_mark()
    keys("Down")
    speech.wait_for_part("0.0000000000000000E+0000")

    # Back over the store button, the name edit and the download button to the
    # help check box.
    keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    speech.wait_for_part("help check box")
    speech.set_mark()
    keys("space")
    speech.wait_for_text("ZORBEL 3")
    speech.set_mark()
    # Closed, the help window leaves the keyboard to the main window.
    keys("Escape")
    speech.wait_for_part("help check box checked")

    # A history file that cannot be written: the error box is an alert, read
    # with its message and its default button.
    folder = os.path.dirname(program)
    history = os.path.join(folder, "zorbel3.SAV")
    os.mkdir(history)
    speech.set_mark()
    request_close(window)
    speech.wait_for("the error box as an alert", lambda u: u.startswith("alert"))
    speech.wait_for_part("Unable to write file")
    speech.wait_for_text("Go on push button")
    os.rmdir(history)
    keys("Return")
    speech.wait_for_part("help check box")
    request_close(window)
    try:
        status = calculator.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        calculator.kill()
        fail("the program did not end when its window was closed again")
    errors = calculator.stderr.read()
    if status != 0 or errors:
        fail("the program ended with status %d: %s" % (status, errors))
    with open(history, encoding="utf-8") as f:
        if f.read() != "2+3\n":
            fail("the history was not saved after the error box")

    # Each Enter said its result once; the last utterance came seconds ago.
    said = speech.said()
    for result, times in [("5", 2), ("Err /0", 1)]:
        if said.count(result) != times:
            fail("Orca said %r %d times, not %d: %r" % (result, said.count(result), times, said))
    print("orca: every result, the register list, the help window and the error box were heard")


if __name__ == "__main__":
    main()
