#!/usr/bin/env python3
"""Writes N mixed expressions, one a line, for timing zorbel3-eval.

The same seed gives the same file, so figures from different builds compare.
Usage: make_expressions.py N > FILE
"""
import random
import sys

FUNCTIONS = ["sin", "cos", "tan", "asin", "atan", "sqrt", "sqr", "exp", "ln", "log", "gol",
             "int", "frac", "round", "rndg", "abs", "sinh", "tanh", "erf", "arc", "deg", "in", "ni"]
OPERATORS = ["+", "-", "*", "/"]


def number(rng):
    kind = rng.randrange(4)
    if kind == 0:
        return str(rng.randrange(1, 1000))
    if kind == 1:
        return f"{rng.uniform(0, 100):.{rng.randrange(1, 6)}f}"
    if kind == 2:
        return f"{rng.randrange(1, 99)},{rng.randrange(0, 99)}"
    return f"{rng.randrange(1, 9)}.{rng.randrange(0, 999)}E{rng.randrange(-20, 20)}"


def arithmetic(rng):
    terms = [number(rng) for _ in range(rng.randrange(2, 5))]
    text = terms[0]
    for term in terms[1:]:
        text += rng.choice(OPERATORS) + term
    return f"({text})*2" if rng.randrange(3) == 0 else text


def function_call(rng):
    argument = number(rng) if rng.randrange(2) else arithmetic(rng)
    return f"{rng.choice(FUNCTIONS)}({argument})"


def expression(rng):
    kind = rng.randrange(10)
    if kind < 5:
        return arithmetic(rng)
    if kind < 9:
        return function_call(rng)
    return f"$*{number(rng)}"


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    rng = random.Random(3)
    sys.stdout.write("".join(expression(rng) + "\n" for _ in range(count)))


if __name__ == "__main__":
    main()
