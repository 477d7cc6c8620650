#!/usr/bin/python3
"""The error box of a failed close under a running window manager, with the
help window open over the main window: the window manager stacks the box
above both, read from its _NET_CLIENT_LIST_STACKING. The close fails as a
history linked to a FIFO makes it fail. Usage: e2e_error_box.py WM PROGRAM;
exits 1 naming what it saw."""
import os
import signal
import sys

import pyatspi

from calculator_session import Session, fail, find_window
from e2e_window_manager import Marker, ask_window_manager, d, help_windows, poll, stacked_above, stacking, \
    wait_for_window_manager
from Xlib import X

BOX_CAPTION = "Zorbel 3"


def main():
    wm, program = sys.argv[1], sys.argv[2]
    history_file = os.path.splitext(program)[0] + ".SAV"
    fifo = os.path.join(os.path.dirname(program), "fifo")
    os.mkfifo(fifo)
    os.symlink("fifo", history_file)

    wait_for_window_manager(wm)
    # Another program's window, kept above, has the focus when the close
    # fails: the box has no active window of its own program to go with.
    marker = Marker()
    # At 1, and at 3 as on a dense screen, where the boxes are large.
    for scale in ("1", "3"):
        os.environ["GDK_SCALE"] = scale
        box_above_both(scale, program, marker)


def box_above_both(scale, program, marker):
    session = Session(program)
    main_window = d.create_resource_object("window", session.window)
    session.enter("3*3")  # a history to save
    session.click(session.named("help", pyatspi.ROLE_CHECK_BOX))
    poll("the help window", lambda: len(help_windows()) == 1, stacking)
    help_window = help_windows()[0]
    poll("the help window over the main window's place", lambda: stacked_above(help_window, main_window), stacking)

    marker.raise_over(help_window)
    ask_window_manager(main_window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])
    box_id = find_window(session.process.pid, BOX_CAPTION)
    if not box_id:
        fail("at scale %s no error box titled %r after a failed close; the window manager stacks %s" % (
            scale, BOX_CAPTION, stacking()))
    box = d.create_resource_object("window", box_id)
    poll("the error box above the help window and the main window at scale " + scale,
         lambda: stacked_above(box, help_window) and stacked_above(box, main_window), stacking)

    session.process.send_signal(signal.SIGTERM)
    session.process.wait(timeout=10)

if __name__ == "__main__":
    main()
