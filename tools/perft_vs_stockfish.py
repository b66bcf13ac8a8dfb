#!/usr/bin/env python3
"""Compares Tarvex's perft counts with Stockfish's on random positions.

Each position is a random walk of legal moves (Stockfish's "go perft 1"
lists them) from the start position or from a FEN of tests/data/perft.epd.
Tarvex's "perft D" prints the sum of the counts of depths 1..D; Stockfish's
"go perft k" prints the count of depth k alone, so the script adds those up.

Not part of the test suite: it needs the stockfish package
(apt-get install stockfish) and a built engine.

Usage: tools/perft_vs_stockfish.py [--engine build/tarvex] [--positions 100]
                                   [--depth 3] [--walk 20] [--seed 1]
"""

import argparse
import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STOCKFISH = "/usr/games/stockfish"


def run(command, lines):
    """Feeds the lines to a program and returns its output."""
    text = "\n".join(lines + ["quit"]) + "\n"
    return subprocess.run([command], input=text, capture_output=True, text=True,
                          timeout=600).stdout


def position_line(start, moves):
    base = "position startpos" if start is None else "position fen " + start
    return base + (" moves " + " ".join(moves) if moves else "")


class Stockfish:
    """One Stockfish process for the whole run."""

    def __init__(self):
        self.process = subprocess.Popen([STOCKFISH], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)

    def perft(self, start, moves, k):
        """The count of depth k and the lines before it (the moves of k = 1)."""
        self.process.stdin.write(position_line(start, moves) + "\ngo perft %d\n" % k)
        self.process.stdin.flush()
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended")
            match = re.match(r"Nodes searched: (\d+)", line)
            if match:
                return int(match.group(1)), lines
            lines.append(line.strip())

    def legal_moves(self, start, moves):
        _, lines = self.perft(start, moves, 1)
        return [l.split(":")[0] for l in lines if re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?: ", l)]


def tarvex_sums(engine, start, moves, depth):
    lines = [position_line(start, moves)] + ["perft %d" % k for k in range(1, depth + 1)]
    out = run(engine, lines)
    return [int(n) for n in re.findall(r"Nodes: (\d+)", out)]


def starting_points():
    points = [None]
    with open(os.path.join(HERE, "..", "tests", "data", "perft.epd")) as epd:
        for line in epd:
            if ";" in line:
                points.append(line.split(";")[0].strip())
    return points


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(HERE, "..", "build", "tarvex"))
    parser.add_argument("--positions", type=int, default=100)
    parser.add_argument("--depth", type=int, default=3)
    parser.add_argument("--walk", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    points = starting_points()
    failures = 0
    stockfish = Stockfish()
    for n in range(args.positions):
        start = rng.choice(points)
        moves = []
        for _ in range(rng.randint(0, args.walk)):
            legal = stockfish.legal_moves(start, moves)
            if not legal:
                break
            moves.append(rng.choice(legal))
        counts = [stockfish.perft(start, moves, k)[0] for k in range(1, args.depth + 1)]
        expected = [sum(counts[:k]) for k in range(1, len(counts) + 1)]
        got = tarvex_sums(args.engine, start, moves, args.depth)
        if got != expected:
            failures += 1
            print("MISMATCH %s\n  stockfish sums %s\n  tarvex    sums %s"
                  % (position_line(start, moves), expected, got))
    print("%d passed, %d failed" % (args.positions - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
