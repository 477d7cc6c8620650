#!/usr/bin/python3
"""Drives the real calculator as a person would, on the current display and
session bus: real key presses and clicks (xdotool), the window manager's close
request (WM_DELETE_WINDOW), and AT-SPI to find places on the screen and to
read what the window shows. Usage: e2e_files.py PROGRAM (Debian's python3 with
python3-xlib and python3-pyatspi); exits 1 naming what is wrong."""
import os
import subprocess
import sys
import time

import pyatspi

import atspi_tree
from atspi_tree import walk
from Xlib import X, XK, display, protocol

CAPTION = "Zorbel 3  Ver.4.3a"
# Typed in this order; the history lists them newest first.
EXPRESSIONS = ["sin(30°)²+π;quarter and pi", "12°30'", "2*21"]
NAME = "answer π"
REGISTER = 3


def fail(message):
    sys.exit("e2e: " + message)


def wait_for(what, find, timeout=10):
    return atspi_tree.wait_for(what, find, timeout, prefix="e2e: ")


def bind_keys(text):
    """Puts the characters that the US keymap lacks on spare keycodes before
    the program starts, so that xdotool does not remap a key while typing."""
    d = display.Display()
    low, high = d.display.info.min_keycode, d.display.info.max_keycode
    mapping = d.get_keyboard_mapping(low, high - low + 1)
    have = {sym for row in mapping for sym in row if sym}
    spare = [low + i for i, row in enumerate(mapping) if not any(row)]
    for ch in dict.fromkeys(text):
        sym = ord(ch) if ord(ch) <= 0xFF else 0x01000000 + ord(ch)
        if sym not in have:
            code = spare.pop()
            d.change_keyboard_mapping(code, [(sym, sym)])
    d.sync()


class Session:
    def __init__(self, program):
        self.process = subprocess.Popen([program], cwd="/", stderr=subprocess.PIPE, text=True)
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + CAPTION + "$"],
                             capture_output=True, text=True, timeout=10).stdout.split()
        if not out:
            fail("the window did not appear")
        self.window = int(out[0])
        # Give the new window the keyboard focus, as a window manager would.
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.window)], check=True)
        desktop = pyatspi.Registry.getDesktop(0)
        self.app = wait_for("the program over AT-SPI", lambda: next(
            (a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
             if a is not None and a.name == "zorbel3"), None))
        wait_for("the main window over AT-SPI", lambda: self.named("registers", pyatspi.ROLE_TABLE))

    def named(self, name, role):
        return next((a for a in walk(self.app) if a.name == name and a.getRole() == role), None)

    def text(self, name):
        acc = self.named(name, pyatspi.ROLE_TEXT)
        return acc.queryText().getText(0, -1)

    def type_line(self, text):
        subprocess.run(["xdotool", "type", "--delay", "30", "--", text], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def click(self, acc):
        x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
        time.sleep(0.3)

    def enter(self, expression):
        before = self.text("result")
        self.click(self.named("expression", pyatspi.ROLE_TEXT))
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
        self.type_line(expression)
        wait_for("the result of %r (the entry line reads %r)" % (expression, self.text("expression")),
                 lambda: self.text("result") != before, timeout=5)

    def history(self):
        combo = next(a for a in walk(self.app) if a.getRole() == pyatspi.ROLE_COMBO_BOX)
        return [a.name for a in walk(combo) if a.getRole() == pyatspi.ROLE_MENU_ITEM]

    def register_rows(self):
        table = self.named("registers", pyatspi.ROLE_TABLE)
        return [a.name for a in walk(table) if a.getRole() == pyatspi.ROLE_TABLE_CELL]

    def register_cell(self, n):
        table = self.named("registers", pyatspi.ROLE_TABLE)
        return [a for a in walk(table) if a.getRole() == pyatspi.ROLE_TABLE_CELL][n]

    def close(self):
        """Closes the window as its close button does and waits for the end."""
        d = display.Display()
        window = d.create_resource_object("window", self.window)
        protocols = d.intern_atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        d.sync()
        try:
            status = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the program did not end when its window was closed")
        errors = self.process.stderr.read()
        if status != 0 or errors:
            fail("the program ended with status %d: %s" % (status, errors))


def read_lines(path):
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    if not text.endswith("\n") or "\r" in text:
        fail("%s is not written with a line feed after every line: %r" % (path, text[-40:]))
    return text[:-1].split("\n")


def main():
    program = sys.argv[1]
    history_file = os.path.splitext(program)[0] + ".SAV"
    register_file = os.path.splitext(program)[0] + ".RAV"
    bind_keys("".join(EXPRESSIONS) + NAME)

    # The first session: three expressions, one stored and named register.
    first = Session(program)
    for expression in EXPRESSIONS:
        first.enter(expression)
    if first.text("result") != "42":
        fail("2*21 shows %r" % first.text("result"))
    subprocess.run(["xdotool", "windowsize", "--sync", str(first.window), "1330", "150"], check=True)
    # The first click on the empty list fills it; the next one selects.
    first.click(first.named("registers", pyatspi.ROLE_TABLE))
    wait_for("ten register lines", lambda: len(first.register_rows()) == 10)
    first.click(first.register_cell(REGISTER))
    first.click(first.named("store", pyatspi.ROLE_PUSH_BUTTON))
    first.click(first.named("register name", pyatspi.ROLE_TEXT))
    first.type_line(NAME)
    stored = " 4.2000000000000000E+0001    " + NAME
    wait_for("the named register in the list", lambda: first.register_rows()[REGISTER] == stored)
    rows = first.register_rows()
    first.close()

    history = list(reversed(EXPRESSIONS))
    if read_lines(history_file) != history:
        fail("the history file holds %r" % read_lines(history_file))
    if read_lines(register_file) != rows:
        fail("the register file holds %r, the list showed %r" % (read_lines(register_file), rows))

    # The second session finds everything back, in the window and in the engine.
    second = Session(program)
    if second.history() != history:
        fail("the history after a restart is %r" % second.history())
    if second.register_rows() != rows:
        fail("the register list after a restart is %r" % second.register_rows())
    second.enter("reg(%d)/2" % REGISTER)
    if second.text("result") != "21":
        fail("reg(%d)/2 after a restart shows %r" % (REGISTER, second.text("result")))
    second.close()
    if read_lines(history_file) != ["reg(%d)/2" % REGISTER] + history:
        fail("the history file after the second session holds %r" % read_lines(history_file))
    if read_lines(register_file) != rows:
        fail("the register file changed in the second session: %r" % read_lines(register_file))


if __name__ == "__main__":
    main()
