#!/usr/bin/python3
"""Checks the calculator's accessible tree over AT-SPI (Debian's python3-pyatspi).
Usage: atspi_names.py APP_NAME USER_GUIDE_FILE; exits 1 naming what is wrong."""
import sys

import pyatspi

from atspi_tree import wait_for, walk

# Names a screen reader says for each control (the captions that read well
# are their own names).
EXPECTED = {
    "expression": pyatspi.ROLE_TEXT, "result": pyatspi.ROLE_TEXT, "registers": pyatspi.ROLE_TABLE,
    "register name": pyatspi.ROLE_TEXT, "store": pyatspi.ROLE_PUSH_BUTTON,
    "register number": pyatspi.ROLE_PUSH_BUTTON, "precision": pyatspi.ROLE_TEXT, "digits": pyatspi.ROLE_TEXT,
    "dot or comma": pyatspi.ROLE_CHECK_BOX, "help": pyatspi.ROLE_CHECK_BOX,
    "degrees": pyatspi.ROLE_RADIO_BUTTON, "radians": pyatspi.ROLE_RADIO_BUTTON,
    "general": pyatspi.ROLE_RADIO_BUTTON, "exponential": pyatspi.ROLE_RADIO_BUTTON,
    "fixed": pyatspi.ROLE_RADIO_BUTTON, "dotted": pyatspi.ROLE_RADIO_BUTTON, "dollar": pyatspi.ROLE_RADIO_BUTTON,
    "Zorbel": pyatspi.ROLE_ICON, "DownLoad Address": pyatspi.ROLE_PUSH_BUTTON,
    "trig": pyatspi.ROLE_PANEL, "mode": pyatspi.ROLE_PANEL,
}
INTERACTIVE = {pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
               pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_SPIN_BUTTON}


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    return next((desktop.getChildAtIndex(i) for i in range(desktop.childCount)
                 if desktop.getChildAtIndex(i) and desktop.getChildAtIndex(i).name == name), None)


def named(app, name, role):
    return next((acc for acc in walk(app) if acc.name == name and acc.getRole() == role), None)


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, -1)


def main():
    app_name, guide_path = sys.argv[1], sys.argv[2]
    app = wait_for("the application " + app_name, lambda: application(app_name))
    wait_for("the main window", lambda: named(app, "Zorbel 3  Ver.4.3a", pyatspi.ROLE_FRAME))
    problems = []
    for name, role in EXPECTED.items():
        if not named(app, name, role):
            problems.append("no %s named %r" % (role, name))
    for acc in walk(app):
        if acc.getRole() in INTERACTIVE and not acc.name:
            problems.append("an unnamed %s" % acc.getRoleName())
    entry = named(app, "expression", pyatspi.ROLE_TEXT)
    if entry and not entry.getState().contains(pyatspi.STATE_FOCUSED):
        problems.append("the entry line does not have the focus")
    if entry and text_of(entry) != "Enter an expression":
        problems.append("the entry line reads %r" % text_of(entry))
    # The entry line tells the result field's text in its description, which
    # a screen reader speaks when it changes; it must have one from the start.
    if entry and entry.description != "result":
        problems.append("the entry line's description is %r, not the result field's text" % entry.description)

    help_box = named(app, "help", pyatspi.ROLE_CHECK_BOX)
    if help_box:
        help_box.queryAction().doAction(0)
        guide = wait_for("the user guide", lambda: named(app, "user guide", pyatspi.ROLE_TEXT))
        with open(guide_path, encoding="utf-8") as f:
            if text_of(guide) != f.read():
                problems.append("the user guide's text differs from " + guide_path)
        # A screen reader reads on from the caret.
        if guide.queryText().caretOffset != 0:
            problems.append("the user guide's caret is at %d, not at its start" % guide.queryText().caretOffset)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
