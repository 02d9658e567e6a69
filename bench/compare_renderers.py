#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the same drawings with two builds of fractal-render and compares
every output byte for byte: the PNG, the path SVG, the picture in vectors,
the OBJ, the path text, a turntable's animated PNG, what is said on standard
error and the exit status. For a change that must not alter any output: run
it with the build from before the change and the one after.

Usage: bench/compare_renderers.py OLD_RENDERER NEW_RENDERER [--random N] [--seed S]
Exits 0 when every drawing matches, 1 when one differs (each is named)."""
import argparse
import os
import random
import subprocess
import sys
import tempfile

COMMANDS = "F+-*/"


def random_drawing(rng):
    """A drawing of a few thousand lines at most, sometimes refused, through
    a view and a turn half the time each."""
    moves = rng.randint(1, 6)
    word = list("F" * moves + "".join(rng.choice("+-*/") for _ in range(rng.randint(0, 8))))
    rng.shuffle(word)
    word = "".join(word)
    fields = {
        "word": word,
        "iterations": str(rng.randint(0, 6 if moves > 2 else 9)),
        "step": str(rng.choice([rng.randint(1, 60), round(rng.uniform(0.5, 40), 1)])),
        "alpha": str(rng.randint(-360, 360)),
        "beta": str(rng.randint(-360, 360)),
        "x": str(rng.randint(-300, 700)),
        "y": str(rng.randint(-300, 700)),
        "z": str(rng.randint(-300, 700)),
    }
    if rng.random() < 0.05:
        fields[rng.choice(list(fields))] = rng.choice(["", "abc", "F?", "1e40", "--1"])
    args = [f"--{name}={text}" for name, text in fields.items()]
    if rng.random() < 0.5:
        scale = 2 ** rng.uniform(-6, 12)
        args.append(f"--view={scale!r},{rng.uniform(-2000, 2000)!r},{rng.uniform(-2000, 2000)!r}")
    if rng.random() < 0.5:
        args.append(f"--turn={rng.uniform(-400, 400)!r},{rng.uniform(-200, 200)!r}")
    return args


def drawings(count, seed):
    for preset in range(8):
        yield [f"--preset={preset}"]
        yield [f"--preset={preset}", "--turn=30,-15", "--view=2,-300,-200"]
        # Denser, for the jumps, the far lines and the picture in vectors.
        yield [f"--preset={preset}", "--iterations=7", "--view=4,-900,-700", "--turn=15,10"]
    yield ["--preset=5", "--turn=0,-20", "--turntable=6"]
    yield ["--preset=2", "--size=300x200", "--turntable=13", "--view=0.5,20,10"]
    # The animated PNG on standard output, which holds its frames to the end.
    yield ["--preset=3", "--turntable=9", PNG_ON_STDOUT]
    yield ["--preset=6", "--turn=10,5", PNG_ON_STDOUT]
    yield ["--preset=2", "--size=320x200", "--view=0.5,10,10"]
    rng = random.Random(seed)
    for _ in range(count):
        yield random_drawing(rng)


PNG_ON_STDOUT = "(the PNG on standard output)"


def run(renderer, args, folder):
    os.makedirs(folder, exist_ok=True)
    names = ["a.png", "a.svg", "a.plot.svg", "a.obj"]
    stdout_png = PNG_ON_STDOUT in args
    args = [a for a in args if a != PNG_ON_STDOUT]
    if stdout_png:
        names = names[1:]
    paths = [os.path.join(folder, n) for n in names]
    outputs = [x for p in paths for x in ("-o", p)]
    outputs += ["-f", "png", "-o", "-"] if stdout_png else ["--path"]
    env = dict(os.environ, LC_ALL="C")
    done = subprocess.run([renderer, *args, *outputs], capture_output=True, env=env, timeout=600)
    result = {"status": done.returncode, "stdout": done.stdout, "stderr": done.stderr.replace(folder.encode(), b"@")}
    for name, path in zip(names, paths):
        if os.path.exists(path):
            with open(path, "rb") as f:
                result[name] = f.read()
            os.remove(path)
        else:
            result[name] = None
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--random", type=int, default=300)
    parser.add_argument("--seed", type=int, default=37)
    options = parser.parse_args()
    differ = 0
    total = 0
    with tempfile.TemporaryDirectory() as work:
        for args in drawings(options.random, options.seed):
            total += 1
            old = run(options.old, args, os.path.join(work, "out"))
            new = run(options.new, args, os.path.join(work, "out"))
            diff = [k for k in old if old[k] != new[k]]
            if diff:
                differ += 1
                print("differs in " + ", ".join(diff) + ": " + " ".join(args))
    print(f"{total - differ} of {total} drawings identical in every output")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
