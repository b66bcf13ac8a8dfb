#!/usr/bin/env python3
"""Checks the engine's root moves against the Syzygy tables: random legal
positions of 3 and 4 pieces (no castling rights, the side not to move out of
check, fifty-move counts from 0 to 99), each searched by the engine with
SyzygyPath set; the move it plays must keep the table's result, as Debian's
fathom tool judges the position before and after it (the fifty-move count
included: a win must stay a win inside the rule, a draw must not be lost).
Debian's stockfish plays the move to give the FEN after it.

Usage: tb_check.py --engine build/tarvex --tables DIR [--positions 1000]
                   [--go "go depth 6"] [--jobs 3] [--seed 1]
Exit status 0 when every move keeps the result.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import chessboard  # noqa: E402
from enginepipe import STOCKFISH, EnginePipe, Stockfish  # noqa: E402

FATHOM = shutil.which("fathom") or "/usr/games/fathom"
WDL_LINE = re.compile(r'^\[WDL "(\w+)"\]', re.M)
# The result after a move, from the other side, that keeps each result.
KEPT_AFTER = {"Win": "Loss", "CursedWin": "BlessedLoss", "Draw": "Draw",
              "BlessedLoss": "CursedWin", "Loss": "Win"}
EXTRA_PIECES = "QRBNP"


def fathom_wdl(tables, fen):
    """fathom's result for the side to move, or None (no legal move, no table)."""
    out = subprocess.run([FATHOM, "--path=" + tables, fen], capture_output=True, text=True,
                         timeout=60).stdout
    m = WDL_LINE.search(out)
    return m.group(1) if m else None


def random_position(rng):
    """A legal FEN of 3 or 4 pieces, kings included."""
    board, white = chessboard.random_ending(rng, 2 + rng.choice((1, 2)), EXTRA_PIECES, 0.5)
    fifty = 0 if rng.random() < 0.5 else rng.randrange(100)
    return "%s %s - - %d 1" % (chessboard.placement(board), "w" if white else "b", fifty)


class Worker:
    def __init__(self, engine, tables, go):
        self.engine = EnginePipe(engine)
        self.engine.send("uci", "setoption name SyzygyPath value " + tables, "isready")
        self.engine.read_until(lambda l: l == "readyok", 30)
        self.stockfish = Stockfish()
        self.tables, self.go = tables, go

    def check(self, fen):
        """(verdict, fen, move, result before, result after)."""
        before = fathom_wdl(self.tables, fen)
        if before is None:
            return ("skipped", fen, None, None, None)
        self.engine.send("position fen " + fen, self.go)
        lines = self.engine.read_until(lambda l: l.startswith("bestmove"), 120)
        move = lines[-1].split()[1]
        if move == "0000":
            return ("skipped", fen, move, before, None)
        after_fen, checkers, moves = self.stockfish.describe(
            "position fen %s moves %s" % (fen, move))
        # fathom calls a mated side's result a win: mate and stalemate are
        # judged here.
        if not moves:
            after = "Loss" if checkers else "Draw"
        else:
            after = fathom_wdl(self.tables, after_fen)
        verdict = "kept" if after == KEPT_AFTER[before] else "LOST"
        return (verdict, fen, move, before, after)

    def close(self):
        self.engine.close()
        self.stockfish.close()


def parse_and_check(parser, jobs=True):
    """The arguments (with --seed added, and --jobs unless `jobs` is false),
    the tables' absolute path and a seeded generator; None, after saying what
    is missing, when fathom, stockfish or the tables are not there."""
    if jobs:
        parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    tables = os.path.abspath(args.tables)
    missing = [p for p in (FATHOM, STOCKFISH) if not os.access(p, os.X_OK)]
    if missing or not os.path.exists(os.path.join(tables, "KQvK.rtbw")):
        print("%s: skipped: missing %s" % (os.path.basename(sys.argv[0]),
                                           ", ".join(missing) or "the tables in " + tables))
        return None
    return args, tables, random.Random(args.seed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--tables", required=True)
    parser.add_argument("--positions", type=int, default=1000)
    parser.add_argument("--go", default="go depth 6")
    checked = parse_and_check(parser)
    if not checked:
        return 77
    args, tables, rng = checked
    fens = [random_position(rng) for _ in range(args.positions)]
    workers = [Worker(args.engine, tables, args.go) for _ in range(args.jobs)]
    chunks = [fens[i::args.jobs] for i in range(args.jobs)]
    with ThreadPoolExecutor(args.jobs) as pool:
        per_worker = list(pool.map(lambda wc: [wc[0].check(f) for f in wc[1]], zip(workers, chunks)))
    for w in workers:
        w.close()
    results = [r for rs in per_worker for r in rs]
    counts = {}
    for verdict, fen, move, before, after in results:
        key = verdict if verdict != "kept" else "kept " + before
        counts[key] = counts.get(key, 0) + 1
        if verdict == "LOST":
            print("LOST: %s  move %s: %s before, %s after" % (fen, move, before, after))
    checked = sum(1 for r in results if r[0] != "skipped")
    lost = counts.get("LOST", 0)
    print("positions %d, checked %d, kept %d, lost %d, skipped %d (no legal move or no table)"
          % (len(results), checked, checked - lost, lost, counts.get("skipped", 0)))
    print("kept by result: " + ", ".join("%s %d" % (k[5:], v) for k, v in sorted(counts.items())
                                         if k.startswith("kept ")))
    return 0 if lost == 0 and checked > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
