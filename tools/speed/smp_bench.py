#!/usr/bin/env python3
"""Speed of the threaded search: nodes per second and time to a fixed depth.

For each thread count, every bench position (driver/bench_positions.txt) is searched
with "go movetime MS"; a run's rate is the summed nodes of the ten last
info lines over the summed times. Then each position is searched with "go
depth D" at each --depth-threads count; a run's figure is the wall time of
the ten searches. Each figure is the median of --runs runs, each run in a
new engine process (a cold table). Prints one table of both.

    tools/speed/smp_bench.py [--engine build/tarvex] [--threads 1,2,4,8] [--movetime 2000]
                       [--depth 11] [--depth-threads 1,4] [--runs 3]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lib"))

from enginepipe import Ended, EnginePipe, TimedOut  # noqa: E402
from project import bench_fens  # noqa: E402
from speedsetup import speed_parser  # noqa: E402

ANSWER_TIMEOUT = 900.0  # one search; only a hung engine takes this long


class Engine:
    """The engine at a thread count; each request waits for its answer."""

    def __init__(self, path, threads):
        self.pipe = EnginePipe(path)
        self.send("uci", "uciok")
        self.send("setoption name Threads value %d" % threads)

    def send(self, line, until=None):
        """The lines up to the first that starts with `until` (none without it)."""
        try:
            self.pipe.send(line)
            if not until:
                return []
            return self.pipe.read_until(lambda l: l.startswith(until), ANSWER_TIMEOUT)
        except (Ended, TimedOut) as failure:
            self.pipe.close()
            sys.exit("smp_bench: %s during '%s'" % (type(failure).__name__, line))

    def close(self):
        self.pipe.close()


def last_info(lines):
    """(nodes, time in ms) of the last info line with a pv."""
    for line in reversed(lines):
        words = line.split()
        if words[:1] == ["info"] and "pv" in words and "nodes" in words and "time" in words:
            return int(words[words.index("nodes") + 1]), int(words[words.index("time") + 1])
    return 0, 0


def rate_run(engine, threads, movetime, fens):
    e = Engine(engine, threads)
    nodes = ms = 0
    for fen in fens:
        e.send("position fen " + fen)
        n, t = last_info(e.send("go movetime %d" % movetime, "bestmove"))
        nodes, ms = nodes + n, ms + t
    e.close()
    return nodes * 1000 / max(ms, 1)


def depth_run(engine, threads, depth, fens):
    e = Engine(engine, threads)
    total = 0.0
    for fen in fens:
        e.send("position fen " + fen)
        e.send("isready", "readyok")
        start = time.monotonic()
        e.send("go depth %d" % depth, "bestmove")
        total += time.monotonic() - start
    e.close()
    return total


def main():
    ap = speed_parser(__doc__, "1,2,4,8", "'' measures no rates")
    ap.add_argument("--depth", type=int, default=11)
    ap.add_argument("--depth-threads", default="1,4")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    fens = bench_fens()
    counts = [int(t) for t in args.threads.split(",") if t]
    depth_counts = [int(t) for t in args.depth_threads.split(",") if t]

    if counts:
        rates = {t: statistics.median(rate_run(args.engine, t, args.movetime, fens)
                                      for _ in range(args.runs)) for t in counts}
        print("nodes per second, go movetime %d, median of %d runs" % (args.movetime, args.runs),
              flush=True)
        for t in counts:
            print("  %3d threads  %10.0f nps  %5.2fx" % (t, rates[t], rates[t] / rates[counts[0]]),
                  flush=True)
    if not depth_counts:
        return
    times = {t: statistics.median(depth_run(args.engine, t, args.depth, fens)
                                  for _ in range(args.runs)) for t in depth_counts}
    print("time to complete go depth %d on the ten positions, median of %d runs"
          % (args.depth, args.runs), flush=True)
    first = times[depth_counts[0]]
    for t in depth_counts:
        print("  %3d threads  %8.2f s  %5.2f of %d thread(s)' time"
              % (t, times[t], times[t] / first, depth_counts[0]))


if __name__ == "__main__":
    main()
