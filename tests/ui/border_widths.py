#!/usr/bin/python3
"""Starts the calculator at scales 1, 2 and 3, finds its controls (a field,
buttons, the register list, a group's frame, a check box, a radio button) over
AT-SPI and counts, on the screen, the pixels of each border across the
middle of the control, from its edge inward to the first pixel of the
window's silver (a button's face, the room around a list) or the fields'
white. A border of 2 pixels in the design is 2 times the
scale. A check box's square and a radio button's circle are outlined with
one of those two lines: from the control's edge, past the window's silver,
the dark pixels of the outline are the scale. Usage: border_widths.py PROGRAM; exits 1 naming every fault."""
import os
import subprocess
import sys

import pyatspi

import atspi_tree
from atspi_tree import walk
from theme_matrix import screen_pixels

CAPTION = "Zorbel 3  Ver.4.3a"
BORDER = 2
WHITE = (255, 255, 255)
SILVER = (192, 192, 192)
SCREEN_WIDTH = 3200
# The control (accessible name, role) and the side the border is counted
# from: a button's dark side, the bottom and right.
CONTROLS = (
    ("result", pyatspi.ROLE_TEXT, "left"),
    ("DownLoad Address", pyatspi.ROLE_PUSH_BUTTON, "right"),
    ("store", pyatspi.ROLE_PUSH_BUTTON, "right"),
    ("registers", pyatspi.ROLE_TABLE, "left"),
    ("trig", pyatspi.ROLE_PANEL, "left"),
)
OUTLINED = (("dot or comma", pyatspi.ROLE_CHECK_BOX), ("radians", pyatspi.ROLE_RADIO_BUTTON))


def border_width(box, side):
    """Pixels from the control's edge to its inside, across its middle."""
    x, y, w, h = box
    row = screen_pixels(x, y + h // 2, w, 1)[0]
    if side == "right":
        row = row[::-1]
    return next((i for i, pixel in enumerate(row) if pixel in (SILVER, WHITE)), len(row))


def outline_width(box):
    """The dark pixels of an indicator's outline, across its middle from
    the left."""
    x, y, w, h = box
    row = screen_pixels(x, y + h // 2, w, 1)[0]
    start = next((i for i, pixel in enumerate(row) if pixel != SILVER), len(row))
    return next((i for i, pixel in enumerate(row[start:]) if sum(pixel) >= 3 * 96), len(row) - start)


def find(app, name, role):
    return atspi_tree.wait_for(name, lambda: next(
        (a for a in walk(app) if a.name == name and a.getRole() == role), None), prefix="border widths: ")


def measure(program, scale, faults):
    env = dict(os.environ, GDK_SCALE=str(scale))
    process = subprocess.Popen([program], env=env, cwd="/")
    try:
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid),
                              "--name", "^" + CAPTION + "$"], capture_output=True, text=True, timeout=10).stdout
        window = out.split()[0]
        width = min(1330 * scale, SCREEN_WIDTH - 100)
        subprocess.run(["xdotool", "windowsize", "--sync", window, str(width), str(150 * scale)], check=True)
        desktop = pyatspi.Registry.getDesktop(0)
        app = atspi_tree.wait_for("the program over AT-SPI", lambda: next(
            (a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
             if a is not None and a.get_process_id() == process.pid), None), prefix="border widths: ")
        for name, role in OUTLINED:
            box = tuple(find(app, name, role).queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            got = atspi_tree.wait_for("%s drawn" % name, lambda: outline_width(box) or None)
            if got != scale:
                faults.append("%s at scale %d: an outline of %d pixels, not %d" % (name, scale, got, scale))
        for name, role, side in CONTROLS:
            acc = find(app, name, role)
            # The list's border is its scrolled pane's.
            holder = acc.parent if role == pyatspi.ROLE_TABLE else acc
            box = tuple(holder.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            got = atspi_tree.wait_for("%s drawn" % name, lambda: border_width(box, side) or None)
            if got != BORDER * scale:
                faults.append("%s at scale %d: a %s border of %d pixels, not %d" % (name, scale, side, got,
                                                                                      BORDER * scale))
    finally:
        process.terminate()
        process.wait(timeout=10)


def main():
    faults = []
    for scale in (1, 2, 3):
        measure(sys.argv[1], scale, faults)
    if faults:
        sys.exit("border widths:\n  " + "\n  ".join(faults))
    print("border widths: 2, 4 and 6 pixels at scales 1, 2 and 3, outlines 1, 2 and 3")


if __name__ == "__main__":
    main()
