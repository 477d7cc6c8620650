#!/usr/bin/python3
"""Checks the calculator's accessible tree over AT-SPI (Debian's python3-pyatspi).
Usage: atspi_names.py APP_NAME USER_GUIDE_FILE; exits 1 naming what is wrong."""
import subprocess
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


def register_lines(app):
    """The register list's lines as a screen reader reads them, each with the
    row it is in and the number of rows."""
    table = named(app, "registers", pyatspi.ROLE_TABLE)
    cells = table.queryTable()
    return [(cell.name, text_of(cell), cells.getRowAtIndex(cell.getIndexInParent()), cells.nRows)
            for cell in walk(table) if cell.getRole() == pyatspi.ROLE_TABLE_CELL]


def heard_lines(names):
    return [(name, name, row, len(names)) for row, name in enumerate(names)]


def check_registers(app, problems):
    """A register line is heard by its register's number, its value as a
    result reads and its name, in the row of its register; the register
    number button says which register it puts into the entry line. The
    register file holds three lines, the second no number."""
    read = heard_lines(["register 0, 42, five", "register 1, 0", "register 2, -0.5"])
    if register_lines(app) != read:
        problems.append("the register lines as read are heard as %r, not %r" % (register_lines(app), read))
    # The first arrow key selects register 0, which rebuilds the list; three
    # more select register 3.
    named(app, "registers", pyatspi.ROLE_TABLE).queryComponent().grabFocus()
    subprocess.run(["xdotool", "key", "--delay", "100", "Down", "Down", "Down", "Down"], check=True)
    number = wait_for("the register number button of register 3",
                      lambda: named(app, "register number 3", pyatspi.ROLE_PUSH_BUTTON))
    if text_of(number) != "3":
        problems.append("the register number button of register 3 shows %r" % text_of(number))
    rebuilt = heard_lines(["register 0, 42, five", "register 1, 0", "register 2, -0.5"] +
                         ["register %d, 0" % n for n in range(3, 10)])
    if register_lines(app) != rebuilt:
        problems.append("the rebuilt register lines are heard as %r, not %r" % (register_lines(app), rebuilt))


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
    # a screen reader speaks when it changes; the start text is no result.
    if entry and entry.description != "":
        problems.append("the entry line's description at start is %r" % entry.description)
    check_registers(app, problems)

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
