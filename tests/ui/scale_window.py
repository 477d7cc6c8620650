#!/usr/bin/python3
"""Starts the real calculator on the current display with each way of asking
for a scale and reads its window over X, as a window manager would: the size
and place at start, the size limits, the icon, and a setting that cannot be
used named on standard error. At GDK_SCALE=2, and at 3 on a screen narrower
than the widest window at 3, the window is resized past its limits straight
on the server, with no window manager to hold it back.
Usage: scale_window.py PROGRAM (Debian's python3 with python3-xlib); exits 1
naming what is wrong."""
import os
import signal
import subprocess
import sys
import time

from Xlib import X, Xatom, display

TIMEOUT = 10  # seconds for the window, or for what it does next

# The environment, the X resource Xft.dpi (None: the display has none), and
# what the window shows: its client size at start, the size of its icon (None:
# not looked at) and what the program writes to standard error.
PASSED_OVER = 'zorbel3: ignoring %s="%s": not a %s\n'
CASES = (
    ({"GDK_SCALE": "2"}, None, (632, 132), 256, ""),
    ({}, "192", (632, 132), None, ""),
    ({}, "144", (474, 99), None, ""),
    ({}, "100", (316, 66), None, ""),
    ({"ZORBEL3_SCALE": "1.5", "GDK_SCALE": "2"}, "192", (474, 99), None, ""),
    ({"ZORBEL3_SCALE": "abc", "GDK_SCALE": "2"}, None, (632, 132), None,
     PASSED_OVER % ("ZORBEL3_SCALE", "abc", "number from 1 to 4")),
    ({"ZORBEL3_SCALE": "5"}, "144", (474, 99), None, PASSED_OVER % ("ZORBEL3_SCALE", "5", "number from 1 to 4")),
    # Window managers take icons of up to 256 pixels.
    ({"ZORBEL3_SCALE": "4"}, None, (1264, 264), 256, ""),
    ({"ZORBEL3_SCALE": "3"}, None, (948, 198), None, ""),
)
# Where the window stands and the size limits it keeps, for the settings
# looked at closely. At 3 the widest the design allows, 3990, is more than
# the screen's 3840 pixels.
PLACES_AND_LIMITS = {
    (("GDK_SCALE", "2"),): ((502, 378), (630, 120, 2660, 300)),
    (("ZORBEL3_SCALE", "3"),): ((753, 567), (945, 180, 3840, 450)),
}
SCALE_SETTINGS = ("ZORBEL3_SCALE", "GDK_SCALE")


class Wrong(Exception):
    """What the window shows that it should not."""


def fail(message):
    raise Wrong(message)


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while (found := find()) is None:
        if time.monotonic() > deadline:
            fail("no " + what + " within %d s" % TIMEOUT)
        time.sleep(0.02)
    return found


class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root

    def atom(self, name):
        return self.display.intern_atom(name)

    def set_resolution(self, dpi):
        """Sets or removes Xft.dpi in the display's resources, as xrdb does."""
        if dpi is None:
            self.root.delete_property(self.atom("RESOURCE_MANAGER"))
        else:
            self.root.change_property(self.atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                      ("Xft.dpi:\t%s\n" % dpi).encode())
        self.display.sync()

    def window_of(self, pid):
        """The shown top-level window of the process, or None."""
        for window in self.root.query_tree().children:
            try:
                owner = window.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
                if owner and owner.value[0] == pid and window.get_attributes().map_state == X.IsViewable:
                    return window
            except Exception:  # gone meanwhile
                continue
        return None

    def size(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def place(self, window):
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y

    def resize_until(self, window, width, height, want):
        """Resizes the window on the server, bypassing its size limits, and
        waits until the program has brought it to the size wanted."""
        window.configure(width=width, height=height)
        self.display.sync()
        deadline = time.monotonic() + TIMEOUT
        while (size := self.size(window)) != want:
            if time.monotonic() > deadline:
                fail("resized to %d x %d, the window stays %d x %d, not %d x %d" % (width, height, *size, *want))
            time.sleep(0.02)


def check_place_and_limits(screen, window, place, limits):
    """The place at start, the size limits and the size rule."""
    if screen.place(window) != place:
        fail("the window stands at %d, %d, not %d, %d" % (*screen.place(window), *place))
    hints = window.get_wm_normal_hints()
    given = (hints.min_width, hints.min_height, hints.max_width, hints.max_height)
    if given != limits:
        fail("the size limits are %d x %d to %d x %d, not %d x %d to %d x %d" % (*given, *limits))
    smallest, largest = limits[:2], limits[2:]
    screen.resize_until(window, 5000, 1500, largest)
    screen.resize_until(window, 100, 50, smallest)
    screen.resize_until(window, *largest, largest)


def check_icon(screen, window, want):
    icon = wait_for("window icon", lambda: window.get_full_property(screen.atom("_NET_WM_ICON"), Xatom.CARDINAL))
    if tuple(icon.value[:2]) != (want, want):
        fail("the window icon is %d x %d, not %d x %d" % (*icon.value[:2], want, want))


def run(program, screen, settings, dpi, want_size, want_icon, want_errors):
    screen.set_resolution(dpi)
    env = {name: value for name, value in os.environ.items() if name not in SCALE_SETTINGS}
    env.update(settings, GTK2_RC_FILES="/dev/null", NO_AT_BRIDGE="1")
    process = subprocess.Popen([program], env=env, cwd=os.path.dirname(program), stderr=subprocess.PIPE, text=True)
    try:
        window = wait_for("window", lambda: screen.window_of(process.pid))
        if screen.size(window) != want_size:
            fail("the window starts at %d x %d, not %d x %d" % (*screen.size(window), *want_size))
        if want_icon:
            check_icon(screen, window, want_icon)
        close_look = PLACES_AND_LIMITS.get(tuple(sorted(settings.items())))
        if close_look:
            check_place_and_limits(screen, window, *close_look)
    finally:
        process.send_signal(signal.SIGTERM)
        errors = process.communicate(timeout=TIMEOUT)[1]
    if errors != want_errors:
        fail("standard error says %r, not %r" % (errors, want_errors))


def main():
    program = os.path.abspath(sys.argv[1])
    screen = Screen()
    for settings, dpi, size, icon, errors in CASES:
        try:
            run(program, screen, settings, dpi, size, icon, errors)
        except Wrong as wrong:
            sys.exit("scale_window: with %s and Xft.dpi %s: %s" % (settings or "no scale set", dpi, wrong))
    print("scale_window: %d ways of setting the scale passed" % len(CASES))


if __name__ == "__main__":
    main()
