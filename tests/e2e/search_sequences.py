#!/usr/bin/env python3
"""Nothing of one search reaches the next: each kind of search (a tablebase
go, go searchmoves, a level, go mate, MultiPV 3) is followed in the same
process by bench, think and go depth, and each of those must print what it
prints in a fresh process. Every first search leaves the console's depth at
5, as "go depth 5" does in the fresh process; the table and the killers,
which searches carry on purpose, are cleared with "Clear Hash" just before
the search compared.

Usage: search_sequences.py ENGINE TABLE_DIR
"""

import re
import subprocess
import sys

BEST = r"bestmove.*\n"
CLEAR = "setoption name Clear Hash"


def mask(out):
    """The output without the banner and with every time and rate masked."""
    out = re.sub(r"\n\t .*\n\n", "", out)
    for pattern, text in ((r"time \d+", "time T"), (r"nps \d+", "nps N"),
                          (r"Time: [\d.]+", "Time: T"), (r"Nps: \d+", "Nps: N"),
                          (r"nps: \d+", "nps: N"),
                          (r"(?m)^(\s*\d+\s+-?\d+)\s+\d+\s+", r"\1 T ")):
        out = re.sub(pattern, text, out)
    return out


def send_until(engine, lines, marker):
    """Writes the lines, then reads until the output so far matches."""
    engine.stdin.write("".join(line + "\n" for line in lines))
    engine.stdin.flush()
    out = ""
    while not re.search(marker, out):
        line = engine.stdout.readline()
        if not line:
            break
        out += line
    return out


def run(engine_path, steps):
    """The masked output of the last of the steps, run in one process."""
    engine = subprocess.Popen([engine_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              text=True)
    outs = [send_until(engine, lines, marker) for lines, marker in steps]
    engine.stdin.write("quit\n")
    engine.stdin.close()
    engine.wait(timeout=60)
    return mask(outs[-1])


def main():
    engine, tables = sys.argv[1], sys.argv[2]
    # Each a list of steps: the console refuses a line that comes during a
    # search, so every search waits for the one before.
    firsts = {
        "tablebase go": [(["setoption name SyzygyPath value " + tables,
                           "position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1", "go depth 5"], BEST)],
        "searchmoves": [(["position startpos", "go depth 5 searchmoves a2a3 h2h3"], BEST)],
        "level": [(["setoption name UCI_LimitStrength value true",
                    "setoption name UCI_Elo value 1500", "position startpos", "go depth 5"], BEST)],
        "mate": [(["position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 5"], BEST),
                 (["go mate 2"], BEST)],
        "multipv": [(["setoption name MultiPV value 3", "position startpos", "go depth 5"], BEST)],
    }
    # The options the first search set, back at their defaults.
    undo = ["setoption name UCI_LimitStrength value false", "setoption name MultiPV value 1"]
    seconds = {
        "bench": ([CLEAR, "bench"], r"nps: \d+"),
        "think": ([CLEAR, "position startpos", "think 5"], r"max hist.*\n"),
        "go depth": ([CLEAR, "position startpos", "go depth 6"], BEST),
    }
    failed = 0
    for second, compared in seconds.items():
        fresh = run(engine, [(["position startpos", "go depth 5"], BEST), compared])
        for first, steps in firsts.items():
            after = run(engine, steps + [(undo, r""), compared])
            if after != fresh:
                failed += 1
                print("%s after %s differs from a fresh process:\n--- fresh\n%s--- after\n%s"
                      % (second, first, fresh, after))
    print("search sequences: %s" % ("FAILED" if failed else "ok"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
