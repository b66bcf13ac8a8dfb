#!/usr/bin/env python3
"""Speed of the threaded search: nodes per second and time to a fixed depth.

For each thread count, every bench position (driver/bench.cpp) is searched
with "go movetime MS"; a run's rate is the summed nodes of the ten last
info lines over the summed times. Then each position is searched with "go
depth D" at each --depth-threads count; a run's figure is the wall time of
the ten searches. Each figure is the median of --runs runs, each run in a
new engine process (a cold table). Prints one table of both.

    tools/speed/smp_bench.py [--engine build/tarvex] [--threads 1,2,4,8] [--movetime 2000]
                       [--depth 11] [--depth-threads 1,4] [--runs 3]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def bench_fens():
    source = open(os.path.join(ROOT, "driver", "bench.cpp")).read()
    return re.findall(r'"([^"]+ [wb] [^"]+)"', source[source.index("BenchPositions"):])


class Engine:
    def __init__(self, path, threads):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, bufsize=1)
        self.send("uci", "uciok")
        self.send("setoption name Threads value %d" % threads)

    def send(self, line, until=None):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        lines = []
        while until:
            out = self.p.stdout.readline()
            if not out:
                sys.exit("smp_bench: the engine ended during '%s'" % line)
            lines.append(out)
            if out.startswith(until):
                break
        return lines

    def close(self):
        self.send("quit")
        self.p.wait()


def last_info(lines):
    """(nodes, time in ms) of the last info line with a pv."""
    for line in reversed(lines):
        m = re.search(r" time (\d+) nodes (\d+) pv", line)
        if m:
            return int(m.group(2)), int(m.group(1))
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
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--engine", default=os.path.join(ROOT, "build", "tarvex"))
    ap.add_argument("--threads", default="1,2,4,8", help="'' measures no rates")
    ap.add_argument("--movetime", type=int, default=2000)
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
