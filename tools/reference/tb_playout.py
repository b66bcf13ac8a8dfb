#!/usr/bin/env python3
"""Plays won KQvK, KRvK and KPvK positions out: the engine, with SyzygyPath
set, takes the winning side against Debian's stockfish (with the same
tables, so it defends as well as can be), and must mate within the
fifty-move rule. The positions are random and legal, each a win for the side
to move by Debian's fathom tool; stockfish judges the moves and the game
ends (mate, stalemate, threefold repetition, the fifty-move rule, bare
kings).

Usage: tb_playout.py --engine build/tarvex --tables DIR [--games 10]
                     [--movetime 100] [--jobs 3] [--seed 1]
Exit status 0 when every game ends in mate.
"""

import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import chessboard  # noqa: E402
from enginepipe import EnginePipe, Stockfish  # noqa: E402
from tb_check import fathom_wdl, parse_and_check  # noqa: E402

ENDINGS = ("Q", "R", "P")
MAX_PLIES = 400


def won_position(rng, tables, piece):
    """A FEN where the side with the extra piece is to move and wins."""
    while True:
        board = ["."] * 64
        white = rng.random() < 0.5
        squares = rng.sample(range(64), 3)
        board[squares[0]], board[squares[1]] = "K", "k"
        if piece == "P" and not 8 <= squares[2] < 56:
            continue
        board[squares[2]] = piece if white else piece.lower()
        if not chessboard.looks_legal(board, white):
            continue
        fen = "%s %s - - 0 1" % (chessboard.placement(board), "w" if white else "b")
        if fathom_wdl(tables, fen) == "Win":
            return fen


def search(engine, position, go):
    engine.send(position, go)
    return engine.read_until(lambda l: l.startswith("bestmove"), 120)[-1].split()[1]


def play(engine_command, tables, fen, movetime):
    """(result, plies, longest fifty-move count) of one game from `fen`."""
    tarvex = EnginePipe(engine_command)
    defender = Stockfish()
    judge = Stockfish()
    for e in (tarvex, defender):
        e.send("uci", "setoption name SyzygyPath value " + tables, "isready")
        e.read_until(lambda l: l == "readyok", 30)
    moves, seen, longest = [], {}, 0
    result = "unfinished"
    try:
        for ply in range(MAX_PLIES):
            position = "position fen %s moves %s" % (fen, " ".join(moves)) if moves else \
                "position fen " + fen
            now, checkers, legal = judge.describe(position)
            fields = now.split()
            fifty = int(fields[4])
            longest = max(longest, fifty)
            key = " ".join(fields[:4])
            seen[key] = seen.get(key, 0) + 1
            if not legal:
                result = "mate" if checkers else "stalemate"
                break
            if fifty >= 100:
                result = "fifty-move draw"
                break
            if seen[key] >= 3:
                result = "repetition"
                break
            if chessboard.insufficient_material(chessboard.parse_placement(fields[0])):
                result = "bare kings"
                break
            mover = tarvex if ply % 2 == 0 else defender
            move = search(mover, position, "go movetime %d" % movetime)
            if move not in legal:
                result = "illegal move " + move
                break
            moves.append(move)
    finally:
        for e in (tarvex, defender, judge):
            e.close()
    return result, len(moves), longest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--tables", required=True)
    parser.add_argument("--games", type=int, default=10, help="games of each ending")
    parser.add_argument("--movetime", type=int, default=100)
    checked = parse_and_check(parser)
    if not checked:
        return 77
    args, tables, rng = checked
    starts = [(piece, won_position(rng, tables, piece))
              for piece in ENDINGS for _ in range(args.games)]
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda s: play(args.engine, tables, s[1], args.movetime), starts))
    failed = 0
    for piece in ENDINGS:
        games = [(s[1], r) for s, r in zip(starts, results) if s[0] == piece]
        mates = sum(1 for _, r in games if r[0] == "mate")
        longest = max(r[2] for _, r in games)
        plies = max(r[1] for _, r in games)
        print("K%svK: %d games, %d mates, longest game %d plies, longest fifty-move count %d"
              % (piece, len(games), mates, plies, longest))
        for start, r in games:
            if r[0] != "mate":
                failed += 1
                print("  FAILED from %s: %s after %d plies" % (start, r[0], r[1]))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
