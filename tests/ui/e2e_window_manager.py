#!/usr/bin/python3
"""Drives the real calculator under a running window manager (for mutter, on
its Xwayland) as a person and the desktop would: clicks and keys by xdotool,
the window manager's own requests (minimise, maximise, move to a desktop,
close) by EWMH and ICCCM client messages, its answers read from the window
properties it sets, and AT-SPI to find and read the controls. Usage:
e2e_window_manager.py WM PROGRAM; exits 1 naming what it saw."""
import os
import sys
import time

import pyatspi

from calculator_session import Session, fail, read_lines, wait_for
from Xlib import X, Xatom, Xutil, display, error, protocol

# What each window manager calls itself on its check window.
WM_NAMES = {"openbox": "Openbox", "xfwm4": "Xfwm4", "metacity": "Metacity", "mutter": "Mutter"}
HELP_CAPTION = "Help to Zorbel 3"
NARROWEST, WIDEST, LOWEST, HIGHEST = 315, 1330, 60, 150
NAMES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
ZERO = " 0.0000000000000000E+0000"
ICONIC, NORMAL = 3, 1
# _NET_WM_STATE's actions.
REMOVE, ADD = 0, 1

d = display.Display()
root = d.screen().root


def atom(name):
    return d.intern_atom(name)


def prop(window, name):
    try:
        value = window.get_full_property(atom(name), X.AnyPropertyType)
    except error.BadWindow:
        return None
    return None if value is None else list(value.value)


def atom_names(values):
    return [d.get_atom_name(a) for a in values or []]


def net_wm_state(window):
    return atom_names(prop(window, "_NET_WM_STATE"))


def wm_state(window):
    """ICCCM's WM_STATE as the window manager set it: None when it set none."""
    value = prop(window, "WM_STATE")
    return value[0] if value else None


def viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except error.BadWindow:
        return False


def user_time(window):
    """The time of the user's last action in the window, as its program says."""
    holder = prop(window, "_NET_WM_USER_TIME_WINDOW")
    return prop(d.create_resource_object("window", holder[0]) if holder else window, "_NET_WM_USER_TIME")


def describe(window):
    return "WM_STATE %s, _NET_WM_STATE %s, desktop %s, user time %s, %s" % (
        wm_state(window), net_wm_state(window), prop(window, "_NET_WM_DESKTOP"), user_time(window),
        "viewable" if viewable(window) else "not viewable")


def ask_window_manager(window, message, data):
    """A request of a client or pager to the window manager, sent to the root."""
    event = protocol.event.ClientMessage(window=window, client_type=atom(message),
                                         data=(32, (data + [0] * 5)[:5]))
    root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    d.sync()


def poll(what, condition, seen, timeout=20):
    """Waits for the window manager or the program; on a timeout fails with
    what `seen()` shows."""
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            fail("timed out waiting for %s; saw %s" % (what, seen()))
        time.sleep(0.02)


def wait_for_window_manager(wm):
    """The window manager is at work once its check window names it."""
    def name():
        check = prop(root, "_NET_SUPPORTING_WM_CHECK")
        if not check:
            return None
        window = d.create_resource_object("window", check[0])
        if prop(window, "_NET_SUPPORTING_WM_CHECK") != check:
            return None
        value = window.get_full_property(atom("_NET_WM_NAME"), X.AnyPropertyType)
        return value.value.decode() if value else None
    poll("%s to take the screen" % wm, lambda: name() is not None, name, timeout=10)
    if name() != WM_NAMES[wm]:
        fail("the window manager is %r, not %s" % (name(), wm))


class Marker:
    """A small window of another program, kept above as the calculator is,
    in a corner where it covers nothing: the window manager stacks it beside
    the help window. Asking the window manager to change its state and seeing
    the change also shows that every request sent before has been dealt
    with."""

    def __init__(self):
        screen = d.screen()
        x, y, width, height = screen.width_in_pixels - 160, screen.height_in_pixels - 110, 150, 100
        self.window = root.create_window(x, y, width, height, 0, X.CopyFromParent)
        self.window.set_wm_name("e2e marker")
        self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=x, y=y, width=width, height=height)
        self.window.change_property(atom("_NET_WM_STATE"), Xatom.ATOM, 32, [atom("_NET_WM_STATE_ABOVE")])
        self.window.map()
        d.sync()
        self.flag = False
        poll("the marker window to be managed", lambda: viewable(self.window), lambda: describe(self.window))

    def barrier(self):
        self.flag = not self.flag
        ask_window_manager(self.window, "_NET_WM_STATE", [ADD if self.flag else REMOVE,
                                                          atom("_NET_WM_STATE_SKIP_PAGER"), 0, 2])
        poll("the window manager to answer",
             lambda: ("_NET_WM_STATE_SKIP_PAGER" in net_wm_state(self.window)) == self.flag,
             lambda: describe(self.window))

    def raise_over(self, window):
        """Puts the marker over a window, as a click into another program does
        (with _NET_ACTIVE_WINDOW for xfwm4, which knows no restacking)."""
        ask_window_manager(self.window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
        if "_NET_RESTACK_WINDOW" in atom_names(prop(root, "_NET_SUPPORTED")):
            ask_window_manager(self.window, "_NET_RESTACK_WINDOW", [2, 0, X.Above])
        poll("the marker over the help window", lambda: stacked_above(self.window, window), stacking)


def stacking():
    return [(w, name_of(w)) for w in prop(root, "_NET_CLIENT_LIST_STACKING") or []]


def name_of(window_id):
    value = d.create_resource_object("window", window_id).get_full_property(atom("_NET_WM_NAME"), X.AnyPropertyType)
    if value is None:
        value = d.create_resource_object("window", window_id).get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
    return value.value.decode() if value else ""


def stacked_above(upper, lower):
    order = prop(root, "_NET_CLIENT_LIST_STACKING") or []
    return upper.id in order and lower.id in order and order.index(upper.id) > order.index(lower.id)


def help_windows():
    """The help windows that the window manager manages."""
    return [d.create_resource_object("window", w) for w in prop(root, "_NET_CLIENT_LIST") or []
            if name_of(w) == HELP_CAPTION]


def shown_normally(window):
    return viewable(window) and wm_state(window) == NORMAL and "_NET_WM_STATE_HIDDEN" not in net_wm_state(window)


def largest_size(main):
    """The design's largest size, within the work area less the frame."""
    desktop = (prop(root, "_NET_CURRENT_DESKTOP") or [0])[0]
    work = prop(root, "_NET_WORKAREA") or []
    screen = d.screen()
    width, height = (work[4 * desktop + 2], work[4 * desktop + 3]) if len(work) >= 4 * desktop + 4 else (
        screen.width_in_pixels, screen.height_in_pixels)
    left, right, top, bottom = prop(main, "_NET_FRAME_EXTENTS") or [0, 0, 0, 0]
    return min(WIDEST, width - left - right), min(HIGHEST, height - top - bottom)


def check_main_window(main):
    poll("the main window to be kept above", lambda: "_NET_WM_STATE_ABOVE" in net_wm_state(main),
         lambda: describe(main))
    poll("the main window to be framed", lambda: prop(main, "_NET_FRAME_EXTENTS"), lambda: describe(main))

    def limits():
        hints = main.get_wm_normal_hints()
        return hints.flags & (Xutil.PMinSize | Xutil.PMaxSize), (
            hints.min_width, hints.min_height, hints.max_width, hints.max_height)
    want = (Xutil.PMinSize | Xutil.PMaxSize, (NARROWEST, LOWEST) + largest_size(main))
    poll("the main window's WM_NORMAL_HINTS to give the limits %r" % (want[1],), lambda: limits() == want, limits)


def within_limits(window):
    geometry = window.get_geometry()
    widest, highest = largest_size(window)
    return NARROWEST <= geometry.width <= widest and LOWEST <= geometry.height <= highest


def size(window):
    geometry = window.get_geometry()
    return "%d x %d" % (geometry.width, geometry.height)


def maximise(main, marker):
    """The window manager's maximise, offered or not, keeps the limits."""
    offered = {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"} & set(
        atom_names(prop(main, "_NET_WM_ALLOWED_ACTIONS")))
    both = [atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ")]
    ask_window_manager(main, "_NET_WM_STATE", [ADD] + both + [2])
    marker.barrier()
    if offered:
        poll("the main window to be maximised", lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in net_wm_state(main),
             lambda: describe(main))
        poll("the maximised main window to settle within its limits", lambda: within_limits(main),
             lambda: size(main))
    if not within_limits(main):
        fail("the maximised main window is %s" % size(main))
    ask_window_manager(main, "_NET_WM_STATE", [REMOVE] + both + [2])
    marker.barrier()


def help_comes_back(wm, session, marker):
    """The help window minimised, moved to another desktop and closed by the
    window manager; the help box brings it back each time, shown normally,
    on the current desktop and raised."""
    box = session.named("help", pyatspi.ROLE_CHECK_BOX)

    def toggle():
        session.click(box)

    def one_help_window():
        windows = help_windows()
        return windows[0] if len(windows) == 1 else None

    toggle()
    poll("the help window", lambda: one_help_window() and shown_normally(one_help_window()),
         lambda: [describe(w) for w in help_windows()])
    help = one_help_window()
    # Asked for by a click, it takes the focus, though the widened main
    # window, kept above, covers part of it.
    def active():
        return (prop(root, "_NET_ACTIVE_WINDOW") or [0])[0]
    poll("the help window to take the focus", lambda: active() == help.id
         and "_NET_WM_STATE_DEMANDS_ATTENTION" not in net_wm_state(help),
         lambda: "%s; the active window is %s, %r, user time %s" % (
             describe(help), hex(active()), name_of(active()), user_time(d.create_resource_object("window", active()))))

    def hidden():
        return not viewable(help) and help.id not in (prop(root, "_NET_CLIENT_LIST") or [])

    def brought_back(what):
        toggle()
        poll("the help box to hide the help window " + what, hidden, lambda: describe(help))
        toggle()
        poll("the help box to bring the help window back " + what, lambda: shown_normally(help),
             lambda: describe(help))
        current = prop(root, "_NET_CURRENT_DESKTOP")
        if current is not None and prop(help, "_NET_WM_DESKTOP") != current:
            fail("the help window came back %s on desktop %s; the current one is %s"
                 % (what, prop(help, "_NET_WM_DESKTOP"), current))
        poll("the help window to come back raised " + what, lambda: stacked_above(help, marker.window), stacking)

    # mutter minimises no window that has no minimise button, as the help
    # window has none; the others do when asked.
    marker.raise_over(help)
    if wm != "mutter":
        ask_window_manager(help, "WM_CHANGE_STATE", [ICONIC])
        poll("the window manager to minimise the help window", lambda: wm_state(help) == ICONIC,
             lambda: describe(help))
    brought_back("after a minimise" if wm != "mutter" else "after it was covered")

    # mutter on its own, with no GNOME Shell, tells of no desktops.
    if prop(root, "_NET_CURRENT_DESKTOP") is not None:
        if (prop(root, "_NET_NUMBER_OF_DESKTOPS") or [1])[0] < 2:
            ask_window_manager(root, "_NET_NUMBER_OF_DESKTOPS", [2])
        elsewhere = 1 - prop(root, "_NET_CURRENT_DESKTOP")[0]
        marker.raise_over(help)
        ask_window_manager(help, "_NET_WM_DESKTOP", [elsewhere, 2])
        poll("the window manager to move the help window to desktop %d" % elsewhere,
             lambda: prop(help, "_NET_WM_DESKTOP") == [elsewhere], lambda: describe(help))
        brought_back("from another desktop")

    # Closed by the window manager: the box stays checked; unchecked it does
    # nothing, checked again it opens a new help window.
    ask_window_manager(help, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])
    poll("the window manager to close the help window", hidden, lambda: describe(help))
    if not session.checked("help"):
        fail("closing the help window unchecked the help box")
    toggle()
    toggle()
    poll("a new help window", lambda: one_help_window() and one_help_window().id != help.id
         and shown_normally(one_help_window()), lambda: [describe(w) for w in help_windows()])


def registers_by_keyboard(session):
    """Keys in the register list select as clicks do: the panel shows the
    register the list shows, and "!" stores into it."""
    name_edit = session.named("register name", pyatspi.ROLE_TEXT)
    number = session.named("register number", pyatspi.ROLE_PUSH_BUTTON)

    def panel():
        return name_edit.queryText().getText(0, -1), number.queryText().getText(0, -1)

    def shows(n, how):
        poll("the panel to show register %d %s" % (n, how), lambda: panel() == (NAMES[n], str(n)),
             lambda: "the panel %r, the list's selected line %r" % (panel(), selected_line(session)))

    session.enter("6*7")
    session.click(session.register_cell(0))
    shows(0, "after a click")
    for key, n in [("Down", 1), ("Down", 2), ("Up", 1), ("End", 9), ("Home", 0), ("Down", 1)]:
        session.key(key)
        shows(n, "after " + key)
    session.click(session.named("store", pyatspi.ROLE_PUSH_BUTTON))
    wait_for("42 in register 1 (the list says %r)" % session.register_rows()[:3],
             lambda: session.register_rows()[1] == "register 1, 42, one")


def selected_line(session):
    table = session.named("registers", pyatspi.ROLE_TABLE)
    return [a.name for a in table if a.getState().contains(pyatspi.STATE_SELECTED)]


def main():
    wm, program = sys.argv[1], sys.argv[2]
    history_file = os.path.splitext(program)[0] + ".SAV"
    register_file = os.path.splitext(program)[0] + ".RAV"
    with open(register_file, "w", encoding="utf-8") as f:
        f.writelines("%s    %s\n" % (ZERO, name) for name in NAMES)

    wait_for_window_manager(wm)
    marker = Marker()
    session = Session(program)
    main_window = d.create_resource_object("window", session.window)
    check_main_window(main_window)
    maximise(main_window, marker)

    # Widened beyond its limits, the window stops at them and shows the panel.
    main_window.configure(width=2000, height=400)
    d.sync()
    poll("the main window to take its widest size", lambda: size(main_window) == "%d x %d" % largest_size(main_window),
         lambda: size(main_window))
    registers_by_keyboard(session)
    help_comes_back(wm, session, marker)

    session.close(lambda window: ask_window_manager(main_window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2]))
    if read_lines(history_file) != ["6*7"]:
        fail("the history file holds %r" % read_lines(history_file))
    lines = ["%s    %s" % (ZERO, name) for name in NAMES]
    lines[1] = " 4.2000000000000000E+0001    one"
    if read_lines(register_file) != lines:
        fail("the register file holds %r" % read_lines(register_file))


if __name__ == "__main__":
    main()
