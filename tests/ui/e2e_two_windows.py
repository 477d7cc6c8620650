#!/usr/bin/python3
"""The real calculator where its files meet other windows and odd files:
two windows of one user closed in either order, a history the user cannot
read, a history that is a link to a FIFO, and what a save cut off in its
write left behind. Driven by real keys and clicks (xdotool) and read over AT-SPI on
the current display and session bus. Usage: e2e_two_windows.py PROGRAM
(Debian's python3 with python3-xlib and python3-pyatspi); exits 1 naming what
is wrong."""
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile

import pyatspi

from calculator_session import (CAPTION, Session, bind_keys, fail, find_window, read_lines, send_close_request,
                                wait_for)

ZERO = " 0.0000000000000000E+0000    "
# The user the program runs as where it must not read a file: nobody, as
# root's tests drop to.
TEST_USER = 65534


def register_line(value, name=""):
    return value + "    " + name


def store(session, register, heard, name=None):
    """Stores the last result in a register, and names it when asked, by
    clicks on the register list, the store button and the name field; waits
    for the register's line to be heard as `heard`."""
    subprocess.run(["xdotool", "windowsize", "--sync", str(session.window), "1330", "150"], check=True)
    session.click(session.register_cell(register))
    session.click(session.named("store", pyatspi.ROLE_PUSH_BUTTON))
    if name is not None:
        session.click(session.named("register name", pyatspi.ROLE_TEXT))
        session.type_line(name)
    wait_for("register %d to read %r" % (register, heard), lambda: session.register_rows()[register] == heard)


def fresh_folder(program, base):
    folder = tempfile.mkdtemp(dir=base)
    os.chmod(folder, 0o755)
    copy = os.path.join(folder, "zorbel3")
    shutil.copy(program, copy)
    return copy, os.path.join(folder, "zorbel3.SAV"), os.path.join(folder, "zorbel3.RAV")


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))


def wait_for_error_box(process):
    box = find_window(process.pid, "Zorbel 3")
    if not box:
        fail("no error box after a failed close")


def end_by_signal(process):
    """Ends the program from its error box by SIGTERM, which saves once more;
    returns its exit status and what it wrote to standard error."""
    process.send_signal(signal.SIGTERM)
    try:
        status = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program did not end on SIGTERM")
    return status, process.stderr.read()


def two_windows(program, base, first_closed):
    """Window A stores 100+1 in register 1, window B 200+2 in register 2 and
    names it; each window read the files before the other saved."""
    program, history, registers = fresh_folder(program, base)
    write(history, ["1+1"])
    write(registers, [ZERO] * 10)
    stored_a = register_line(" 1.0100000000000000E+0002")
    stored_b = register_line(" 2.0200000000000000E+0002", "bee")
    a = Session(program)
    a.enter("100+1")
    store(a, 1, "register 1, 101")
    b = Session(program)
    b.enter("200+2")
    store(b, 2, "register 2, 202, bee", "bee")
    windows = {"A": a, "B": b}
    for name in first_closed + ("B" if first_closed == "A" else "A"):
        windows[name].close()
    last = "200+2" if first_closed == "A" else "100+1"
    first = "100+1" if first_closed == "A" else "200+2"
    if read_lines(history) != [last, first, "1+1"]:
        fail("%s closed first: the history holds %r" % (first_closed, read_lines(history)))
    want = [ZERO] * 10
    want[1], want[2] = stored_a, stored_b
    if read_lines(registers) != want:
        fail("%s closed first: the registers hold %r" % (first_closed, read_lines(registers)))


def unreadable_history(program, base):
    """Root once ran the user's copy: the history is root's, mode 600. The
    user's window starts empty, and its close leaves that history alone."""
    program, history, registers = fresh_folder(program, base)
    folder = os.path.dirname(history)
    write(history, ["1234*2 ;root secret"])
    os.chmod(history, 0o600 if os.geteuid() == 0 else 0o200)
    env = {k: v for k, v in os.environ.items() if k not in ("GTK_MODULES", "DBUS_SESSION_BUS_ADDRESS")}
    user = None
    if os.geteuid() == 0:
        os.chown(folder, TEST_USER, TEST_USER)
        os.chown(program, TEST_USER, TEST_USER)
        os.chmod(base, 0o755)
        user = TEST_USER
    process = subprocess.Popen([program], cwd="/", env=env, stderr=subprocess.PIPE, text=True, user=user,
                               group=user, extra_groups=[] if user else None)
    window = find_window(process.pid, CAPTION)
    if not window:
        fail("the window did not appear for the user")
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)
    subprocess.run(["xdotool", "type", "--delay", "30", "7*6"], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    send_close_request(window)
    wait_for_error_box(process)
    if not os.path.exists(registers):
        fail("the register file was not saved beside a history that failed")
    status, errors = end_by_signal(process)
    with open(history, encoding="utf-8") as f:
        if f.read() != "1234*2 ;root secret\n":
            fail("the history the user could not read was replaced")
    want = 'zorbel3: Unable to write file "%s": it cannot be read (Permission denied), so it is left as it is\n' % history
    if status != 1 or errors != want:
        fail("ended with status %d and %r" % (status, errors))


def history_linked_to_fifo(program, base):
    program, history, registers = fresh_folder(program, base)
    fifo = os.path.join(os.path.dirname(history), "fifo")
    os.mkfifo(fifo)
    os.symlink("fifo", history)
    write(registers, [ZERO] * 10)
    session = Session(program)
    session.enter("3*3")
    store(session, 0, "register 0, 9")
    send_close_request(session.window)
    wait_for_error_box(session.process)
    if read_lines(registers)[0] != register_line(" 9.0000000000000000E+0000"):
        fail("the registers were not saved beside a history linked to a FIFO: %r" % read_lines(registers))
    status, errors = end_by_signal(session.process)
    if not os.path.islink(history) or not stat.S_ISFIFO(os.stat(fifo).st_mode):
        fail("the link to a FIFO was replaced")
    want = 'zorbel3: Unable to write file "%s": it links to "%s": Not a regular file\n' % (history, fifo)
    if status != 1 or errors != want:
        fail("ended with status %d and %r" % (status, errors))


def leftovers(folder):
    return [name for name in os.listdir(folder) if name.startswith(".zorbel3.")]


def cut_off_save(program, base):
    """A save cut off by a signal in the middle of its write (the file size
    limit's SIGXFSZ, as sure as a SIGKILL at that moment) leaves its temporary
    file; the next save removes it."""
    program, history, registers = fresh_folder(program, base)
    folder = os.path.dirname(history)
    big = ["%d*2+1" % n for n in range(100000)]
    write(history, big)
    limit = 65536
    process = subprocess.Popen([program], cwd="/", stderr=subprocess.DEVNULL,
                               preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit)))
    window = find_window(process.pid, CAPTION)
    if not window:
        fail("the window did not appear")
    send_close_request(window)
    try:
        status = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the save was not cut off")
    if status != -signal.SIGXFSZ or not leftovers(folder):
        fail("the save was not cut off in its write: status %d, %r" % (status, os.listdir(folder)))
    if read_lines(history) != big:
        fail("a cut-off save changed the history")
    Session(program).close()
    if leftovers(folder):
        fail("the next save left %r" % leftovers(folder))
    if read_lines(history) != big or not os.path.exists(registers):
        fail("the next save did not save")


def main():
    program = sys.argv[1]
    base = tempfile.mkdtemp()
    bind_keys("bee")
    try:
        two_windows(program, base, "A")
        two_windows(program, base, "B")
        history_linked_to_fifo(program, base)
        cut_off_save(program, base)
        unreadable_history(program, base)
    finally:
        shutil.rmtree(base)


if __name__ == "__main__":
    main()
