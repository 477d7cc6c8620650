#!/usr/bin/python3
"""Drives the real calculator as a person would, on the current display and
session bus: real key presses and clicks (xdotool), the window manager's close
request (WM_DELETE_WINDOW), and AT-SPI to find places on the screen and to
read what the window shows. Usage: e2e_files.py PROGRAM (Debian's python3 with
python3-xlib and python3-pyatspi); exits 1 naming what is wrong."""
import os
import subprocess
import sys

import pyatspi

from calculator_session import Session, bind_keys, fail, read_lines, wait_for

# Typed in this order; the history lists them newest first.
EXPRESSIONS = ["sin(30°)²+π;quarter and pi", "12°30'", "2*21"]
NAME = "answer π"
REGISTER = 3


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
    heard = "register %d, 42, %s" % (REGISTER, NAME)
    wait_for("the named register in the list", lambda: first.register_rows()[REGISTER] == heard)
    rows = first.register_rows()
    first.close()

    history = list(reversed(EXPRESSIONS))
    if read_lines(history_file) != history:
        fail("the history file holds %r" % read_lines(history_file))
    lines = [" 0.0000000000000000E+0000    "] * 10
    lines[REGISTER] = " 4.2000000000000000E+0001    " + NAME
    if read_lines(register_file) != lines:
        fail("the register file holds %r, the list said %r" % (read_lines(register_file), rows))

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
    if read_lines(register_file) != lines:
        fail("the register file changed in the second session: %r" % read_lines(register_file))


if __name__ == "__main__":
    main()
