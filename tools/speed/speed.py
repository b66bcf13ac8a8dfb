#!/usr/bin/env python3
"""Speed of Tarvex side by side with Debian's stockfish.

Builds a Release engine (in build-speed/ unless --build-dir says otherwise),
then measures, each as the median of --runs runs:
  - search: fixed-depth searches of the ten benchmark positions, nodes per
    second over all ten;
  - perft: the start position at depth 6 plus Kiwipete at depth 5, against
    stockfish's "go perft" of the same two, timed in the same run;
  - evaluation: evaluations per second of build/eval_bench;
and, as a gauge of the machine's speed in the same run, the nodes per
second of stockfish's own "bench". The machine's speed varies from hour to
hour (shared hosts), so the search and evaluation figures are also given
scaled to a machine where that bench runs at --reference-nps (1.1 M, the
machine the aims were set on). It prints the ratios to stockfish and to the
aims, from the medians of the runs and again from the best run of each
measurement. On a shared host the load comes and goes within seconds and
slows stockfish's bench more than Tarvex's searches, so that the medians'
scale swings from hour to hour; each program's best run is the one least
disturbed, and their ratio is the steadier figure.

    tools/speed/speed.py [--runs 5] [--depth 9] [--only search|perft|eval ...] [--no-build]
                   [--build-dir DIR] [--cmake-option -DTARVEX_NATIVE=ON] [--no-gauge]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "lib"))

from enginepipe import Ended, EnginePipe, TimedOut  # noqa: E402
from project import ROOT, bench_fens  # noqa: E402

PERFT_CASES = [
    ("startpos", 6),
    ("fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5),
]
SUMMARY = re.compile(r"Time: ([0-9.]+)\s+Nodes: ([0-9]+)")
EVAL_RATE = re.compile(r"([0-9.]+) M evaluations/s")
BENCH_RATE = re.compile(r"Nodes/second\s*:\s*([0-9]+)")
ANSWER_TIMEOUT = 900.0  # one search or perft; only a hung engine takes this long


def wait_for(engine, pattern):
    """The match of the first line from the engine that holds the pattern;
    ends the run when the engine ends or stays silent."""
    try:
        return pattern.search(engine.read_until(pattern.search, ANSWER_TIMEOUT)[-1])
    except (Ended, TimedOut) as failure:
        engine.close()
        sys.exit(f"speed: {engine.command} {type(failure).__name__} while waiting for "
                 f"{pattern.pattern!r}")


def ready(engine):
    engine.send("isready")
    wait_for(engine, re.compile(r"^readyok"))


def build(build_dir, options):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", *options], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j8", "--target", "tarvex", "eval_bench"],
                   check=True, stdout=subprocess.DEVNULL)


def search_rate(tarvex, depth):
    """Nodes and seconds of the fixed-depth searches of the ten positions."""
    engine = EnginePipe(tarvex)
    nodes, seconds = 0, 0.0
    for fen in bench_fens():
        engine.send(f"position fen {fen}", f"go depth {depth}")
        found = wait_for(engine, SUMMARY)
        seconds += float(found.group(1))
        nodes += int(found.group(2))
        wait_for(engine, re.compile(r"^bestmove"))
    engine.close()
    return nodes, seconds


def perft_time(command, is_stockfish):
    """Wall time of the perft cases in one process."""
    engine = EnginePipe(command)
    done = re.compile(r"^Nodes searched" if is_stockfish else r"^Nodes: ")
    total = 0.0
    for position, depth in PERFT_CASES:
        engine.send(f"position {position}")
        ready(engine)
        start = time.perf_counter()
        engine.send(f"go perft {depth}" if is_stockfish else f"perft {depth}")
        wait_for(engine, done)
        total += time.perf_counter() - start
    engine.close()
    return total


def stockfish_bench_rate(stockfish):
    """Nodes per second of stockfish's built-in benchmark (it prints to stderr)."""
    done = subprocess.run([stockfish, "bench"], check=True, capture_output=True, text=True)
    return float(BENCH_RATE.search(done.stderr + done.stdout).group(1))


def eval_rate(eval_bench):
    out = subprocess.run([eval_bench], check=True, capture_output=True, text=True).stdout
    return float(EVAL_RATE.search(out).group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--depth", type=int, default=9, help="search depth of the ten positions")
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build-speed"))
    parser.add_argument("--no-build", action="store_true", help="use the build directory as it is")
    parser.add_argument("--cmake-option", action="append", default=[],
                        help="extra option for cmake, e.g. -DTARVEX_NATIVE=ON")
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--reference-nps", type=float, default=1.1e6,
                        help="stockfish bench rate of the machine the aims were set on")
    parser.add_argument("--only", choices=["search", "perft", "eval"], action="append",
                        help="run this one of the three measurements (repeatable)")
    parser.add_argument("--no-gauge", action="store_true",
                        help="leave out stockfish's bench (and so the scaled figures)")
    args = parser.parse_args()

    if not args.no_build:
        build(args.build_dir, args.cmake_option)
    tarvex = os.path.join(args.build_dir, "tarvex")
    eval_bench = os.path.join(args.build_dir, "eval_bench")
    have_stockfish = os.access(args.stockfish, os.X_OK)

    rates, ours, theirs, ratios, evals, gauges = [], [], [], [], [], []
    wanted = lambda name: not args.only or name in args.only
    for run in range(args.runs):
        line = f"run {run + 1}:"
        if have_stockfish and (wanted("search") or wanted("eval")) and not args.no_gauge:
            gauges.append(stockfish_bench_rate(args.stockfish))
            line += f"  stockfish bench {gauges[-1] / 1e6:.2f} M/s"
        if wanted("search"):
            nodes, seconds = search_rate(tarvex, args.depth)
            rates.append(nodes / seconds)
            line += f"  search {nodes} nodes {seconds:.3f} s {nodes / seconds / 1e6:.2f} M/s"
        if wanted("perft"):
            # Alternated in the same run, so both see the same machine load.
            ours.append(perft_time(tarvex, False))
            line += f"  perft {ours[-1]:.3f} s"
            if have_stockfish:
                theirs.append(perft_time(args.stockfish, True))
                ratios.append(ours[-1] / theirs[-1])
                line += f" (stockfish {theirs[-1]:.3f} s, ratio {ratios[-1]:.2f})"
        if wanted("eval"):
            evals.append(eval_rate(eval_bench))
            line += f"  eval {evals[-1]:.2f} M/s"
        print(line, flush=True)

    scale = args.reference_nps / statistics.median(gauges) if gauges else None
    if scale:
        print(f"machine:    stockfish bench {statistics.median(gauges) / 1e6:.2f} M nodes/s;"
              f" scaled figures are times {scale:.2f}")
    scaled = lambda value: scaled_text(value / 1e6, scale)
    if rates:
        rate = statistics.median(rates)
        print(f"search:     {rate / 1e6:.2f} M nodes/s{scaled(rate)}"
              f" (aim 3.00: {rate * (scale or 1) / 3e6:.2f}x)")
    if ours:
        perft = statistics.median(ours)
        if theirs:
            ratio = statistics.median(ratios)
            print(f"perft:      {perft:.3f} s, stockfish {statistics.median(theirs):.3f} s,"
                  f" ratio {ratio:.2f} (median of the runs' ratios; aim at most 5)")
        else:
            print(f"perft:      {perft:.3f} s (no stockfish at {args.stockfish})")
    if evals:
        evaluation = statistics.median(evals)
        print(f"evaluation: {evaluation:.2f} M evaluations/s{scaled(evaluation * 1e6)}"
              f" (aim 8.00: {evaluation * (scale or 1) / 8:.2f}x)")
    if args.runs > 1:
        print_best(args.reference_nps, gauges, rates, ours, theirs, evals)


def scaled_text(millions, scale):
    """The scaled form of a figure in millions, or nothing without a gauge."""
    return f", scaled {millions * scale:.2f} M" if scale else ""


def print_best(reference_nps, gauges, rates, ours, theirs, evals):
    """The same figures from each measurement's best run."""
    scale = reference_nps / max(gauges) if gauges else None
    line = "best runs: "
    if scale:
        line += f" stockfish bench {max(gauges) / 1e6:.2f} M/s (scale {scale:.2f});"
    if rates:
        rate = max(rates) / 1e6
        line += f" search {rate:.2f} M/s{scaled_text(rate, scale)} (aim {rate * (scale or 1) / 3:.2f}x);"
    if ours and theirs:
        line += f" perft ratio {min(ours) / min(theirs):.2f};"
    if evals:
        line += f" evaluation {max(evals):.2f} M/s{scaled_text(max(evals), scale)}"
    print(line)


if __name__ == "__main__":
    main()
