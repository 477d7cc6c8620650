#!/usr/bin/env python3
"""zorbel3-eval as shell scripts use it: how much a start costs, next to `bc -l`, and how fast
a whole file goes through.

For each program given (an older build beside a newer one, say), prints:
- start-up: instructions from exec to exit on empty input, counted by callgrind;
- per call: milliseconds per one-expression call in a shell loop, and its ratio to `bc -l` in
  the same kind of loop, the two loops taking turns so that a busy machine slows both alike
  (/bin/true in the same loop shows what a bare process costs);
- whole file: expressions per second over a file of mixed expressions, the median of several
  runs, and instructions per expression with the start-up taken off.

Usage: eval_cli.py ZORBEL3_EVAL [ZORBEL3_EVAL ...]
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

CALLS = 200         # one-expression calls in one shell loop
ROUNDS = 9          # loops of each program, taking turns
FILE_LINES = 10000  # lines of the whole-file run
FILE_RUNS = 15
EXPRESSION = "2*(12.7+8)/3\n"  # read by both calculators alike


def callgrind_instructions(argv, stdin_path):
    with tempfile.NamedTemporaryFile() as log, open(stdin_path, "rb") as stdin:
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                        f"--log-file={log.name}", *argv], stdin=stdin, stdout=subprocess.DEVNULL, check=False)
        return int(re.search(rb"Collected : (\d+)", open(log.name, "rb").read()).group(1))


def loop_seconds(command, expression_file):
    """Seconds per call of `command` in a shell loop, reading the expression from a file."""
    script = f'for ((i = 0; i < {CALLS}; i++)); do {command} <"$1" >/dev/null; done'
    start = time.perf_counter()
    subprocess.run(["bash", "-c", script, "loop", expression_file], check=True)
    return (time.perf_counter() - start) / CALLS


def per_call(programs, expression_file):
    """Median seconds per call of each program, of bc -l and of /bin/true, keyed by what was
    run, and each program's median ratio to bc -l over the rounds."""
    commands = {program: f"'{program}'" for program in programs}
    commands.update({"bc -l": "bc -l", "/bin/true": "/bin/true"})
    times = {name: [] for name in commands}
    for round_ in range(ROUNDS):
        names = list(commands) if round_ % 2 == 0 else list(commands)[::-1]
        for name in names:
            times[name].append(loop_seconds(commands[name], expression_file))
    ratios = {program: statistics.median(a / b for a, b in zip(times[program], times["bc -l"]))
              for program in programs}
    return {name: statistics.median(values) for name, values in times.items()}, ratios


def whole_file(program, path):
    runs = []
    for _ in range(FILE_RUNS):
        with open(path, "rb") as stdin:
            start = time.perf_counter()
            subprocess.run([program], stdin=stdin, stdout=subprocess.DEVNULL, check=False)
            runs.append(time.perf_counter() - start)
    return FILE_LINES / statistics.median(runs)


def main():
    programs = [os.path.abspath(program) for program in sys.argv[1:]]
    if not programs:
        sys.exit(__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as scratch:
        expression_file = os.path.join(scratch, "expression")
        with open(expression_file, "w") as file:
            file.write(EXPRESSION)
        mixed = os.path.join(scratch, "mixed")
        with open(mixed, "wb") as file:
            subprocess.run([sys.executable, os.path.join(here, "make_expressions.py"), str(FILE_LINES)],
                           stdout=file, check=True)

        print(f"{'program':<40} {'start-up instr.':>15} {'ms/call':>8} {'÷ bc -l':>8} "
              f"{'expr/s (file)':>14} {'instr./expr':>11}")
        medians, ratios = per_call(programs, expression_file)
        for program in programs:
            start_up = callgrind_instructions([program], os.devnull)
            per_expression = (callgrind_instructions([program], mixed) - start_up) // FILE_LINES
            print(f"{program[-40:]:<40} {start_up:>15,} {medians[program] * 1e3:>8.2f} {ratios[program]:>8.2f} "
                  f"{whole_file(program, mixed):>14,.0f} {per_expression:>11,}")
        for name in ("bc -l", "/bin/true"):
            print(f"{name:<40} {'':>15} {medians[name] * 1e3:>8.2f}")


if __name__ == "__main__":
    main()
