#!/usr/bin/env python3
"""zorbel3-eval's history as a terminal user meets it: a paste of many lines into an interactive
session, with the history kept and without one.

For each program given (an older build beside a newer one, say), prints for a paste of LINES
lines into one session, and into two sessions at once:
- syncs: the calls that wait for the disk (fsync, fdatasync, sync_file_range, ...) of the whole
  session, start to end, counted by strace in a run of their own;
- ms/line: milliseconds per line from the paste to its last answer, the median of several runs;
  without the history (its file cannot be read, so the sessions keep none), the same paste
  shows what the lines cost alone;
and the milliseconds from a session's start to its first prompt, with no history file and with
one of 100 MB of garbage, of which a session reads no more than a history holds.

The history goes to a scratch folder beside the program, on the disk the build lies on: a
folder in memory (/tmp is often one) would make every sync free.

Usage: eval_history.py ZORBEL3_EVAL [ZORBEL3_EVAL ...]
"""
import os
import pty
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import termios
import time

LINES = 500
RUNS = 5
PATIENCE = 60  # seconds a paste may take before the run counts as hung
SYNC_CALLS = "fsync,fdatasync,sync,syncfs,sync_file_range,msync"


class Session:
    """One interactive session on its own pseudo-terminal."""

    def __init__(self, argv, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.set_blocking(self.fd, False)
        self.output = b""

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if ready:
            try:
                self.output += os.read(self.fd, 65536)
            except (BlockingIOError, OSError):
                pass

    def wait_for(self, pattern):
        deadline = time.monotonic() + PATIENCE
        while not re.search(pattern, self.output):
            if time.monotonic() > deadline:
                raise SystemExit(f"no {pattern!r}; the terminal shows {self.output[-200:]!r}")
            self.pump(0.05)

    def end(self):
        """Ctrl-D, once the line editor has the terminal: typed before, the terminal itself
        would take it."""
        deadline = time.monotonic() + PATIENCE
        while termios.tcgetattr(self.fd)[3] & termios.ECHO and time.monotonic() < deadline:
            self.pump(0.01)
        os.write(self.fd, b"\x04")
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                break
            self.pump(0.05)
        os.close(self.fd)


def paste(sessions):
    """Pastes LINES lines into every session at once; seconds until every last answer shows."""
    texts = {}
    for index, session in enumerate(sessions):
        session.wait_for(rb"> $")
        base = (index + 1) * 100000
        texts[session] = b"".join(b"%d+%d\r" % (base, n) for n in range(1, LINES + 1))
    start = time.perf_counter()
    while any(texts.values()):
        for session, text in texts.items():
            if text:
                try:
                    texts[session] = text[os.write(session.fd, text):]
                except BlockingIOError:
                    pass
            session.pump(0)
    for index, session in enumerate(sessions):
        # The switches of paste marking stand around the answer.
        session.wait_for(rb"\n(?:\x1b\[\?2004l)?%d\r\n(?:\x1b\[\?2004h)?> $" % ((index + 1) * 100000 + LINES))
    return time.perf_counter() - start


def environment(state, kept):
    """The sessions' environment, their history in `state`; without the history, a folder
    stands where its file would be, which a session leaves alone."""
    if not kept:
        os.makedirs(os.path.join(state, "state", "zorbel3", "eval_history"), exist_ok=True)
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LANG": "C.UTF-8", "NO_COLOR": "1",
            "HOME": state, "XDG_STATE_HOME": os.path.join(state, "state"), "XDG_DATA_HOME": os.path.join(state, "data")}


def run(argv, count, state, kept):
    env = environment(state, kept)
    sessions = [Session(argv, env) for _ in range(count)]
    seconds = paste(sessions)
    for session in sessions:
        session.end()
    return seconds


def syncs(program, count, state, kept):
    """The syncs of `count` sessions that each paste LINES lines, start to end."""
    logs = []
    with tempfile.TemporaryDirectory() as scratch:
        argvs = []
        for index in range(count):
            logs.append(os.path.join(scratch, f"strace{index}"))
            argvs.append(["/usr/bin/strace", "-f", "-qq", "-c", "-o", logs[-1], "-e", f"trace={SYNC_CALLS}", program])
        env = environment(state, kept)
        sessions = [Session(argv, env) for argv in argvs]
        paste(sessions)
        for session in sessions:
            session.end()
        total = 0
        for log in logs:
            with open(log) as file:
                calls = re.search(r"^-+.*\n\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s.*total", file.read(), re.M)
            total += int(calls.group(1)) if calls else 0
        return total


def first_prompt(program, size):
    """Seconds from a session's start to its first prompt with a history file of `size` random
    bytes, the median of RUNS runs."""
    state = tempfile.mkdtemp(prefix=".eval-history-bench-", dir=os.path.dirname(program))
    try:
        path = os.path.join(state, "state", "zorbel3", "eval_history")
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as file:
            for _ in range(0, size, 1 << 20):
                file.write(os.urandom(1 << 20))
        times = []
        for _ in range(RUNS):
            start = time.perf_counter()
            session = Session([program], environment(state, True))
            session.wait_for(rb"> $")
            times.append(time.perf_counter() - start)
            session.end()
        return statistics.median(times)
    finally:
        shutil.rmtree(state)


def main():
    programs = [os.path.abspath(program) for program in sys.argv[1:]]
    if not programs:
        sys.exit(__doc__)
    print(f"a paste of {LINES} lines; ms/line the median of {RUNS} runs")
    print(f"{'program':<40} {'sessions':>8} {'history':>8} {'syncs':>6} {'ms/line':>8}")
    for program in programs:
        for count in (1, 2):
            for kept in (True, False):
                state = tempfile.mkdtemp(prefix=".eval-history-bench-", dir=os.path.dirname(program))
                try:
                    sync_count = syncs(program, count, state, kept)
                    times = [run([program], count, state, kept) for _ in range(RUNS)]
                finally:
                    shutil.rmtree(state)
                print(f"{program[-40:]:<40} {count:>8} {'on' if kept else 'off':>8} {sync_count:>6} "
                      f"{statistics.median(times) / LINES * 1e3:>8.3f}")
    print(f"{'program':<40} {'history':>8} {'ms to the first prompt':>23}")
    for program in programs:
        for megabytes in (0, 100):
            seconds = first_prompt(program, megabytes << 20)
            print(f"{program[-40:]:<40} {megabytes:>5} MB {seconds * 1e3:>23.1f}")


if __name__ == "__main__":
    main()
