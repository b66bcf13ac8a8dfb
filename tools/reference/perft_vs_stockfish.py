#!/usr/bin/env python3
"""Compares Tarvex's perft counts with Stockfish's.

Three kinds of run:
  random walks (the default): each position is a random walk of legal moves
    (Stockfish's "go perft 1" lists them) from the start position or from a
    FEN of tests/data/perft.epd; with --chess960 from a random Chess960 start
    or a FEN of tests/data/perft960.epd;
  --starts: each of the 960 Chess960 start positions in turn (depth 4 unless
    --depth says otherwise);
  --suite FILE: the counts written in a perft file, up to --depth, against
    Stockfish's and Tarvex's (--no-engine checks only Stockfish's, to verify
    a published list).
--chess960 (implied by --starts) sets UCI_Chess960 on in both engines.
Tarvex's "perft D" prints the sum of the counts of depths 1..D; Stockfish's
"go perft k" prints the count of depth k alone, so the script adds those up.

It needs the stockfish package (apt-get install stockfish) and a built
engine; CTest runs a few walks of it. diff_movegen.py checks the move lists
at depths 1 to 3 and records what it disagrees on; this script checks the
deeper counts of whole suites and published perft files.

Usage: tools/reference/perft_vs_stockfish.py [--engine build/tarvex] [--positions 100]
           [--depth 3] [--walk 20] [--seed 1] [--chess960] [--jobs 2]
       tools/reference/perft_vs_stockfish.py --starts [--depth 4] [--jobs 2]
       tools/reference/perft_vs_stockfish.py --suite tests/data/perft960.epd --chess960 --depth 4
"""

import argparse
import multiprocessing
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

import chess960  # noqa: E402
from enginepipe import EnginePipe, Stockfish, perft_sums, stockfish_present  # noqa: E402
from movegen import START_FEN  # noqa: E402
from project import ENGINE  # noqa: E402

DATA = os.path.join(HERE, "..", "..", "tests", "data")
TIMEOUT = 3600.0


def position_line(fen, moves):
    return "position fen " + fen + (" moves " + " ".join(moves) if moves else "")


class Engines:
    """One Stockfish and (unless left out) one Tarvex for a worker process."""

    def __init__(self, engine, chess960_on):
        self.stockfish = Stockfish()
        self.tarvex = EnginePipe(engine) if engine else None
        if chess960_on:
            self.stockfish.send(chess960.uci_option())
            if self.tarvex:
                self.tarvex.send(chess960.uci_option())

    def stockfish_counts(self, position, depth):
        return self.stockfish.perft(position, list(range(1, depth + 1)), TIMEOUT)[1]

    def legal_moves(self, position):
        return self.stockfish.perft(position, [1])[0]

    def tarvex_sums(self, position, depth):
        """Tarvex's sums, and after them the text of any move it refused
        (a refused move leaves it in another position than stockfish's)."""
        self.tarvex.send(position, *("perft %d" % k for k in range(1, depth + 1)), "isready")
        lines = self.tarvex.read_until(lambda l: l == "readyok", TIMEOUT)
        return [int(l.split()[1]) for l in lines if l.startswith("Nodes: ")] + \
            [l for l in lines if l.startswith("Error")]


ENGINES = None


def start_worker(engine, chess960_on):
    global ENGINES
    ENGINES = Engines(engine, chess960_on)


def compare(task):
    """(label, position, the expected sums, Stockfish's sums, Tarvex's sums or None)."""
    label, position, depth, written = task
    expected = perft_sums(written) if written else None
    stockfish = perft_sums(ENGINES.stockfish_counts(position, depth))
    tarvex = ENGINES.tarvex_sums(position, depth) if ENGINES.tarvex else None
    return label, position, expected, stockfish, tarvex


def walk(task):
    """A random walk from a FEN, then the comparison at its end."""
    seed, fen, steps, depth = task
    rng = random.Random(seed)
    moves = []
    for _ in range(steps):
        legal = ENGINES.legal_moves(position_line(fen, moves))
        if not legal:
            break
        moves.append(rng.choice(legal))
    return compare(("walk", position_line(fen, moves), depth, None))


def suite_cases(path, depth):
    """(FEN, counts of depths 1..depth) of every record of a perft file."""
    cases = []
    with open(path) as f:
        for line in f:
            if ";" not in line or line.startswith("#"):
                continue
            fen, *fields = [p.strip() for p in line.split(";")]
            counts = [int(field.split()[1]) for field in fields if field.startswith("D")]
            cases.append((fen, counts[:depth]))
    return cases


def starting_points(chess960_on):
    if chess960_on:
        return [chess960.start_fen(n) for n in range(960)] + \
            [fen for fen, _ in suite_cases(os.path.join(DATA, "perft960.epd"), 0)]
    return [START_FEN] + [fen for fen, _ in suite_cases(os.path.join(DATA, "perft.epd"), 0)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--engine", default=ENGINE)
    parser.add_argument("--no-engine", action="store_true",
                        help="with --suite: check the file against stockfish alone")
    parser.add_argument("--positions", type=int, default=100, help="random walks")
    parser.add_argument("--depth", type=int, help="deepest depth (3; 4 with --starts; "
                                                  "with --suite every depth written)")
    parser.add_argument("--walk", type=int, default=20, help="longest random walk")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--chess960", action="store_true", help="UCI_Chess960 on in both")
    parser.add_argument("--starts", action="store_true",
                        help="every Chess960 start position (implies --chess960)")
    parser.add_argument("--suite", help="a perft file (FEN ;D1 n ;D2 n ...) to check")
    parser.add_argument("--jobs", type=int, default=2, help="worker processes")
    args = parser.parse_args()
    if not stockfish_present():
        print("stockfish is not installed (apt-get install stockfish)")
        return 77  # CTest's "skipped"
    chess960_on = args.chess960 or args.starts
    engine = None if args.no_engine else os.path.abspath(args.engine)
    if args.suite:
        tasks = [("suite", "position fen " + fen, len(counts), counts)
                 for fen, counts in suite_cases(args.suite, args.depth or 99)]
        work = compare
    elif args.starts:
        tasks = [("start %d" % n, "position fen " + chess960.start_fen(n), args.depth or 4, None)
                 for n in range(960)]
        work = compare
    else:
        rng = random.Random(args.seed)
        points = starting_points(chess960_on)
        tasks = [(rng.getrandbits(32), rng.choice(points), rng.randint(0, args.walk),
                  args.depth or 3) for _ in range(args.positions)]
        work = walk
    failures, started = 0, time.monotonic()
    with multiprocessing.Pool(max(1, args.jobs), initializer=start_worker,
                              initargs=(engine, chess960_on)) as pool:
        for label, position, expected, stockfish, tarvex in pool.imap(work, tasks):
            wrong = []
            if expected is not None and stockfish != expected:
                wrong.append("written   sums %s\n  stockfish sums %s" % (expected, stockfish))
            if tarvex is not None and tarvex != stockfish:
                wrong.append("stockfish sums %s\n  tarvex    sums %s" % (stockfish, tarvex))
            if wrong:
                failures += 1
                print("MISMATCH [%s] %s\n  %s" % (label, position, "\n  ".join(wrong)))
                sys.stdout.flush()
    print("%d passed, %d failed in %.0f s"
          % (len(tasks) - failures, failures, time.monotonic() - started))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
