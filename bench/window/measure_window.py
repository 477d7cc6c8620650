#!/usr/bin/python3
"""Start-up of the calculator's window beside a bare GTK 2 window.

In a private Xvfb with no window manager, runs the calculator and the bare
window (bench/window/bare_window.cpp) in turn, RUNS times each, and for every
run measures the time from just before exec to the X server's MapNotify of the
program's top-level window and the processor time the program had used by
then, and VmRSS and PSS one second later. Prints the median, minimum and
maximum of each program, the calculator/bare ratios and the runs pair by pair:
the two programs share whatever load the machine carries, so the ratios hold
where the absolute figures do not. Processor time leaves out the time spent
waiting for a processor, which is what a busy machine adds to exec->mapped.
Last, with valgrind installed, one start of each under callgrind counts the
instructions from exec to the event loop, a figure no load changes; the
calculator's twice, with the font sizes fitted to the scale kept in its cache
folder by the first start, as every later start finds them, and with an empty
cache folder, as the first start at a scale does.
All of it at each scale asked for, in ZORBEL3_SCALE, which both programs
follow: 1, an ordinary screen, 2, a double-density one, and scales between and
beyond. The calculator/bare ratios at every scale end the report, side by side,
and the calculator's instructions at every scale beside those at 1.

Usage: /usr/bin/python3 bench/window/measure_window.py [--build DIR] [-n RUNS] [--scales 1,1.5,2,3]
"""
import argparse
import contextlib
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, display

REPO = Path(__file__).resolve().parents[2]
MAP_TIMEOUT = 10.0  # seconds from exec to map before a run counts as failed
COUNTED_MAP_TIMEOUT = 60.0  # the same under callgrind, which runs some 50 times slower
SETTLE = 1.0  # seconds from map to the memory sample

# The figures of one run, in this order: heading, unit, the most the
# calculator/bare ratio of the medians may be (None: no target).
FIGURES = (
    ("exec->mapped", "ms", 1.10),
    ("CPU to mapped", "ms", None),
    ("VmRSS", "MiB", 1.2),
    ("PSS", "MiB", None),
)


def start_xvfb():
    """Starts a private Xvfb; -displayfd makes it pick a free display and write
    its number once it accepts clients."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            server.wait()
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


# The most the calculator's instructions at scale 2 may be beside those at 1.
SCALE_TWO_TARGET = 1.10


def program_environment(x_display, scale, cache):
    """Both programs start alike: no user theme, no accessibility bridge, no
    input-method or other loadable modules, the scale in ZORBEL3_SCALE and
    the cache folder CACHE."""
    env = dict(os.environ, DISPLAY=x_display, NO_AT_BRIDGE="1", GTK2_RC_FILES="/dev/null",
               XDG_CACHE_HOME=str(cache))
    for name in ("GTK_MODULES", "GTK_IM_MODULE", "XMODIFIERS", "GDK_SCALE", "ZORBEL3_SCALE"):
        env.pop(name, None)
    if scale != 1:
        env["ZORBEL3_SCALE"] = "%g" % scale
    return env


class MapWatcher:
    """Sees every top-level window mapped on the server, as a window manager would."""

    def __init__(self, x_display):
        self.display = display.Display(x_display)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.wm_pid = self.display.intern_atom("_NET_WM_PID")
        self.display.sync()

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def pid_of(self, window):
        try:
            prop = window.get_full_property(self.wm_pid, X.AnyPropertyType)
        except Exception:  # the window may be gone already
            return None
        return prop.value[0] if prop else None

    def wait_for_map(self, process, timeout):
        """Returns the monotonic time when the server mapped a top-level,
        non-override-redirect window of PROCESS, or None."""
        deadline = time.monotonic() + timeout
        while True:
            while self.display.pending_events():
                event = self.display.next_event()
                if (event.type == X.MapNotify and event.event == self.root and not event.override
                        and self.pid_of(event.window) == process.pid):
                    return time.monotonic()
            if process.poll() is not None:
                return None
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.display.fileno()], [], [], min(left, 0.05))


def processor_ms(pid):
    """Time that all threads of PID have run on a processor, in ms."""
    total_ns = 0
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            total_ns += int((task / "schedstat").read_text().split()[0])
        except FileNotFoundError:  # the thread has ended
            pass
    return total_ns / 1e6


def memory_mib(pid):
    """VmRSS and PSS of PID in MiB."""
    with open("/proc/%d/status" % pid) as status:
        rss = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
    with open("/proc/%d/smaps_rollup" % pid) as rollup:
        pss = next(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
    return rss / 1024, pss / 1024


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Program:
    """One program under test, run from a directory of its own so that the
    files it keeps beside its executable land there; every run starts with
    the executable alone in that directory, as on the first start."""

    def __init__(self, name, binary, directory):
        self.name = name
        self.directory = directory
        self.directory.mkdir()
        self.executable = self.directory / binary.name
        shutil.copy2(binary, self.executable)

    def clear_files(self):
        for entry in self.directory.iterdir():
            if entry == self.executable:
                continue
            if entry.is_dir():
                shutil.rmtree(entry)
            else:
                entry.unlink()

    @contextlib.contextmanager
    def mapped(self, watcher, env, launcher=(), timeout=MAP_TIMEOUT):
        """Starts the program, under LAUNCHER if one is given, waits until its
        window is mapped and yields the process, the time just before exec
        and the time of the map; stops the program afterwards."""
        self.clear_files()
        watcher.drain()
        started = time.monotonic()
        process = subprocess.Popen([*launcher, str(self.executable)], cwd=self.directory, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            mapped = watcher.wait_for_map(process, timeout)
            if mapped is None:
                stop(process)
                message = process.stderr.read().decode(errors="replace").strip()
                sys.exit("%s: no window mapped within %g s (exit status %s) %s"
                         % (self.name, timeout, process.returncode, message))
            yield process, started, mapped
        finally:
            stop(process)
            process.stderr.close()

    def run_once(self, watcher, env):
        """The FIGURES of one start."""
        with self.mapped(watcher, env) as (process, started, mapped):
            processor = processor_ms(process.pid)
            time.sleep(SETTLE)
            if process.poll() is not None:
                sys.exit("%s exited %g s after its window mapped" % (self.name, SETTLE))
            rss, pss = memory_mib(process.pid)
        return (mapped - started) * 1000, processor, rss, pss

    def instructions_to_event_loop(self, watcher, env, dump):
        """Instructions from exec to the entry of gtk_main, counted by
        callgrind. Both programs show their window just before they enter it,
        and the count is the same on a busy machine as on an idle one."""
        launcher = ("valgrind", "-q", "--tool=callgrind", "--dump-before=gtk_main",
                    "--callgrind-out-file=%s" % dump)
        first_dump = Path("%s.1" % dump)
        with self.mapped(watcher, env, launcher, COUNTED_MAP_TIMEOUT) as (process, _, _):
            # The window may map before the event loop starts: the program
            # still runs until callgrind has written the count.
            deadline = time.monotonic() + COUNTED_MAP_TIMEOUT
            while (totals := dumped_totals(first_dump)) is None:
                if process.poll() is not None or time.monotonic() > deadline:
                    sys.exit("%s never entered gtk_main" % self.name)
                time.sleep(0.1)
        return totals


def dumped_totals(dump):
    """The instruction total of a finished callgrind dump, or None."""
    try:
        with open(dump) as counts:
            return next((int(line.split()[1]) for line in counts if line.startswith("totals:")), None)
    except FileNotFoundError:
        return None


def spread(values):
    return statistics.median(values), min(values), max(values)


def print_summary(runs):
    """One line per figure: median, minimum and maximum of each program, then
    the calculator/bare ratio of the medians and the median, minimum and
    maximum of the ratios pair by pair."""
    names = list(runs)
    print(("%-18s" % "" + "".join("%-26s" % name for name in names)
           + ("calculator / bare" if len(names) == 2 else "")).rstrip())
    print(("%-18s" % "figure" + "  median     min     max   " * len(names)
           + ("of medians  pairs: median    min    max  target" if len(names) == 2 else "")).rstrip())
    for column, (heading, unit, target) in enumerate(FIGURES):
        line = "%-18s" % ("%s %s" % (heading, unit))
        for name in names:
            line += "%8.1f%8.1f%8.1f   " % spread([run[column] for run in runs[name]])
        if len(names) == 2:
            calculator, bare = ([run[column] for run in runs[name]] for name in names)
            of_medians = statistics.median(calculator) / statistics.median(bare)
            line += "%10.3f   %13.3f %6.3f %6.3f" % ((of_medians,) + spread(
                [ours / theirs for ours, theirs in zip(calculator, bare)]))
            if target is not None:
                line += "  <= %.2f %s" % (target, "met" if of_medians <= target else "MISSED")
        print(line.rstrip())


def print_pairs(calculator_runs, bare_runs):
    print("pair by pair: calculator, bare GTK 2, ratio")
    print("pair" + "".join("%-25s" % ("  %s %s" % (heading, unit)) for heading, unit, _ in FIGURES).rstrip())
    for number, (calculator, bare) in enumerate(zip(calculator_runs, bare_runs), 1):
        print("%4d" % number + "  ".join("%8.1f%8.1f%7.3f" % (ours, theirs, ours / theirs)
                                         for ours, theirs in zip(calculator, bare)))


def print_instructions(instructions, first_start):
    if not instructions:
        print("valgrind is not installed: no instruction counts")
        return
    print("instructions from exec to the event loop (callgrind, steady on a busy machine)")
    for name, count in instructions.items():
        print("%-24s %10.1f M" % (name, count / 1e6))
    if first_start:
        print("%-24s %10.1f M" % ("calculator, empty cache", first_start / 1e6))
    if len(instructions) == 2:
        calculator, bare = instructions.values()
        print("%-24s %10.3f" % ("calc / bare", calculator / bare))


def print_instructions_by_scale(measured):
    """The calculator's instructions at every scale beside those at 1."""
    counts = {scale: (instructions["calculator"], first_start)
              for scale, (_, instructions, first_start) in measured.items() if "calculator" in instructions}
    if 1 not in counts:
        return
    at_one = counts[1][0]
    print("calculator's instructions by scale, beside scale 1 (later starts; first start, empty cache)")
    print("%-8s %12s %8s %14s %8s  target" % ("scale", "later", "x at 1", "first start", "x at 1"))
    for scale, (later, first) in counts.items():
        line = "%-8g %10.1f M %8.3f %12.1f M %8.3f" % (scale, later / 1e6, later / at_one, first / 1e6, first / at_one)
        if scale == 2:
            line += "  <= %.2f %s" % (SCALE_TWO_TARGET, "met" if later / at_one <= SCALE_TWO_TARGET else "MISSED")
        print(line)


def median_ratios(runs, instructions):
    """The calculator/bare ratio of the medians of every figure, then that of
    the instruction counts when they were counted."""
    calculator, bare = runs["calculator"], runs["bare GTK 2"]
    ratios = [statistics.median(run[figure] for run in calculator) / statistics.median(run[figure] for run in bare)
              for figure in range(len(FIGURES))]
    if len(instructions) == 2:
        ratios.append(instructions["calculator"] / instructions["bare GTK 2"])
    return ratios


def print_ratios_by_scale(ratios):
    """The ratios of median_ratios, one column per scale."""
    print("calculator / bare GTK 2 by scale: ratio of the medians")
    print("%-18s" % "figure" + "".join("%10s" % ("scale %g" % scale) for scale in ratios))
    headings = ["%s %s" % (heading, unit) for heading, unit, _ in FIGURES] + ["instructions"]
    for row, heading in enumerate(headings):
        cells = [figures[row] if row < len(figures) else None for figures in ratios.values()]
        print("%-18s" % heading + "".join("%10s" % ("-" if cell is None else "%.3f" % cell) for cell in cells))


def measure(programs, watcher, x_display, scale, runs_wanted, workdir):
    """The runs of each program, their instruction counts and the calculator's
    with an empty cache folder, at one scale."""
    env = program_environment(x_display, scale, Path(workdir) / ("cache-%g" % scale))
    # One start each to fill the page cache and the calculator's cache
    # folder, not counted.
    for program in programs:
        program.run_once(watcher, env)
    runs = {program.name: [] for program in programs}
    for number in range(runs_wanted):
        # Alternate which program goes first, so a drift in the machine's
        # load falls on both alike.
        for program in (programs if number % 2 == 0 else programs[::-1]):
            runs[program.name].append(program.run_once(watcher, env))
    instructions = {}
    first_start = None
    if shutil.which("valgrind"):
        for program in programs:
            dump = Path(workdir) / ("%s-%g.callgrind" % (program.directory.name, scale))
            instructions[program.name] = program.instructions_to_event_loop(watcher, env, dump)
        if programs[0].name == "calculator":
            empty = program_environment(x_display, scale, Path(workdir) / ("empty-cache-%g" % scale))
            dump = Path(workdir) / ("first-start-%g.callgrind" % scale)
            first_start = programs[0].instructions_to_event_loop(watcher, empty, dump)
    return runs, instructions, first_start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.environ.get("ZORBEL3_BUILD_DIR", "build"),
                        help="build directory, relative to the repository (default: build)")
    parser.add_argument("-n", "--runs", type=int, default=11, help="runs of each program (default: 11)")
    parser.add_argument("--scales", default="1,1.5,2,3", help="scales to measure at (default: 1,1.5,2,3)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    try:
        scales = [float(scale) for scale in args.scales.split(",")]
    except ValueError:
        parser.error("--scales takes numbers separated by commas")
    build = REPO / args.build
    bare_binary = build / "bench" / "bare_window"
    calculator_binary = build / "app" / "zorbel3"
    if not bare_binary.is_file():
        sys.exit("%s is missing: build the benchmarks first" % bare_binary)

    server, x_display = start_xvfb()
    measured = {}
    try:
        with tempfile.TemporaryDirectory(prefix="zorbel3-window-bench-") as workdir:
            programs = [Program("bare GTK 2", bare_binary, Path(workdir) / "bare")]
            if calculator_binary.is_file():
                programs.insert(0, Program("calculator", calculator_binary, Path(workdir) / "calculator"))
            else:
                print("%s is not built: measuring the bare GTK 2 window only" % calculator_binary)
            watcher = MapWatcher(x_display)
            for scale in scales:
                measured[scale] = measure(programs, watcher, x_display, scale, args.runs, workdir)
    finally:
        server.terminate()
        server.wait()

    ratios = {}
    for scale, (runs, instructions, first_start) in measured.items():
        print("== scale %g: %d runs each, private Xvfb, no window manager; memory %g s after the map"
              % (scale, args.runs, SETTLE))
        print_summary(runs)
        if len(programs) == 2:
            print()
            print_pairs(runs["calculator"], runs["bare GTK 2"])
            ratios[scale] = median_ratios(runs, instructions)
        print()
        print_instructions(instructions, first_start)
        print()
    if ratios:
        print_ratios_by_scale(ratios)
        print()
    print_instructions_by_scale(measured)


if __name__ == "__main__":
    main()
