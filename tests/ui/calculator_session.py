"""What the end-to-end tests share: the real calculator started on the
current display and session bus, driven by real key presses and clicks
(xdotool), found and read over AT-SPI, and closed as its close button or the
window manager closes it. Debian's python3 with python3-xlib and
python3-pyatspi."""
import subprocess
import sys

import pyatspi

import atspi_tree
from atspi_tree import walk
from Xlib import X, display, protocol

CAPTION = "Zorbel 3  Ver.4.3a"
PREFIX = "e2e: "


def fail(message):
    sys.exit(PREFIX + message)


def wait_for(what, find, timeout=20):
    return atspi_tree.wait_for(what, find, timeout, prefix=PREFIX)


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


def window_manager_running():
    d = display.Display()
    return d.screen().root.get_full_property(d.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType) is not None


def send_close_request(window_id):
    """The close button's request, straight to the window (WM_DELETE_WINDOW)."""
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.sync()


def find_window(pid, caption, timeout=10):
    """The shown window of process `pid` with this caption, or None: one of
    several programs running at once."""
    try:
        out = subprocess.run(["xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid", str(pid),
                              "--name", "^" + caption + "$"], capture_output=True, text=True,
                             timeout=timeout).stdout.split()
    except subprocess.TimeoutExpired:
        return None
    return int(out[0]) if out else None


class Session:
    def __init__(self, program):
        self.process = subprocess.Popen([program], cwd="/", stderr=subprocess.PIPE, text=True)
        self.window = find_window(self.process.pid, CAPTION)
        if not self.window:
            fail("the window did not appear")
        # Give the new window the keyboard focus: a window manager does it
        # when asked; without one, the test does it itself.
        focus = "windowactivate" if window_manager_running() else "windowfocus"
        subprocess.run(["xdotool", focus, "--sync", str(self.window)], check=True, timeout=10)
        desktop = pyatspi.Registry.getDesktop(0)
        self.app = wait_for("the program over AT-SPI", lambda: next(
            (a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
             if a is not None and a.name == "zorbel3" and a.get_process_id() == self.process.pid), None))
        wait_for("the main window over AT-SPI", lambda: self.named("registers", pyatspi.ROLE_TABLE))

    def named(self, name, role):
        return next((a for a in walk(self.app) if a.name == name and a.getRole() == role), None)

    def text(self, name):
        acc = self.named(name, pyatspi.ROLE_TEXT)
        return acc.queryText().getText(0, -1)

    def checked(self, name):
        return self.named(name, pyatspi.ROLE_CHECK_BOX).getState().contains(pyatspi.STATE_CHECKED)

    def type_line(self, text):
        subprocess.run(["xdotool", "type", "--delay", "30", "--", text], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def click(self, acc):
        """A real click in the middle of a control. The program handles its
        input in order: what follows by key or click comes after it."""
        x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)

    def key(self, name):
        subprocess.run(["xdotool", "key", name], check=True)

    def enter(self, expression):
        before = self.text("result")
        self.click(self.named("expression", pyatspi.ROLE_TEXT))
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], check=True)
        self.type_line(expression)
        wait_for("the result of %r (the entry line reads %r)" % (expression, self.text("expression")),
                 lambda: self.text("result") != before)

    def history(self):
        combo = next(a for a in walk(self.app) if a.getRole() == pyatspi.ROLE_COMBO_BOX)
        return [a.name for a in walk(combo) if a.getRole() == pyatspi.ROLE_MENU_ITEM]

    def register_rows(self):
        """The register list's lines as a screen reader says them."""
        table = self.named("registers", pyatspi.ROLE_TABLE)
        return [a.name for a in walk(table) if a.getRole() == pyatspi.ROLE_TABLE_CELL]

    def register_cell(self, n):
        table = self.named("registers", pyatspi.ROLE_TABLE)
        return [a for a in walk(table) if a.getRole() == pyatspi.ROLE_TABLE_CELL][n]

    def close(self, request=send_close_request):
        """Closes the window by `request` (the close button's by default) and
        waits for the program to end cleanly."""
        request(self.window)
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
