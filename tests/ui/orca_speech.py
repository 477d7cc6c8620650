#!/usr/bin/python3
"""Works the calculator with the keyboard only under the Orca screen reader
and checks what Orca said, read from its debug log: the window's title at
every start, every result after Enter, the same one twice too, one Tab stop
for the entry line, every register by its number, what the register panel
did or why it did nothing, every step of the digit fields, the help window
read from its first line, and the error box with both its buttons.
Usage: orca_speech.py ZORBEL3 ORCA_LOG (on the display and bus Orca serves)."""
import os
import re
import signal
import subprocess
import sys
import time

from gi.repository import Gio, GLib
from Xlib import X, display, protocol

CAPTION = "Zorbel 3  Ver.4.3a"
# An utterance may run over several lines (a hint of several lines does).
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*\[?\{'established'", re.S)
# Orca answers in tenths of a second; a busy machine may take seconds.
PATIENCE = 30
STARTS = 10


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

    def after(self, keys_pressed, *texts):
        """Presses the keys and waits for Orca to say one of the texts after
        them."""
        self.set_mark()
        keys(*keys_pressed)
        return self.wait_for(" or ".join(map(repr, texts)), lambda u: u.strip(" .") in texts)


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


def wait_for_end(calculator):
    try:
        status = calculator.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        calculator.kill()
        fail("the program did not end when its window was closed")
    errors = calculator.stderr.read()
    if status != 0 or errors:
        fail("the program ended with status %d: %s" % (status, errors))


# A field that takes the focus with its text selected: Orca names it, or, on
# a busy machine, may take the selection's news first and say its text only.
def focus_on(name, text):
    return name + " text", text + " selected"


def registry():
    """The process id of this session's accessibility registry."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
                                Gio.DBusCallFlags.NONE, -1).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetConnectionUnixProcessID", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)), None,
                         Gio.DBusCallFlags.NONE, -1).unpack()[0]


def active_window():
    out = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else None


def start(program, speech, busy_registry=False):
    """Starts the calculator; the window is named before the entry line. A
    busy registry answers the program's accessibility bridge only once the
    window is active, and a while after."""
    speech.set_mark()
    held = registry() if busy_registry else None
    if held:
        os.kill(held, signal.SIGSTOP)
    try:
        calculator = subprocess.Popen([program], cwd="/", stderr=subprocess.PIPE, text=True)
        window = find_window(calculator.pid)
        if held:
            end = time.monotonic() + PATIENCE
            while active_window() != window and time.monotonic() < end:
                time.sleep(0.1)
            # Long enough for the program to have handled its activation;
            # a shorter hold only tests less.
            time.sleep(1)
    finally:
        if held:
            os.kill(held, signal.SIGCONT)
    speech.wait_for("the window's title", lambda u: u.strip(" .") == CAPTION + " frame")
    speech.wait_for("the entry line after the title", lambda u: u.startswith("expression editable combo box") or
                    u.strip(" .") == "Enter an expression selected")
    return calculator, window


def entry_line(speech):
    for typed, result in [("2+3", "5"), ("", "5"), ("1/0", "Err /0"), ("2*21", "42")]:
        if typed:
            keys("ctrl+a", "BackSpace")
            type_text(typed)
        speech.after(["Return"], result)
    # The drop-down's button is no stop of its own: Tab goes on to the result.
    speech.set_mark()
    keys("Tab")
    result_field = focus_on("result", "42")
    if "combo box" in speech.wait_for("the next stop", lambda u: u.strip(" .") in result_field or "combo box" in u):
        fail("Tab from the entry line did not reach the result field: %r" % speech.said()[speech.mark - 1:])
    speech.after(["shift+Tab"], "expression editable combo box", "2*21 selected")
    # F4 opens the history as Alt+Down does, which Orca announces or not as
    # its events come in; the arrow keys read the history, and Escape closes
    # it, which brings the focus back to the entry line.
    keys("F4")
    speech.after(["Down"], "2*21")
    speech.after(["Escape"], "expression editable combo box", "2*21 selected")


def register_panel(speech):
    """From the entry line, with no register selected and an empty list; 42
    is the last result."""
    speech.after(["shift+Tab"], "register number push button")
    speech.after(["space"], "no register selected")
    speech.after(["shift+Tab", "shift+Tab"], "store push button")
    speech.after(["space"], "no register selected")
    speech.after(["shift+Tab"], "register name text")
    speech.after(["Return"], "no register selected")
    speech.after(["Tab", "Tab"], "table with 0 rows 1 column")
    speech.after(["space"], "10 rows")
    for register in range(4):
        speech.after(["Down"], "register %d, 0" % register)
    # Where am I: the row is counted from 1, register 0 in row 1.
    speech.after(["KP_Enter"], "column 1 of 1 row 4 of 10")
    speech.after(["shift+Tab"], "store push button")
    speech.after(["space"], "register 3, 42")
    # The focus stayed on the button: Tab into the list is heard.
    speech.after(["Tab"], "register 3, 42")
    speech.after(["shift+Tab", "shift+Tab"], "register name text")
    type_text("five")
    speech.after(["Return"], "register 3, 42, five")
    speech.after(["Tab", "Tab", "Tab"], "register number 3 push button")
    speech.after(["space"], "reg(3) added")
    speech.after(["shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"], "DownLoad Address push button")
    speech.set_mark()
    keys("space")
    speech.wait_for_part("://")


def help_window(speech):
    speech.set_mark()
    keys("shift+Tab")
    speech.wait_for_part("help check box")
    speech.after(["space"], "ZORBEL 3")
    speech.set_mark()
    # Closed, the help window leaves the keyboard to the main window.
    keys("Escape")
    speech.wait_for_part("help check box checked")


def digit_fields(speech):
    """From the help check box: every step of both fields is heard, one at
    the limit too."""
    speech.after(["shift+Tab", "shift+Tab", "shift+Tab"], *focus_on("precision", '17"'))
    for key, value in [("Down", "16"), ("Down", "15"), ("Down", "14"), ("Up", "15")]:
        speech.after([key], value)
    speech.after(["Tab"], *focus_on("digits", "4&"))
    for key, value in [("Down", "3"), ("Down", "2"), ("Down", "2"), ("Up", "3")]:
        speech.after([key], value)


def error_box(speech, program, window):
    """A history file that cannot be written: the error box is an alert, read
    with its message, both its buttons and the one with the focus; Tab goes
    from button to button."""
    history = os.path.join(os.path.dirname(program), "zorbel3.SAV")
    os.mkdir(history)
    speech.set_mark()
    request_close(window)
    speech.wait_for("the error box as an alert", lambda u: u.startswith("alert"))
    speech.wait_for("the message and both buttons",
                    lambda u: "Unable to write file" in u and "Go on (Alt+G)" in u and "End program (Alt+E)" in u)
    speech.wait_for_text("Go on push button")
    speech.after(["Tab"], "End program push button")
    speech.after(["Tab"], "Go on push button")
    os.rmdir(history)
    return history


def main():
    program, log = sys.argv[1], sys.argv[2]
    speech = Speech(log)
    for n in range(STARTS - 1):
        calculator, window = start(program, speech, busy_registry=n == 0)
        request_close(window)
        wait_for_end(calculator)
    calculator, window = start(program, speech)
    entry_line(speech)
    register_panel(speech)
    help_window(speech)
    digit_fields(speech)
    history = error_box(speech, program, window)
    speech.after(["Return"], *focus_on("digits", "3"))
    request_close(window)
    wait_for_end(calculator)
    with open(history, encoding="utf-8") as f:
        if f.read() != "2*21\n2+3\n":
            fail("the history was not saved after the error box")

    # Each Enter said its result once; the last utterance came seconds ago.
    # The start texts of the entry line and the result field are no results.
    said = [u.strip(" .") for u in speech.said()]
    for text, times in [("5", 2), ("Err /0", 1), ("result", 0), ("Enter an expression", 0)]:
        if said.count(text) != times:
            fail("Orca said %r %d times, not %d: %r" % (text, said.count(text), times, said))
    print("orca: the title at %d starts, every result, one stop for the entry line, every register by its "
          "number, the panel's actions, every digit step, the help window and both buttons of the error box "
          "were heard" % STARTS)


if __name__ == "__main__":
    main()
