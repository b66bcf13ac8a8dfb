#!/usr/bin/env python3
"""Length of the principal variation at one thread and at several.

Each bench position (driver/bench_positions.txt) is searched with "go
movetime MS" from a cleared table, once per thread count, each count in an
engine process of its own. A search's figure is the number of moves on the
pv of its last info line. Prints each position's lengths and depths, the
mean length per thread count and each mean's ratio to the first count's.

    tools/speed/pv_lengths.py [--engine build/tarvex] [--threads 1,8] [--movetime 2000]
                              [--hash MB]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lib"))

from enginepipe import Ended, EnginePipe, TimedOut  # noqa: E402
from project import bench_fens  # noqa: E402
from speedsetup import speed_parser  # noqa: E402


def last_pv(lines):
    """(depth, moves on the pv) of the last info line with a pv; (0, 0) without one."""
    for line in reversed(lines):
        words = line.split()
        if words[:1] == ["info"] and "pv" in words and "depth" in words:
            return int(words[words.index("depth") + 1]), len(words) - words.index("pv") - 1
    return 0, 0


def run_count(engine, threads, movetime, hash_mb, fens):
    """Per position (depth, pv length) of the last info line, at this thread count."""
    e = EnginePipe(engine)
    wait = 30.0 + 4 * movetime / 1000.0
    results = []
    try:
        e.send("uci")
        e.read_until(lambda l: l == "uciok", 10.0)
        e.send("setoption name Threads value %d" % threads)
        if hash_mb:
            e.send("setoption name Hash value %d" % hash_mb)
        for fen in fens:
            e.send("setoption name Clear Hash", "position fen " + fen, "isready")
            e.read_until(lambda l: l == "readyok", 30.0)
            e.send("go movetime %d" % movetime)
            results.append(last_pv(e.read_until(lambda l: l.startswith("bestmove"), wait)))
    except (Ended, TimedOut) as failure:
        sys.exit("pv_lengths: %s at %d threads: %s" % (engine, threads, type(failure).__name__))
    finally:
        e.close()
    return results


def main():
    ap = speed_parser(__doc__, "1,8", "thread counts; the first is the base")
    ap.add_argument("--hash", type=int, default=0, help="table MiB (0: the engine's default)")
    args = ap.parse_args()
    counts = [int(t) for t in args.threads.split(",") if t]
    if not counts or any(not 1 <= t <= 256 for t in counts):
        sys.exit("pv_lengths: --threads takes counts from 1 to 256")
    if not 1 <= args.movetime <= 600000:
        sys.exit("pv_lengths: --movetime takes 1 to 600000 ms")
    fens = bench_fens()
    runs = {t: run_count(args.engine, t, args.movetime, args.hash, fens) for t in counts}

    print("%-4s " % "pos" + " ".join("%13s" % ("T%d len/depth" % t) for t in counts))
    for i in range(len(fens)):
        print("%-4d " % (i + 1) + " ".join("%13s" % ("%d/%d" % (runs[t][i][1], runs[t][i][0]))
                                         for t in counts))
    means = {t: sum(length for _, length in runs[t]) / len(fens) for t in counts}
    base = means[counts[0]]
    for t in counts:
        ratio = means[t] / base if base else 0.0
        print("threads %-3d mean pv length %6.2f  ratio %5.1f%%" % (t, means[t], 100 * ratio))


if __name__ == "__main__":
    main()
