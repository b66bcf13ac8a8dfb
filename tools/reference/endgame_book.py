#!/usr/bin/env python3
"""Writes an EPD book of endgame openings for tablebase matches: random legal
positions of 4 and 5 pieces (no castling, nobody in check) from endings
where the tables matter. A 4-piece one is kept when Debian's fathom tool
gives it a win that takes some converting (a distance to zeroing of at
least --min-dtz plies) or a draw; a 5-piece one when a short stockfish
search scores it between -300 and 300 centipawns. A match plays each
opening with both colours, which balances the wins.

Usage: endgame_book.py --tables DIR --out FILE [--count 40] [--seed 1]
Exit status 77 (skipped) without fathom, stockfish or the tables.
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import chessboard  # noqa: E402
from enginepipe import Stockfish  # noqa: E402
from tb_check import FATHOM, parse_and_check  # noqa: E402

# The pieces beside the two kings: white's, then black's.
ENDINGS = ["R/P", "Q/R", "P/P", "R/N", "R/B", "Q/P", "BP/", "RP/R", "PP/P", "BP/B", "NP/N",
           "RP/P", "R/BP"]
DTZ_LINE = re.compile(r'^\[DTZ "(-?\d+)"\]', re.M)
WDL_LINE = re.compile(r'^\[WDL "(\w+)"\]', re.M)
SCORE = re.compile(r"score (cp|mate) (-?\d+)")


def random_board(rng, ending):
    white, black = ending.split("/")
    pieces = ["K", "k"] + list(white) + [c.lower() for c in black]
    while True:
        board = ["."] * 64
        for piece, sq in zip(pieces, rng.sample(range(64), len(pieces))):
            board[sq] = piece
        if any(board[sq] in "Pp" for sq in list(range(8)) + list(range(56, 64))):
            continue
        white_to_move = rng.random() < 0.5
        if chessboard.looks_legal(board, white_to_move) and \
                not chessboard.checkers(board, white_to_move):
            return board, white_to_move


def acceptable(fen, pieces, tables, min_dtz, stockfish):
    if pieces <= 4:
        out = subprocess.run([FATHOM, "--path=" + tables, fen], capture_output=True,
                             text=True, timeout=60).stdout
        wdl, dtz = WDL_LINE.search(out), DTZ_LINE.search(out)
        if not wdl or not dtz:
            return False
        return wdl.group(1) == "Draw" or (wdl.group(1) == "Win" and int(dtz.group(1)) >= min_dtz)
    stockfish.send("position fen " + fen, "go depth 12")
    lines = stockfish.read_until(lambda l: l.startswith("bestmove"), 60)
    scores = [SCORE.search(l) for l in lines if SCORE.search(l)]
    return bool(scores) and scores[-1].group(1) == "cp" and abs(int(scores[-1].group(2))) < 300


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tables", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--count", type=int, default=40)
    parser.add_argument("--min-dtz", type=int, default=20)
    checked = parse_and_check(parser, jobs=False)
    if not checked:
        return 77
    args, tables, rng = checked
    stockfish = Stockfish()
    lines = []
    while len(lines) < args.count:
        ending = ENDINGS[len(lines) % len(ENDINGS)]
        board, white = random_board(rng, ending)
        fen = "%s %s - - 0 1" % (chessboard.placement(board), "w" if white else "b")
        pieces = sum(1 for c in board if c != ".")
        if acceptable(fen, pieces, tables, args.min_dtz, stockfish):
            lines.append("%s %s - - hmvc 0; fmvn 1;" % (chessboard.placement(board),
                                                       "w" if white else "b"))
    stockfish.close()
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("endgame_book: %d openings in %s" % (len(lines), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
