#!/usr/bin/env python3
"""zorbel3-eval as a person and as a program use it: typed into a pseudo-terminal, and driven
line by line through pipes by a coprocess. Every wait is for output to appear, with a time
limit that only a hang reaches.

Usage: interactive_test.py ZORBEL3_EVAL WINDOW_PROGRAM BINDIR PROGRAMDIR PLACES
  WINDOW_PROGRAM  the window's program as the build tree puts it
  BINDIR, PROGRAMDIR  where an installation puts zorbel3-eval and the window's program
  PLACES  "per-user" for a build that keeps every user's files in their own folder, else "beside"
"""
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

EVAL = WINDOW = BINDIR = PROGRAMDIR = ""
PER_USER = False
PATIENCE = 20  # seconds to wait for output that should come at once
UP, LEFT = b"\x1b[A", b"\x1b[D"
CTRL_C, CTRL_D, CTRL_E, CTRL_R, CTRL_U, CTRL_V, CTRL_Y, ESC = (b"\x03", b"\x04", b"\x05", b"\x12", b"\x15", b"\x16",
                                                           b"\x19", b"\x1b")
BRACKETED_PASTE = re.compile(rb"\x1b\[\?2004[hl]")
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"

REGISTER_FILE = (
    " 4.2000000000000000E+0001    answer\n"
    "-2.5000000000000000E+0000    \n"
)


class Terminal:
    """One run of the program on its own pseudo-terminal."""

    def __init__(self, argv, env, ignored=()):
        """`ignored`: signals the program starts with ignored, as nohup starts it with SIGHUP."""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                # Every signal's own action, as a shell starts a program in its terminal,
                # whatever the test was started with: Python ignores SIGPIPE, and a job started
                # in the background SIGINT and SIGQUIT.
                for restored in set(signal.valid_signals()) - {signal.SIGKILL, signal.SIGSTOP}:
                    try:
                        signal.signal(restored, signal.SIG_DFL)
                    except (OSError, ValueError):
                        pass
                for ignore in ignored:
                    signal.signal(ignore, signal.SIG_IGN)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        # A program started later must not hold this terminal open.
        os.set_inheritable(self.fd, False)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.raw = b""  # all the program wrote
        self.output = b""  # what it showed: without the switches of bracketed paste
        self.seen = 0  # what earlier expectations consumed
        self.status = None

    def read_some(self, deadline):
        ready, _, _ = select.select([self.fd], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 4096)
        except OSError:  # the program ended and closed the terminal
            chunk = b""
        self.took(chunk)
        return bool(chunk)

    def took(self, chunk):
        self.raw += chunk
        self.output = BRACKETED_PASTE.sub(b"", self.raw)

    def expect(self, pattern):
        """Waits for `pattern` (bytes, a regular expression) after what was seen already."""
        deadline = time.monotonic() + PATIENCE
        while True:
            match = re.compile(pattern).search(self.output, self.seen)
            if match:
                self.seen = match.end()
                return match
            if not self.read_some(deadline) and time.monotonic() >= deadline:
                raise AssertionError(f"{pattern!r} not shown; the terminal shows {self.output[self.seen:]!r}")

    def type(self, keys):
        os.write(self.fd, keys)

    def await_prompt(self):
        """Waits for the prompt and for the editor to take the keys."""
        self.expect(rb"> ")
        self.await_editor()

    def await_editor(self):
        """Waits for the editor to take the keys: libedit shows the prompt before it turns the
        terminal's own echo off, and a key typed before that is read by the terminal's rules."""
        deadline = time.monotonic() + PATIENCE
        while termios.tcgetattr(self.fd)[3] & termios.ECHO:
            if time.monotonic() >= deadline:
                raise AssertionError("the terminal's echo stays on")
            self.read_some(time.monotonic() + 0.01)

    def enter(self, line):
        """Types a line at the prompt, once the prompt is there."""
        self.await_prompt()
        self.type(line + b"\r")

    def paste(self, text):
        """Types a whole text at once, as a paste does, reading what the program answers
        meanwhile so that neither side waits for the other."""
        os.set_blocking(self.fd, False)
        try:
            while text:
                _, writable, _ = select.select([], [self.fd], [], PATIENCE)
                if not writable:
                    raise AssertionError("the program takes no more input")
                try:
                    text = text[os.write(self.fd, text):]
                except BlockingIOError:
                    pass
                try:
                    self.took(os.read(self.fd, 65536))
                except BlockingIOError:
                    pass
        finally:
            os.set_blocking(self.fd, True)

    def wait(self, close=True):
        """The exit status, once the program has ended; the terminal stays open, with all the
        program wrote read, unless `close`."""
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                while self.read_some(time.monotonic() + 0.5):
                    pass
                if close:
                    os.close(self.fd)
                return self.status
            self.read_some(time.monotonic() + 0.1)
        raise AssertionError(f"still running; the terminal shows {self.output[self.seen:]!r}")

    def await_state(self, pid, state):
        """Waits for process `pid` (this terminal's program or one it started) to be in `state`,
        as /proc shows it: "T" when stopped, "S" when waiting."""
        deadline = time.monotonic() + PATIENCE
        while process_state(pid) != state:
            if time.monotonic() >= deadline:
                raise AssertionError(f"process {pid} is {process_state(pid)}, not {state}")
            self.read_some(time.monotonic() + 0.01)

    def hang_up(self):
        """Closes the terminal under the program, as closing its window does."""
        os.close(self.fd)
        os.waitpid(self.pid, 0)

    def stop(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                os.close(self.fd)
            except OSError:
                pass


def process_fields(pid):
    """The fields of /proc/PID/stat after the command's name: state, parent, ..."""
    with open(f"/proc/{pid}/stat") as stat:
        text = stat.read()
    return text[text.rindex(")") + 2:].split()


def process_state(pid):
    return process_fields(pid)[0]


def child_of(pid):
    """The one process that `pid` started."""
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                if int(process_fields(entry)[1]) == pid:
                    return int(entry)
            except OSError:
                pass
        time.sleep(0.01)
    raise AssertionError(f"process {pid} started none")


def fresh_terminal_modes():
    """The modes of a terminal that no program has changed."""
    main, other = os.openpty()
    try:
        return termios.tcgetattr(other)
    finally:
        os.close(main)
        os.close(other)


def last_paste_marking(raw):
    """Whether the terminal was asked last to mark pastes (True) or not to (False)."""
    marks = re.findall(rb"\x1b\[\?2004([hl])", raw)
    return bool(marks) and marks[-1] == b"h"


class Screen:
    """What a terminal shows of the bytes written: enough of its controls for what libedit
    writes with TERM=xterm. On a resize, one that keeps its rows (xterm) cuts them at the new
    width; one that wraps them anew (VTE, tmux) joins the rows that wrapped and splits them at
    the new width, the cursor moving with its character."""

    def __init__(self, columns, encoding="utf-8", wraps_anew=False):
        self.columns, self.encoding, self.wraps_anew = columns, encoding, wraps_anew
        self.rows = [[]]
        self.wrapped = [False]  # each row's text goes on in the next, which the last column wrapped
        self.row = self.column = 0
        self.wrap_pending = False  # the last column was written: the next character wraps

    def text(self):
        return ["".join(row).rstrip() for row in self.rows]

    def cursor_report(self):
        """The answer to ESC [ 6 n, counting rows from the first fed."""
        return b"\x1b[%d;%dR" % (self.row + 1, self.column + 1)

    def resize(self, columns):
        if self.wraps_anew:
            self.wrap_anew(columns)
        else:
            self.rows = [row[:columns] for row in self.rows]
            self.column = min(self.column, columns - 1)
        self.columns = columns
        self.wrap_pending = False

    def wrap_anew(self, columns):
        lines, cursor, text = [], None, []
        for n, row in enumerate(self.rows):
            cells = row if self.wrapped[n] else list("".join(row).rstrip())
            if n == self.row:
                cursor = (len(lines), len(text) + self.column + (1 if self.wrap_pending else 0))
                cells = cells + [" "] * (cursor[1] - len(text) - len(cells))
            text += cells
            if not self.wrapped[n]:
                lines.append(text)
                text = []
        if text:
            lines.append(text)
        self.rows, self.wrapped = [], []
        for n, text in enumerate(lines):
            if n == cursor[0]:
                self.row, self.column = len(self.rows) + cursor[1] // columns, cursor[1] % columns
            pieces = [text[at:at + columns] for at in range(0, max(len(text), 1), columns)]
            self.rows += pieces
            self.wrapped += [True] * (len(pieces) - 1) + [False]
        while len(self.rows) <= self.row:
            self.rows.append([])
            self.wrapped.append(False)

    def line(self):
        while len(self.rows) <= self.row:
            self.rows.append([])
            self.wrapped.append(False)
        row = self.rows[self.row]
        row.extend(" " * (self.columns - len(row)))
        return row

    def put(self, char):
        if self.wrap_pending:
            self.wrapped[self.row] = True
            self.row, self.column, self.wrap_pending = self.row + 1, 0, False
        self.line()[self.column] = char
        if self.column == self.columns - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def control(self, params, final):
        n = int(params or "1") if params.isdigit() or not params else 1
        row = self.line()
        if final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row += n
        elif final == "C":
            self.column = min(self.columns - 1, self.column + n)
        elif final == "D":
            self.column = max(0, self.column - n)
        elif final == "G":
            self.column = min(self.columns - 1, n - 1)
        elif final == "K":
            row[self.column:] = " " * (self.columns - self.column)
            self.wrapped[self.row] = False
        elif final == "J":
            row[self.column:] = " " * (self.columns - self.column)
            del self.rows[self.row + 1:]
            del self.wrapped[self.row + 1:]
            self.wrapped[self.row] = False
        elif final == "@":
            row[self.column:] = (" " * n + "".join(row[self.column:]))[:self.columns - self.column]
        elif final == "P":
            row[self.column:] = ("".join(row[self.column + n:]) + " " * n)[:self.columns - self.column]
        elif final == "X":
            row[self.column:self.column + n] = " " * len(row[self.column:self.column + n])
        if final in "ABCDGHJ@P":
            self.wrap_pending = False

    def feed(self, data):
        text = data.decode(self.encoding, errors="replace")
        i = 0
        while i < len(text):
            char = text[i]
            i += 1
            if char == "\x1b":
                match = re.compile(r"\[([?0-9;]*)([@-~])|[()][0-9A-Z]|[=>78]").match(text, i)
                if match:
                    if match.group(2) and not match.group(1).startswith("?"):
                        self.control(match.group(1), match.group(2))
                    i = match.end()
            elif char == "\r":
                self.column, self.wrap_pending = 0, False
            elif char == "\n":
                self.row, self.wrap_pending = self.row + 1, False
                self.line()
            elif char == "\b":
                self.column, self.wrap_pending = max(0, self.column - 1), False
            elif char >= " ":
                self.put(char)


class InteractiveTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="zorbel3-eval-pty-")
        self.state = os.path.join(self.scratch, "state")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.scratch,
            "XDG_STATE_HOME": self.state,
            "XDG_DATA_HOME": os.path.join(self.scratch, "data"),
            # The starting files of a build for every user: none but the test's own.
            "ZORBEL3_CONFIG_FOLDER": os.path.join(self.scratch, "etc"),
            "TERM": "xterm",
            "LANG": "C.UTF-8",
        }
        self.terminals = []

    def tearDown(self):
        for terminal in self.terminals:
            terminal.stop()
        shutil.rmtree(self.scratch)

    def start(self, *args, program=None, **env):
        terminal = Terminal([program or EVAL, *args], {**self.env, **env})
        self.terminals.append(terminal)
        terminal.expect(rb"zorbel3-eval [0-9.]+, degrees, [^\r\n]*; :help for commands, Ctrl-D to end\r\n")
        return terminal

    def history_path(self):
        return os.path.join(self.state, "zorbel3", "eval_history")

    def history(self):
        with open(self.history_path(), encoding="utf-8") as file:
            return file.read().splitlines()

    def write_history(self, *lines):
        os.makedirs(os.path.dirname(self.history_path()), exist_ok=True)
        with open(self.history_path(), "w", encoding="utf-8") as file:
            file.write("".join(line + "\n" for line in lines))

    def without_libedit(self):
        """The environment of a system without libedit: a library of that name that is not
        it stands first where the program looks for it."""
        folder = os.path.join(self.scratch, "no-libedit")
        os.makedirs(folder, exist_ok=True)
        with open("/proc/self/maps") as maps:
            libm = next(line.split()[-1] for line in maps if "/libm.so" in line)
        shutil.copy(libm, os.path.join(folder, "libedit.so.2"))
        return {"LD_LIBRARY_PATH": folder, "NO_COLOR": "1"}

    def test_each_answer_comes_before_the_next_line_is_typed(self):
        terminal = self.start(NO_COLOR="1")
        terminal.enter(b"2+3")
        terminal.expect(rb"\r\n5\r\n")
        terminal.enter(b"$*2")
        terminal.expect(rb"\r\n10\r\n")
        terminal.enter(b"1/0")
        terminal.expect(rb"\r\nErr /0\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)

    def test_up_recalls_earlier_lines_and_they_survive_a_restart(self):
        first = self.start(NO_COLOR="1")
        first.enter(b"7*6")
        first.expect(rb"\r\n42\r\n")
        first.enter(b"1+1")
        first.expect(rb"\r\n2\r\n")
        first.enter(UP + UP)
        first.expect(rb"\r\n42\r\n")
        first.await_prompt()
        first.type(CTRL_D)
        self.assertEqual(first.wait(), 0)
        self.assertEqual(self.history(), ["7*6", "1+1", "7*6"])

        second = self.start(NO_COLOR="1")
        second.enter(UP)
        second.expect(rb"\r\n42\r\n")
        second.enter(UP + UP)
        second.expect(rb"\r\n2\r\n")

    def test_two_sessions_at_once_keep_every_line_even_when_the_terminal_closes(self):
        one = self.start(NO_COLOR="1")
        two = self.start(NO_COLOR="1")
        one.enter(b"1+1")
        one.expect(rb"\r\n2\r\n")
        two.enter(b"2+2")
        two.expect(rb"\r\n4\r\n")
        one.enter(b"3+3")
        one.expect(rb"\r\n6\r\n")
        one.expect(rb"> ")
        two.expect(rb"> ")
        one.hang_up()
        two.hang_up()
        self.assertEqual(self.history(), ["1+1", "2+2", "3+3"])

    def test_a_session_holding_the_lock_keeps_no_answer_waiting(self):
        """Another session holds the history folder's lock and is stopped there: each line is
        still answered at once and goes to the end of the file without the lock."""
        folder = os.path.dirname(self.history_path())
        os.makedirs(folder, mode=0o700)
        with open(self.history_path(), "w", encoding="utf-8") as file:
            file.write("1+1\n")
        lock = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX)
            terminal = self.start(NO_COLOR="1")
            for line, answer in ((b"6*7", rb"\r\n42\r\n"), (b"2^10", rb"\r\n1024\r\n")):
                terminal.await_prompt()
                typed = time.monotonic()
                terminal.type(line + b"\r")
                terminal.expect(answer)
                self.assertLess(time.monotonic() - typed, 1.0, line)
            terminal.await_prompt()
            terminal.type(CTRL_D)
            self.assertEqual(terminal.wait(), 0)
            self.assertEqual(self.history(), ["1+1", "6*7", "2^10"])
        finally:
            os.close(lock)

    def test_tab_completes_the_languages_words_in_the_case_typed(self):
        terminal = self.start(NO_COLOR="1")
        terminal.await_prompt()
        terminal.type(b"sq\t")
        terminal.expect(rb"\r\nsqr +sqrt *\r\n")
        terminal.type(b"t(16)\r")
        terminal.expect(rb"\r\n4\r\n")
        terminal.await_prompt()
        terminal.type(b"2*SQ\t")
        terminal.expect(rb"\r\nSQR +SQRT *\r\n")
        terminal.type(b"T(9)\r")
        terminal.expect(rb"\r\n6\r\n")
        terminal.await_prompt()
        terminal.type(b"aco\t")
        terminal.expect(rb"\r\nacos +acosh +acoth *\r\n")

    def test_results_in_the_windows_colours_unless_told_not_to(self):
        terminal = self.start()
        terminal.enter(b"1+1")
        terminal.expect(rb"\r\n\x1b\[34m2\x1b\[39m\r\n")
        terminal.enter(b"1/0")
        terminal.expect(rb"\r\n\x1b\[31mErr /0\x1b\[39m\r\n")
        for args, env in (([], {"NO_COLOR": "1"}), (["--no-color"], {}), ([], {"TERM": "dumb"})):
            plain = self.start(*args, **env)
            plain.enter(b"1+1")
            plain.expect(rb"\r\n2\r\n")
            plain.enter(b"1/0")
            plain.expect(rb"\r\nErr /0\r\n")
            self.assertNotIn(b"\x1b[3", plain.output, (args, env))

    def test_commands_change_how_results_are_written(self):
        terminal = self.start(NO_COLOR="1")
        cases = [
            (b":mode fixed", None), (b"1/3", b"0.3333"),
            (b":digits 2", None), (b":comma on", None), (b"1234.5", b"1234,50"),
            (b":MODE Dotted", None), (b"1234.5", b"1.234,50"),
            (b":mode 1", None), (b":precision 5", None), (b":comma off", None), (b"12345.67", b"1.2346E+04"),
            (b":rad", None), (b"180\xc2\xb0", b"3.1416E+00"),
            (b":deg", None), (b":mode general", None), (b"sin(30)", b"0.5"),
        ]
        for line, answer in cases:
            terminal.enter(line)
            if answer:
                terminal.expect(rb"\r\n" + re.escape(answer) + rb"\r\n")
            else:  # nothing but the next prompt
                terminal.expect(re.escape(line) + rb"\r\n(?=> )")
        # Each answer is what the piped mode prints under the same options.
        piped = subprocess.run([EVAL, "--mode", "fixed", "1/3"], capture_output=True, check=True).stdout
        self.assertEqual(piped, b"0.3333\n")

    def test_bad_commands_say_so_and_the_session_goes_on(self):
        terminal = self.start(NO_COLOR="1")
        for line, message in ((b":frobnicate", rb"unknown command :frobnicate"),
                              (b":precision 40", rb"usage: :precision N \("),
                              (b":mode weird", rb"usage: :mode NAME \("),
                              (b":deg now", rb"usage: :deg \("),
                              (b":quit now", rb"usage: :quit \(")):
            terminal.enter(line)
            terminal.expect(rb"\r\nzorbel3-eval: " + message + rb"[^\r\n]*\r\n(?=> )")
        terminal.enter(b":help")
        terminal.expect(rb"\r\n  :registers +the ten registers")
        terminal.expect(rb"\r\n  :quit +end the session, as Ctrl-D does \(also :exit, :q\)(?=\r\n)")
        terminal.expect(rb"\r\nNow: deg, mode general, precision 17, digits 4, comma off;\r\nno register file\.\r\n")
        terminal.enter(b"2^10")
        terminal.expect(rb"\r\n1024\r\n")

    def window_layout(self, eval_folder, window_program):
        """A copy of zorbel3-eval beside a window program that holds a register file."""
        program = os.path.join(self.scratch, eval_folder, "zorbel3-eval")
        os.makedirs(os.path.dirname(program), exist_ok=True)
        shutil.copy(EVAL, program)
        window = os.path.normpath(os.path.join(os.path.dirname(program), window_program))
        # Given programs of two trees, the path could climb out of the scratch folder and
        # empty a real program.
        self.assertTrue(window.startswith(self.scratch + os.sep), f"{window} lies outside the scratch folder")
        os.makedirs(os.path.dirname(window), exist_ok=True)
        open(window, "w").close()
        registers = os.path.splitext(window)[0] + ".RAV"
        with open(registers, "w") as file:
            file.write(REGISTER_FILE)
        return program, registers

    def test_registers_come_from_the_windows_register_file(self):
        built = os.path.relpath(WINDOW, os.path.dirname(EVAL))
        installed = os.path.relpath(os.path.join("/", PROGRAMDIR, os.path.basename(WINDOW)), os.path.join("/", BINDIR))
        own = os.path.join(self.scratch, "data", "zorbel3", "zorbel3.RAV")
        for name, folder, window in (("built", "build/cli", built), ("installed", os.path.join("prefix", BINDIR), installed)):
            program, registers = self.window_layout(folder, window)
            if PER_USER:
                # A build for every user keeps every window's files in the user's own folder.
                os.makedirs(os.path.dirname(own), exist_ok=True)
                registers = shutil.copy(registers, own)
            terminal = Terminal([program, "--no-color"], self.env)
            self.terminals.append(terminal)
            terminal.expect(rb", degrees, registers from " + re.escape(registers.encode()) + rb"; ")
            # Each register with its number, its value as results are written now, and its name.
            terminal.enter(b":registers")
            terminal.expect(rb"\r\n0  42      answer\r\n1  -2\.5\r\n" + b"".join(b"%d  0\r\n" % n for n in range(2, 10))
                            + rb"(?=> )")
            terminal.enter(b":mode dollar")
            terminal.enter(b":registers")
            terminal.expect(re.escape("\r\n0  42.0000€    answer\r\n1  -2.5000€\r\n2  0.0000€\r\n".encode()))
            terminal.enter(b":mode general")
            terminal.enter(b"reg(0)*reg(1)")
            terminal.expect(rb"\r\n-105\r\n")
            with open(registers) as file:
                self.assertEqual(file.read(), REGISTER_FILE, name)

        # A build for every user gives a user without registers of their own the starting ones.
        if PER_USER:
            os.remove(own)
            starting = os.path.join(self.env["ZORBEL3_CONFIG_FOLDER"], "zorbel3.RAV")
            os.makedirs(os.path.dirname(starting))
            with open(starting, "w") as file:
                file.write(REGISTER_FILE)
            terminal = Terminal([program, "--no-color"], self.env)
            self.terminals.append(terminal)
            terminal.expect(rb", degrees, registers from " + re.escape(starting.encode()) + rb"; ")

        # Root's window keeps no files beside an installed program but in root's own folder:
        # once one is there, it is the one read, as the window reads it.
        if os.geteuid() == 0 and not PER_USER:
            os.makedirs(os.path.dirname(own))
            shutil.copy(registers, own)
            terminal = Terminal([program, "--no-color"], self.env)
            self.terminals.append(terminal)
            terminal.expect(rb", degrees, registers from " + re.escape(own.encode()) + rb"; ")

        # Given on the command line, the file is read in place of the window's.
        given = os.path.join(self.scratch, "given.RAV")
        with open(given, "w") as file:
            file.write(" 7.0000000000000000E+0000    seven\n")
        terminal = self.start("--registers", given, NO_COLOR="1")
        self.assertIn(b"registers from " + given.encode(), terminal.output)
        terminal.enter(b"reg(0)")
        terminal.expect(rb"\r\n7\r\n")

        # Without a window program beside it, there is no register file.
        alone = os.path.join(self.scratch, "alone", "zorbel3-eval")
        os.makedirs(os.path.dirname(alone))
        shutil.copy(EVAL, alone)
        terminal = self.start(program=alone)
        self.assertIn(b", degrees, no register file; ", terminal.output)

    def test_ctrl_c_drops_the_line_and_ends_on_an_empty_one(self):
        terminal = self.start(NO_COLOR="1")
        terminal.await_prompt()
        terminal.type(b"99+1" + CTRL_C)
        terminal.expect(rb"99\+1[^\n]*\^C\r\n")
        terminal.enter(b"5")
        terminal.expect(rb"\r\n5\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_C)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["5"])

    def test_typed_control_characters_never_reach_the_terminal_raw(self):
        terminal = self.start(NO_COLOR="1")
        terminal.enter(b"1+" + CTRL_V + ESC + b"[31mX")
        terminal.expect(rb"\r\nErr \\x1b\r\n")
        self.assertNotIn(b"\x1b[31m", terminal.output)

        # A register name from a file is shown escaped too; a line that is no
        # UTF-8 is read as Windows-1252, as the window reads it.
        registers = os.path.join(self.scratch, "names.RAV")
        with open(registers, "wb") as file:
            file.write(b" 1.0000000000000000E+0000    \x1b]0;title\x07\xc2\x9b\n"
                       b" 2.0000000000000000E+0000    L\xe4nge\n")
        terminal = self.start("--registers", registers, NO_COLOR="1")
        terminal.enter(b":registers")
        terminal.expect(rb"\r\n0  1    \\x1b\]0;title\\x07\\xc2\\x9b\r\n" + re.escape("1  2    Länge\r\n".encode()))

    def test_a_line_break_typed_into_a_line_keeps_it_one_history_line(self):
        terminal = self.start(NO_COLOR="1")
        terminal.enter(b"7" + CTRL_V + b"\r8")
        terminal.expect(rb"\r\nErr [^\r\n]*\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["7 8"])

    def test_arguments_answered_on_a_terminal_show_control_characters_escaped(self):
        for args, shown in (([b"1+\x1b[31mX"], rb"Err \x1b"), (["--json", b"\x7f\xc2\x9b"], rb'{"input": "\u007f\u009b", ')):
            terminal = Terminal([EVAL, *args], self.env)
            self.terminals.append(terminal)
            self.assertEqual(terminal.wait(), 1)
            self.assertIn(shown, terminal.output)
            self.assertNotIn(b"\x1b[31m", terminal.output)
            self.assertNotIn(b"\x9b", terminal.output)

    def test_an_over_long_line_is_cut_between_two_characters(self):
        # "π" stands across the 255th byte: the window drops it whole, where a cut at the
        # 255th byte would leave half of it.
        line = b"2" + b" " * 253 + "π".encode() + b"+1"
        terminal = self.start(NO_COLOR="1")
        terminal.enter(line)
        terminal.expect(rb"\+1\r\nzorbel3-eval: the line is longer than 255 bytes: only its first 254 are read\r\n2\r\n> ")

    def test_history_failures_say_so_once_and_the_session_goes_on(self):
        # The state folder cannot be made: a file stands in its way.
        blocker = os.path.join(self.scratch, "blocker")
        open(blocker, "w").close()
        terminal = self.start(NO_COLOR="1", XDG_STATE_HOME=blocker)
        terminal.enter(b"1+1")
        terminal.expect(rb"\r\nzorbel3-eval: history not saved: [^\r\n]*blocker[^\r\n]*(?=\r\n)")
        terminal.expect(rb"\r\n2\r\n")
        terminal.enter(b"2+2")
        terminal.expect(rb"\r\n4\r\n> ")
        self.assertEqual(terminal.output.count(b"history not saved"), 1)

        # The history file cannot be read: it is left alone.
        os.makedirs(os.path.join(self.state, "zorbel3", "eval_history"))
        terminal = self.start(NO_COLOR="1")
        terminal.expect(
            rb"zorbel3-eval: history not kept: Unable to write file \"[^\r\n]*/eval_history\": Is a directory\r\n")
        terminal.enter(b"3+3")
        terminal.expect(rb"\r\n6\r\n")
        self.assertTrue(os.path.isdir(os.path.join(self.state, "zorbel3", "eval_history")))

    def test_a_paste_keeps_every_line_also_when_two_sessions_paste_at_once(self):
        alone = self.start(NO_COLOR="1")
        alone.await_prompt()
        alone.paste(b"".join(b"1000+%d\r" % n for n in range(1, 501)))
        alone.expect(rb"\r\n1500\r\n")
        alone.hang_up()
        self.assertEqual(self.history(), [f"1000+{n}" for n in range(1, 501)])

        one = self.start(NO_COLOR="1")
        two = self.start(NO_COLOR="1")
        one.await_prompt()
        two.await_prompt()
        one.paste(b"".join(b"2000+%d\r" % n for n in range(1, 501)))
        two.paste(b"".join(b"3000+%d\r" % n for n in range(1, 501)))
        one.expect(rb"\r\n2500\r\n")
        two.expect(rb"\r\n3500\r\n")
        one.hang_up()
        two.hang_up()
        lines = self.history()
        self.assertEqual(len(lines), 1500)
        self.assertEqual(lines[:500], [f"1000+{n}" for n in range(1, 501)])
        # Each session's lines whole and in order, however the two came between each other.
        for thousands in (2000, 3000):
            self.assertEqual([line for line in lines[500:] if line.startswith(str(thousands // 1000))],
                             [f"{thousands}+{n}" for n in range(1, 501)])

    def test_a_bracketed_paste_is_answered_line_by_line_and_shows_nothing_else(self):
        terminal = self.start(NO_COLOR="1")
        terminal.await_prompt()
        shown_from = len(terminal.raw) - len(b"> ")
        # Spreadsheet cells: tabs between, which are blanks here, not Tab's completion.
        lines = [b"%d\t*\t%d" % (n, n) for n in range(1, 31)]
        terminal.paste(PASTE_START + b"\r".join(lines) + b"\r3\t+" + PASTE_END)
        terminal.expect(rb"\r\n900\r\n> ")
        terminal.await_editor()
        terminal.type(b"4\r")
        terminal.expect(rb"\r\n7\r\n> ")
        screen = Screen(80)
        screen.feed(terminal.raw[shown_from:])
        want = [row for n in range(1, 31) for row in (f"> {n} * {n}", str(n * n))] + ["> 3 +4", "7", ">"]
        self.assertEqual(screen.text(), want)
        # Pasted only while a line is read: answers are written with it off.
        self.assertTrue(terminal.raw.endswith(b"\x1b[?2004h> "))
        self.assertIn(b"\r\n\x1b[?2004l7\r\n", terminal.raw)
        terminal.await_editor()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertTrue(terminal.raw.endswith(b"\x1b[?2004l\r\n"), terminal.raw[-40:])
        self.assertEqual(self.history(), [f"{n} * {n}" for n in range(1, 31)] + ["3 +4"])

    def test_a_signal_that_ends_the_session_turns_bracketed_paste_off(self):
        for ending in (signal.SIGTERM, signal.SIGQUIT):
            terminal = self.start(NO_COLOR="1")
            terminal.await_prompt()
            self.assertTrue(terminal.raw.endswith(b"\x1b[?2004h> "))
            os.kill(terminal.pid, ending)
            self.assertEqual(terminal.wait(), -ending)
            self.assertTrue(terminal.raw.endswith(b"\x1b[?2004l"), terminal.raw[-40:])

    def test_a_resize_redraws_the_line_and_leaves_the_output_above(self):
        """On a terminal that keeps its rows and on one that wraps them anew, wider and narrower:
        the line shows once at the new width, and the answer above it stays."""
        line = b"1+" * 44 + b"9"  # three rows of 40 columns with the prompt
        for wraps_anew in (False, True):
            for before, after in ((40, 100), (100, 40)):
                case = f"wraps anew: {wraps_anew}, {before} to {after} columns"
                terminal = self.start(NO_COLOR="1")
                fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, before, 0, 0))
                terminal.await_prompt()
                shown_from = len(terminal.raw) - len(b"> ")
                terminal.type(b"6*7\r")
                terminal.expect(rb"\r\n42\r\n")
                terminal.await_prompt()
                terminal.type(line)
                terminal.expect(rb"\+9")
                screen = Screen(before, wraps_anew=wraps_anew)
                screen.feed(terminal.raw[shown_from:])
                shown_from = len(terminal.raw)
                fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, after, 0, 0))
                screen.resize(after)
                terminal.expect(rb"\x1b\[6n")
                screen.feed(terminal.raw[shown_from:])
                shown_from = len(terminal.raw)
                terminal.type(screen.cursor_report())
                terminal.expect(rb"\+9")  # shown again at the new width
                terminal.type(b"\x1b[D1\r")
                terminal.expect(rb"\r\n63\r\n> ")
                screen.feed(terminal.raw[shown_from:])
                edited = ("> " + line[:-1].decode() + "19").encode()
                rows = [edited[at:at + after].decode() for at in range(0, len(edited), after)]
                self.assertEqual(screen.text(), ["> 6*7", "42", *rows, "63", ">"], case)

    def latin1_locale(self):
        """The environment of a German locale in ISO-8859-1, made for the test."""
        locales = os.path.join(self.scratch, "locales")
        latin1 = os.path.join(locales, "de_DE.ISO-8859-1")
        if not os.path.exists(latin1):
            os.makedirs(locales, exist_ok=True)
            # localedef may warn, with a status of 1, and still make the locale.
            made = subprocess.run(["localedef", "-i", "de_DE", "-f", "ISO-8859-1", latin1], capture_output=True)
            self.assertTrue(os.path.exists(os.path.join(latin1, "LC_CTYPE")), made.stderr)
        return {"LOCPATH": locales, "LANG": "de_DE.ISO-8859-1"}

    def test_a_latin1_terminal_types_and_reads_in_latin1(self):
        terminal = self.start("--registers", self.registers_named("Grad\u00b0 \u20ac"), NO_COLOR="1",
                              **self.latin1_locale())
        terminal.enter(b":rad")
        terminal.enter(b"sin(30\xb0)")
        terminal.expect(rb"sin\(30\xb0\)\r\n0\.5\r\n")
        # Answers in Latin-1 too: a character it lacks as its look-alike.
        terminal.enter(b"\xe4+1")
        terminal.expect(rb"\r\nErr \xe4 parentheses\r\n")
        terminal.enter(b":registers")
        terminal.expect(rb"\r\n0  0    Grad\xb0 EUR\r\n")
        terminal.enter(b":mode dollar")
        terminal.enter(b"2")
        terminal.expect(rb"\r\n2\.0000EUR\r\n")
        # Recalled as typed, and kept as UTF-8 for every other session.
        terminal.enter(UP + UP + UP + UP + UP)
        terminal.expect(rb"\r\n0\.5000EUR\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), [":rad", "sin(30\u00b0)", "\u00e4+1", ":registers", ":mode dollar", "2", "sin(30\u00b0)"])

    def registers_named(self, name):
        path = os.path.join(self.scratch, "named.RAV")
        with open(path, "w", encoding="utf-8") as file:
            file.write(" 0.0000000000000000E+0000    " + name + "\n")
        return path

    def test_recall_reaches_past_a_line_that_is_no_utf8(self):
        os.makedirs(os.path.dirname(self.history_path()))
        stored = b"\n".join(b"1+%d" % n for n in range(2000)) + b"\n2\xb0+1\n1+\x81\n5*5\n"
        with open(self.history_path(), "wb") as file:
            file.write(stored)
        terminal = self.start(NO_COLOR="1")
        terminal.enter(UP)
        terminal.expect(rb"5\*5\r\n25\r\n")
        # The line in Windows-1252 reads as the window reads it; the one with a byte that
        # Windows-1252 leaves undefined is left out.
        terminal.enter(UP + UP)
        terminal.expect(re.escape("2°+1\r\n3\r\n".encode()))
        # Ctrl-R searches past both.
        terminal.await_prompt()
        terminal.type(CTRL_R + b"1+1999")
        terminal.expect(rb"1\+1999")
        terminal.type(b"\r")
        terminal.expect(rb"\r\n2000\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        # "5*5" was the file's last line already. The file, past its margin, was shortened to
        # its newest lines, and no line was changed.
        kept = stored.splitlines()[-1000:] + ["2°+1".encode(), b"1+1999"]
        with open(self.history_path(), "rb") as file:
            self.assertEqual(file.read().splitlines(), kept)

    def test_tab_completes_commands_and_their_values(self):
        terminal = self.start(NO_COLOR="1")
        terminal.await_prompt()
        terminal.type(b":m\t")
        terminal.expect(rb"ode ")
        # The blank came with the name: Tab offers the values at once.
        terminal.type(b"\t")
        terminal.expect(rb"\r\ndollar +dotted +exponential +fixed +general *\r\n")
        terminal.type(b"F\t")
        terminal.expect(rb"IXED")
        terminal.type(b"\r")
        terminal.expect(rb"\r\n(?=> )")
        terminal.enter(b"1/3")
        terminal.expect(rb"\r\n0\.3333\r\n")
        terminal.await_prompt()
        terminal.type(b":\t")
        terminal.expect(rb"\r\ncomma +deg +digits +exit +help +mode +precision *\r\nq +quit +rad +registers *\r\n")

    def test_a_command_without_its_value_shows_the_one_in_force(self):
        terminal = self.start("--mode=DOLLAR", "--digits", "2", NO_COLOR="1")
        for line, shown in ((b":mode", b"dollar"), (b":precision", b"17"), (b":digits", b"2"), (b":comma", b"off"),
                            (b":mode Exponential", None), (b":mode", b"exponential"), (b":comma on", None),
                            (b":comma", b"on")):
            terminal.enter(line)
            if shown:
                terminal.expect(re.escape(line) + rb"\r\n" + shown + rb"\r\n(?=> )")
            else:
                terminal.expect(re.escape(line) + rb"\r\n(?=> )")

    def test_messages_name_whole_characters(self):
        terminal = self.start(NO_COLOR="1")
        terminal.enter("2€".encode())
        terminal.expect("\r\nErr €\r\n".encode())
        terminal.enter("ä+1".encode())
        terminal.expect("\r\nErr ä parentheses\r\n".encode())

    def test_without_libedit_ctrl_c_and_ctrl_d_act_as_with_it(self):
        terminal = self.start(**self.without_libedit())
        terminal.expect(rb"zorbel3-eval: no line editing or recall \(install libedit2\): [^\r\n]*\r\n> ")
        terminal.type(b"99+1" + CTRL_C)
        terminal.expect(rb"99\+1\^C\r\n> ")
        terminal.type(b"5\r")
        terminal.expect(rb"\r\n5\r\n> ")
        # Ctrl-D on a line with text ends neither the line nor the session.
        terminal.type(b"12" + CTRL_D)
        terminal.type(CTRL_D)
        terminal.type(b"+3\r")
        terminal.expect(rb"\r\n15\r\n> ")
        # An arrow key cannot edit here: its line is answered and not kept.
        terminal.type(b"7" + UP + b"\r")
        terminal.expect(rb"\r\nErr \\x1b\r\n> ")
        terminal.type(CTRL_C)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["5", "12+3"])

        terminal = self.start(**self.without_libedit())
        terminal.expect(rb"\r\n> ")
        terminal.type(b"1+1\r")
        terminal.expect(rb"\r\n2\r\n> ")
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)

    def test_without_libedit_the_terminal_gets_its_ctrl_c_back(self):
        terminal = self.start(**self.without_libedit())
        terminal.expect(rb"\r\n> ")
        self.assertEqual(termios.tcgetattr(terminal.fd)[6][termios.VINTR], b"\0")
        os.kill(terminal.pid, signal.SIGTERM)
        os.waitpid(terminal.pid, 0)
        terminal.status = 0
        self.assertEqual(termios.tcgetattr(terminal.fd)[6][termios.VINTR], CTRL_C)
        os.close(terminal.fd)


    def test_a_search_ends_with_the_found_line_and_the_key_acts_on_it(self):
        """Ctrl-R, then a cursor or editing key: as in bash, the key ends the search with the
        line found in place and acts on it as in the line; nothing of its sequence enters the
        line or the history, nor of a key that does nothing here (Page Up, F5)."""
        keys = [
            (b"\x1b[C", "25^16"), (b"\x1bOC", "25^16"), (b"\x1b[D", "52^16"), (b"\x1b[H", "52^16"),
            (b"\x1b[1~", "52^16"), (b"\x1b[F", "2^165"), (b"\x1b[4~", "2^165"), (b"\x1b[3~", "5^16"),
            (b"\x1b[1;5C", "25^16"), (b"\x1b[B", "7*65"), (b"\x1b[5~", "52^16"), (b"\x1b[15~", "52^16"),
        ]
        os.makedirs(os.path.dirname(self.history_path()))
        for key, entered in keys:
            with open(self.history_path(), "w") as file:
                file.write("2^16\n7*6\n")
            terminal = self.start(NO_COLOR="1")
            terminal.await_prompt()
            terminal.type(CTRL_R + b"2^")
            terminal.expect(rb"2\^16")
            terminal.type(key + b"5\r")
            terminal.expect(rb"\r\n[0-9.E]+\r\n")
            terminal.await_prompt()
            terminal.type(CTRL_D)
            self.assertEqual(terminal.wait(), 0)
            self.assertEqual(self.history(), ["2^16", "7*6", entered], key)

    def test_ctrl_c_in_a_search_ends_the_search_not_the_session(self):
        """As in bash: the line, found or typed, is dropped and a fresh prompt follows, also when
        the search found nothing or the line was empty."""
        self.write_history("2^16")
        terminal = self.start(NO_COLOR="1")
        for keys in (CTRL_R, CTRL_R + b"zz", b"12" + CTRL_R + b"2^"):
            terminal.await_prompt()
            terminal.type(keys + CTRL_C)
            terminal.expect(rb"\^C\r\n(?=> )")
        terminal.enter(b"5")
        terminal.expect(rb"\r\n5\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["2^16", "5"])

    def test_a_search_goes_on_after_a_resize(self):
        """Its row is drawn again under the line found, and the next key goes on searching."""
        self.write_history("2^16", "7*6")
        terminal = self.start(NO_COLOR="1")
        terminal.await_prompt()
        shown_from = len(terminal.raw) - len(b"> ")
        terminal.type(CTRL_R + b"7")
        terminal.expect(rb"7\*6")
        screen = Screen(80)
        fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 40, 0, 0))
        terminal.expect(rb"\x1b\[6n")
        screen.feed(terminal.raw[shown_from:])
        shown_from = len(terminal.raw)
        screen.resize(40)
        terminal.type(screen.cursor_report())
        terminal.expect(rb"bck:7")
        screen.feed(terminal.raw[shown_from:])
        self.assertEqual(screen.text(), ["> 7*6", "bck:7"])
        terminal.type(b"*\r")
        terminal.expect(rb"\r\n42\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["2^16", "7*6"])

    def test_on_a_dumb_terminal_a_line_found_shows_whole_once_entered(self):
        """There libedit cannot take back the row that shows the search."""
        self.write_history("sqrt(16)", "1+1")
        terminal = self.start(NO_COLOR="1", TERM="dumb")
        terminal.await_prompt()
        terminal.type(CTRL_R + b"sq")
        terminal.expect(rb"sqrt\(16\)")
        terminal.type(b"\r")
        terminal.expect(rb"\r\n> sqrt\(16\)\r\n4\r\n> ")

    def test_editing_keys_act_as_in_bash(self):
        """Ctrl-U cuts from the cursor back to the line's start, and Ctrl-Y brings it back; Esc
        then x (Meta-x) leaves the line as it is."""
        terminal = self.start(NO_COLOR="1")
        for keys, answer in ((b"10-4" + LEFT + LEFT + CTRL_U + CTRL_E + CTRL_Y, b"-410"), (b"12+3" + ESC + b"x", b"15")):
            terminal.enter(keys)
            terminal.expect(rb"\r\n" + re.escape(answer) + rb"\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["-410", "12+3"])

    def test_quit_words_end_the_session_as_ctrl_d_does(self):
        """:quit, :exit and :q, and quit or exit alone on a line, which are no expressions, in any
        letter case; nothing follows the line."""
        for line in (b":quit", b":EXIT", b" :q ", b"quit", b"  Exit  "):
            terminal = self.start(NO_COLOR="1")
            terminal.enter(line)
            self.assertEqual(terminal.wait(), 0, line)
            self.assertTrue(terminal.output.endswith(line + b"\r\n"), terminal.output[-40:])

    def test_a_terminal_that_takes_no_escape_sequences_gets_none(self):
        """TERM unset, empty, dumb or unknown (an editor's shell buffer): no paste marking, no
        colour, no redraw after a resize. A VT52 has escapes of its own, but none of ECMA-48; a
        VT100 takes them, but has no colours."""
        for term, takes, colours in ((None, False, False), ("", False, False), ("dumb", False, False),
                                     ("nosuchterm", False, False), ("vt52", False, False), ("vt100", True, False),
                                     ("xterm", True, True), ("linux", True, True)):
            env = {name: value for name, value in self.env.items() if name != "TERM"}
            if term is not None:
                env["TERM"] = term
            terminal = Terminal([EVAL], env)
            self.terminals.append(terminal)
            terminal.await_prompt()
            fcntl.ioctl(terminal.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 60, 0, 0))
            terminal.type(b"1+1\r")
            terminal.expect(rb"\r\n(\x1b\[34m)?2(\x1b\[39m)?\r\n")
            terminal.await_prompt()
            terminal.type(CTRL_D)
            self.assertEqual(terminal.wait(), 0, term)
            if takes:
                self.assertIn(b"\x1b[?2004h", terminal.raw, term)
                self.assertEqual(b"\x1b[34m2\x1b[39m" in terminal.raw, colours, term)
                self.assertEqual(b"\x1b[3" in terminal.raw, colours, term)
            else:
                self.assertNotIn(b"\x1b" if term != "vt52" else b"\x1b[", terminal.raw, term)

    def test_every_signal_that_ends_the_program_gives_the_terminal_back(self):
        """Sent by kill while a line is read, or by a key the terminal's own editing takes as
        one: paste marking off, and the terminal's modes as the program found them."""
        found = fresh_terminal_modes()
        cases = [(ending, None) for ending in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT,
                                               signal.SIGALRM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGPIPE)]
        cases.append((signal.SIGQUIT, b"\x1c"))  # Ctrl-\ without libedit
        for ending, key in cases:
            terminal = self.start(**(self.without_libedit() if key else {"NO_COLOR": "1"}))
            terminal.expect(rb"> ")
            if key:
                terminal.type(key)
            else:
                terminal.await_editor()
                self.assertTrue(last_paste_marking(terminal.raw))
                os.kill(terminal.pid, ending)
            self.assertEqual(terminal.wait(close=False), -ending, ending)
            self.assertEqual(termios.tcgetattr(terminal.fd), found, ending)
            self.assertFalse(last_paste_marking(terminal.raw), ending)
            os.close(terminal.fd)

    def test_a_stop_gives_the_terminal_back_and_going_on_takes_it_again(self):
        """Under a shell with job control: Ctrl-Z or SIGTSTP hands the shell its terminal as the
        program found it, and fg gives the program its own again, the line shown afresh."""
        shell = Terminal(["/bin/dash", "-i"], {**self.env, "PS1": "$ ", "NO_COLOR": "1"})
        self.terminals.append(shell)
        shell.expect(rb"\$ ")
        found = termios.tcgetattr(shell.fd)
        shell.type(EVAL.encode() + b"\n")
        shell.expect(rb"Ctrl-D to end\r\n")
        program = child_of(shell.pid)
        shell.await_prompt()
        for stop in (lambda: os.kill(program, signal.SIGTSTP), lambda: shell.type(b"\x1a")):
            stop()
            shell.await_state(program, "T")
            shell.expect(rb"\$ ")
            self.assertEqual(termios.tcgetattr(shell.fd), found)
            self.assertFalse(last_paste_marking(shell.raw))
            shell.type(b"fg\n")
            shell.expect(rb"> ")
            shell.await_editor()
            self.assertTrue(last_paste_marking(shell.raw))
        shell.type(b"1+1\r")
        shell.expect(rb"\r\n2\r\n")
        shell.await_prompt()
        shell.type(CTRL_D)
        shell.expect(rb"\$ ")
        shell.type(b"exit\n")
        self.assertEqual(shell.wait(), 0)

    def test_ctrl_c_during_a_paste_drops_the_rest_of_it_not_the_session(self):
        lines = b"".join(b"%d+1\r" % n for n in range(100))
        # Typed behind the paste while the program was busy: it waits in the terminal.
        terminal = self.start(NO_COLOR="1")
        terminal.await_prompt()
        os.kill(terminal.pid, signal.SIGSTOP)
        terminal.await_state(terminal.pid, "T")
        terminal.type(PASTE_START + lines + PASTE_END + CTRL_C)
        os.kill(terminal.pid, signal.SIGCONT)
        terminal.expect(rb"> 0\+1\r\n1\r\n\^C\r\nzorbel3-eval: Ctrl-C: the paste's last 99 lines are dropped\r\n(?=> )")
        terminal.enter(b"2+2")
        terminal.expect(rb"\r\n4\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["0+1", "2+2"])

        # Typed while the lines are answered, which another session holding the history's
        # folder makes slow: the terminal turns it into SIGINT.
        folder = os.path.dirname(self.history_path())
        lock = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(lock, fcntl.LOCK_EX)
            terminal = self.start(NO_COLOR="1")
            terminal.await_prompt()
            terminal.paste(PASTE_START + lines + PASTE_END)
            terminal.expect(rb"\r\n3\r\n")
            terminal.type(CTRL_C)
            dropped = terminal.expect(rb"\r\nzorbel3-eval: Ctrl-C: the paste's last (\d+) lines are dropped\r\n(?=> )")
            self.assertGreater(int(dropped.group(1)), 0)
            terminal.enter(b"2+2")
            terminal.expect(rb"\r\n4\r\n")
        finally:
            os.close(lock)

        # Typed once a paste was answered, as its last answers are still being shown: the first
        # Ctrl-C on the empty line ends nothing.
        terminal = self.start(NO_COLOR="1")
        terminal.await_prompt()
        terminal.paste(PASTE_START + b"1+1\r2+2\r" + PASTE_END)
        terminal.expect(rb"\r\n4\r\n> ")
        terminal.await_editor()
        terminal.type(CTRL_C)
        terminal.expect(rb"\^C\r\n> ")
        terminal.await_editor()
        terminal.type(CTRL_C)
        self.assertEqual(terminal.wait(), 0)

    def test_blank_lines_of_a_paste_show_nothing_whatever_its_line_ends(self):
        """A paste of CR LF lines, which a terminal may send as two line ends each, shows no
        empty prompt."""
        terminal = self.start(NO_COLOR="1")
        for end in (b"\r\n", b"\r\r", b"\n\n", b"\r"):
            terminal.await_prompt()
            terminal.paste(PASTE_START + b"1+1" + end + b"2+2" + end + b" \t" + end + b"3+3" + end + PASTE_END)
            terminal.expect(rb"1\+1\r\n2\r\n> 2\+2\r\n4\r\n> 3\+3\r\n6\r\n(?=> )")

    def test_a_pasted_line_shown_cut_is_marked(self):
        """The paste's first line, which goes into the line being edited, as its later ones."""
        long_line = b"1+" * 600 + b"1"
        shown = "> " + long_line[:1024].decode() + "\u2026"
        cut = [shown[at:at + 80] for at in range(0, len(shown), 80)]
        answered = cut + ["zorbel3-eval: the line is longer than 255 bytes: only its first 255 are read", "128"]
        for lines, last, want in (([b"1", long_line], rb"\r\n128\r\n> ", ["> 1", "1", *answered, ">"]),
                                  ([long_line, b"1"], rb"\r\n> 1\r\n1\r\n> ", [*answered, "> 1", "1", ">"])):
            terminal = self.start(NO_COLOR="1")
            terminal.await_prompt()
            shown_from = len(terminal.raw) - len(b"> ")
            terminal.paste(PASTE_START + b"\r".join(lines) + b"\r" + PASTE_END)
            terminal.expect(last)
            screen = Screen(80)
            screen.feed(terminal.raw[shown_from:])
            self.assertEqual(screen.text(), want)

    def test_help_fits_80_columns(self):
        terminal = self.start(NO_COLOR="1")
        terminal.enter(b":help")
        shown = terminal.expect(rb":help\r\n((?:[^\r\n]*\r\n)+)(?=> )").group(1)
        for line in shown.decode().splitlines():
            self.assertLessEqual(len(line), 80, line)

    def test_a_terminal_gone_is_output_that_cannot_be_written(self):
        """Closed under a program that ignores SIGHUP (nohup): the session ends with status 3."""
        terminal = Terminal([EVAL], {**self.env, "NO_COLOR": "1"}, ignored=(signal.SIGHUP,))
        self.terminals.append(terminal)
        terminal.enter(b"1+1")
        terminal.expect(rb"\r\n2\r\n")
        terminal.await_prompt()
        os.close(terminal.fd)
        _, status = os.waitpid(terminal.pid, 0)
        terminal.status = os.waitstatus_to_exitcode(status)
        self.assertEqual(terminal.status, 3)

    def test_a_history_file_of_100_mb_delays_nothing(self):
        """Only its end is read, and it is cut back with the next line."""
        os.makedirs(os.path.dirname(self.history_path()))
        with open(self.history_path(), "wb") as file:
            file.truncate(100 << 20)
            file.seek(0, os.SEEK_END)
            file.write(b"\n6*7\n")
        terminal = self.start(NO_COLOR="1")
        terminal.expect(rb"(?=> )")
        with open(f"/proc/{terminal.pid}/io") as io:
            read = int(next(line.split()[1] for line in io if line.startswith("rchar:")))
        self.assertLess(read, 16 << 20)
        terminal.enter(UP)
        terminal.expect(rb"6\*7\r\n42\r\n")
        terminal.await_prompt()
        terminal.type(CTRL_D)
        self.assertEqual(terminal.wait(), 0)
        self.assertEqual(self.history(), ["6*7"])
        self.assertLess(os.path.getsize(self.history_path()), 1 << 20)

    def test_a_latin1_locale_reads_arguments_and_pipes_in_latin1(self):
        env = {**self.env, **self.latin1_locale()}
        run = subprocess.run([EVAL, b"sin(30\xb0)", b"\xe4+1"], env=env, capture_output=True)
        self.assertEqual((run.stdout, run.returncode), (b"0.5\nErr \xe4 parentheses\n", 1))
        run = subprocess.run([EVAL, "--mode", "dollar"], input=b"2*30\xb0\n2\n", env=env, capture_output=True)
        self.assertEqual((run.stdout, run.returncode), (b"60.0000EUR\n2.0000EUR\n", 0))
        # JSON is UTF-8 whatever the locale.
        run = subprocess.run([EVAL, "--json", b"30\xb0"], env=env, capture_output=True)
        self.assertTrue(run.stdout.startswith('{"input": "30\u00b0", '.encode()), run.stdout)

class CoprocessTest(unittest.TestCase):
    def test_each_line_is_answered_while_the_input_stays_open(self):
        process = subprocess.Popen([EVAL], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            for line, answer in ((b"2+3", b"5\n"), (b"$*2", b"10\n"), (b"1/0", b"Err /0\n"), (b"", b"\n")):
                process.stdin.write(line + b"\n")
                process.stdin.flush()
                ready, _, _ = select.select([process.stdout], [], [], PATIENCE)
                self.assertTrue(ready, f"no answer to {line!r}")
                self.assertEqual(os.read(process.stdout.fileno(), 4096), answer)
            process.stdin.close()
            self.assertEqual(process.wait(PATIENCE), 1)
        finally:
            process.kill()
            process.wait()


if __name__ == "__main__":
    EVAL, WINDOW, BINDIR, PROGRAMDIR = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3],
                                        sys.argv[4])
    PER_USER = sys.argv[5] == "per-user"
    unittest.main(argv=sys.argv[:1] + sys.argv[6:], verbosity=2)
