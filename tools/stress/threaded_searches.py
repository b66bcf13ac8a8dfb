#!/usr/bin/env python3
"""The threaded searches of the ThreadSanitizer run (tools/stress/tsan.sh).

Each bench position is searched by four threads to depth 8 (with the shared
Syzygy tables, and then a few endings the helpers probe them in, when the
engine offers SyzygyPath and the tables are there), then a "go infinite" is
stopped after a second. Each line waits for the answer to the one before;
the engine's standard error (a sanitizer's reports) is passed through.

Usage: threaded_searches.py --engine PATH [--threads 4] [--depth 8] [--tables DIR]
Exit status: the engine's own (a sanitizer report makes it non-zero), or 1
when the engine ends or stays silent.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lib"))

from enginepipe import Ended, EnginePipe, TimedOut  # noqa: E402
from project import ENGINE, ROOT, bench_fens  # noqa: E402

ENDINGS = ["8/8/8/4k3/8/8/3PK3/8 w - - 0 1", "8/8/3k4/8/8/8/1R6/3K2r1 w - - 0 1",
           "8/8/8/3k4/8/2Q5/8/K7 w - - 0 1"]
ANSWER_TIMEOUT = 600.0  # a sanitized search of one position; only a hang takes this long


def run(engine, threads, depth, tables):
    fens = bench_fens()
    engine.send("uci")
    greeting = engine.read_until(lambda l: l == "uciok", 30.0)
    engine.send("setoption name Threads value %d" % threads)
    if os.path.isdir(tables) and any("SyzygyPath" in line for line in greeting):
        engine.send("setoption name SyzygyPath value " + tables)
        fens += ENDINGS
    for fen in fens:
        engine.send("position fen " + fen, "go depth %d" % depth)
        answer = engine.read_until(lambda l: l.startswith("bestmove"), ANSWER_TIMEOUT)[-1]
        print(fen, "->", answer, flush=True)
    engine.send("go infinite")
    time.sleep(1)
    engine.send("stop")
    engine.read_until(lambda l: l.startswith("bestmove"), ANSWER_TIMEOUT)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--engine", default=ENGINE)
    ap.add_argument("--threads", type=int, default=4)
    ap.add_argument("--depth", type=int, default=8)
    ap.add_argument("--tables", default=os.path.join(ROOT, "..", "shared", "data", "syzygy"))
    args = ap.parse_args()
    engine = EnginePipe(args.engine, stderr=None)
    try:
        run(engine, args.threads, args.depth, args.tables)
    except (Ended, TimedOut) as failure:
        print("threaded_searches: the engine %s" % ("ended" if isinstance(failure, Ended)
                                                  else "stayed silent"), file=sys.stderr)
        engine.close()
        return 1
    engine.close(grace=60.0)
    return engine.exit_status() or 0


if __name__ == "__main__":
    sys.exit(main())
