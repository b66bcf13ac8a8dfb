#!/usr/bin/env python3
"""Checks that the referee catches every fault of the fake engines and
passes clean games between two stockfish processes. Exits 77 (skipped) when
stockfish is not installed.
"""

import concurrent.futures
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

from enginepipe import stockfish_present  # noqa: E402
from referee import NO_JUDGE as SKIPPED  # noqa: E402
FAKE = "%s %s" % (sys.executable, os.path.join(HERE, "fakes", "fake_engine.py"))
# The slow fake answers a second after its clock ran out; a hang is called
# two seconds after it: generous margins against a busy machine.
FAST = ["--games", "1", "--tc", "0.5+0", "--margin", "2"]

# Fake mode, extra options, the text the game line must hold.
FAULTS = [
    ("illegal", [], "FAULT illegal by"),
    ("hang", [], "FAULT hang by"),
    ("crash", [], "FAULT crash by"),
    ("malformed", [], 'malformed line "bestmove"'),
    ("badponder", [], "ponder move e2e4 is not legal after e2e4"),
    ("slow", [], "FAULT time by"),
    ("early", ["--ponder"], "while pondering, before"),
    ("early", ["--infinite", "100"], 'during "go infinite", before "stop"'),
]

# Clean games: every way of asking for a move.
CLEAN = [
    ["--games", "2", "--tc", "1+0.05", "--ponder", "--skill", "3", "--max-plies", "40"],
    ["--games", "2", "--movetime", "20", "--max-plies", "30"],
    ["--games", "2", "--nodes", "1000", "--max-plies", "30", "--random-plies", "2"],
    ["--games", "1", "--infinite", "20", "--max-plies", "16"],
]


def referee(options):
    run = subprocess.run([sys.executable, os.path.join(HERE, "referee.py")] + options,
                         capture_output=True, text=True, timeout=120)
    return run.returncode, run.stdout + run.stderr


def check_fault(case):
    mode, extra, text = case
    status, out = referee(["--engine-a", FAKE + " " + mode, "--engine-b", "stockfish"]
                          + FAST + extra)
    first = out.splitlines()[0] if out else ""
    if status == 1 and text in first:
        return None
    return "fake %s %s: status %d, wanted '%s' in:\n%s" % (mode, extra, status, text, out)


def check_clean(options):
    status, out = referee(["--engine-a", "stockfish", "--engine-b", "stockfish", "--jobs", "2",
                           "--tolerance", "1"] + options)
    return None if status == 0 else "stockfish %s: status %d\n%s" % (options, status, out)


def main():
    if not stockfish_present():
        print("skipped: the referee's judge needs stockfish (apt-get install stockfish)")
        return SKIPPED
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        failures = [f for f in list(pool.map(check_fault, FAULTS))
                    + list(pool.map(check_clean, CLEAN)) if f]
    for failure in failures:
        print(failure)
    total = len(FAULTS) + len(CLEAN)
    print("%d passed, %d failed" % (total - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
