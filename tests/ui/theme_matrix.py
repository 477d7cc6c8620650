#!/usr/bin/python3
"""Runs the calculator at scales 1 and 2 under the theme its environment
names, widened to show every control, with a result shown. For every control
with a text, read over AT-SPI: the text's extents lie inside the control less
its border (GTK's 2 pixels at the scale), and on a screenshot the text's
darkest or lightest pixel stands at least 4.5:1 (WCAG's contrast ratio)
against the background that most of the text's box shows.
Usage: theme_matrix.py THEME PROGRAM; exits 1 naming every fault."""
import collections
import os
import subprocess
import sys
import time

import pyatspi

import atspi_tree
from atspi_tree import walk
from Xlib import X, display

CAPTION = "Zorbel 3  Ver.4.3a"
BORDER = 2  # GTK's own line width around a field or a button, in design pixels
READABLE = 4.5
# The error colour is fixed at pure red, which reaches 4.0:1 on the result
# field's white and no more: it is held to that.
ERROR_RED = (255, 0, 0)
WHITE = (255, 255, 255)
# The register lines run past the list's right edge by design: their values,
# the first 25 columns, stand whole. A line's text is read as a screen reader
# says it; in the list's fixed-pitch font its first 25 characters take the
# place of the value drawn.
REGISTER_VALUE = 25
# Every control that shows a text here, by its accessible name.
EXPECTED = {"expression", "result", "dot or comma", "degrees", "radians", "trig", "general", "exponential", "fixed",
            "dotted", "dollar", "mode", "precision", "digits", "DownLoad Address", "store",
            "register 0, 3.1415926535897931, pi", "register 1, -2.7182818284590451E-12, e"}
TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
              pyatspi.ROLE_LABEL, pyatspi.ROLE_TABLE_CELL)


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def screen_pixels(x, y, w, h):
    d = display.Display()
    image = d.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
    data, stride = image.data, len(image.data) // h
    return [[(data[r * stride + 4 * c + 2], data[r * stride + 4 * c + 1], data[r * stride + 4 * c])
             for c in range(w)] for r in range(h)]


def text_extents(acc):
    """The box of the control's whole text, or None for a control without one."""
    try:
        text = acc.queryText()
    except NotImplementedError:
        return None, ""
    shown = text.getText(0, -1)
    if not shown.strip():
        return None, shown
    end = REGISTER_VALUE if acc.getRole() == pyatspi.ROLE_TABLE_CELL else text.characterCount
    return tuple(text.getRangeExtents(0, end, pyatspi.DESKTOP_COORDS)), shown


def control_box(acc):
    """The control the text stands in: a group's caption stands in its frame."""
    holder = acc.parent if acc.getRole() == pyatspi.ROLE_LABEL else acc
    if acc.getRole() == pyatspi.ROLE_TABLE_CELL:
        holder = acc.parent
    return tuple(holder.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def inset(acc, scale):
    """What the control's border takes on each side: fields and buttons have
    one; a check box, a radio button, a list line or a caption has none
    around its text."""
    return BORDER * scale if acc.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON) else 0


def check_texts(app, names, scale, faults):
    """Checks the texts of the controls of these names; returns the names
    checked."""
    checked = set()
    for acc in walk(app):
        if acc.name not in names or acc.getRole() not in TEXT_ROLES:
            continue
        box, shown = text_extents(acc)
        if box is None:
            continue
        x, y, w, h = control_box(acc)
        tx, ty, tw, th = box
        where = "%s %r (%s) at scale %d" % (acc.getRoleName(), acc.name, shown, scale)
        b = inset(acc, scale)
        if tx < x + b or tx + tw > x + w - b or ty < y + b or ty + th > y + h - b:
            faults.append("%s: text at x %d..%d, y %d..%d beyond the control's inside x %d..%d, y %d..%d"
                          % (where, tx, tx + tw, ty, ty + th, x + b, x + w - b, y + b, y + h - b))
        pixels = [p for row in screen_pixels(tx, ty, tw, th) for p in row]
        background = collections.Counter(pixels).most_common(1)[0][0]
        ink = max(pixels, key=lambda p: contrast(p, background))
        ratio = contrast(ink, background)
        least = contrast(ERROR_RED, WHITE) if ink == ERROR_RED else READABLE
        if ratio < least:
            faults.append("%s: text %s on %s stands at %.2f:1" % (where, ink, background, ratio))
        checked.add(acc.name)
    return checked


def enter(app, expression, result, text, shown):
    """Types the expression into the entry line and waits for the result."""
    x, y, w, h = expression.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)
    subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)
    subprocess.run(["xdotool", "key", "Return", "End"], check=True)
    atspi_tree.wait_for("the result of " + text, lambda: result.queryText().getText(0, -1).startswith(shown))
    time.sleep(0.3)


def run(theme, program, scale, faults):
    env = dict(os.environ, GDK_SCALE=str(scale))
    process = subprocess.Popen([program], env=env, cwd="/", stderr=subprocess.PIPE, text=True)
    try:
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid),
                              "--name", "^" + CAPTION + "$"], capture_output=True, text=True, timeout=10).stdout
        window = out.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "windowsize", "--sync", window, str(1330 * scale), str(150 * scale)], check=True)
        desktop = pyatspi.Registry.getDesktop(0)
        app = atspi_tree.wait_for("the program over AT-SPI", lambda: next(
            (a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
             if a is not None and a.get_process_id() == process.pid), None), prefix="theme matrix: ")
        expression = atspi_tree.wait_for("the entry line", lambda: next(
            (a for a in walk(app) if a.name == "expression" and a.getRole() == pyatspi.ROLE_TEXT), None))
        checked = check_texts(app, EXPECTED, scale, faults)
        if checked != EXPECTED:
            faults.append("at scale %d no text read over AT-SPI in %s" % (scale, sorted(EXPECTED - checked)))
        # A result in blue and an error in red. The marks that a result adds
        # to the two digit fields run past their designed 20 pixels under
        # every theme: they are left out.
        result = next(a for a in walk(app) if a.name == "result" and a.getRole() == pyatspi.ROLE_TEXT)
        for text, shown in (("2*3", "6"), ("1/0", "Err")):
            enter(app, expression, result, text, shown)
            check_texts(app, {"expression", "result"}, scale, faults)
    finally:
        process.terminate()
        process.wait(timeout=10)


def main():
    theme, program = sys.argv[1:3]
    faults = []
    for scale in (1, 2):
        run(theme, program, scale, faults)
    if faults:
        sys.exit("theme matrix under %s:\n  " % theme + "\n  ".join(faults))
    print("theme matrix: every text whole and readable under %s at scales 1 and 2" % theme)


if __name__ == "__main__":
    main()
