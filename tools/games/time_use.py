#!/usr/bin/env python3
"""Measures how much of its clock the engine spends over a game, without
playing it in real time.

At the console (before "uci") each clocked "go" prints the engine's share:
"Using X.XXX  secs out of Y.YYY time left". The tool plays a game of the
engine against itself with "go wtime W btime B winc I binc I depth 1", so
each move takes a moment; it charges each move exactly the share printed
and adds the increment after the move, and so drives both clocks through
the game as if every search had used its whole share. A reply that would
end the game (mate or stalemate) is swapped for another legal move, so the
game lasts the moves asked for.

Usage: time_use.py --engine PATH [--tc 120+1] [--moves 60]
Prints one line per side: the budget (base + moves x increment), the time
used, its percentage, the time left at the end and the lowest clock
right after a move (before its increment).
Exit status 1 when the engine printed no share, went silent or lost on time.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

from enginepipe import Ended, EnginePipe, TimedOut  # noqa: E402
from movegen import Position  # noqa: E402

SHARE = re.compile(r"Using\s+(\d+(?:\.\d+)?)\s+secs out of\s+(-?\d+(?:\.\d+)?)")
BESTMOVE = re.compile(r"^bestmove\s+(\S+)")
ANSWER_TIMEOUT = 30.0  # a depth-1 search; only a hung engine takes this long


def parse_tc(text):
    base, _, inc = text.partition("+")
    return float(base), float(inc or 0)


def ask(pipe, moves, clocks, inc):
    """The share the engine printed (seconds) and the move it answered."""
    ms = [max(0, round(c * 1000)) for c in clocks]
    pipe.send("position startpos" + (" moves " + " ".join(moves) if moves else ""),
              "go wtime %d btime %d winc %d binc %d depth 1" % (ms[0], ms[1], inc, inc))
    share = None
    for line in pipe.read_until(lambda l: BESTMOVE.match(l.strip()), ANSWER_TIMEOUT):
        found = SHARE.search(line)
        if found:
            share = float(found.group(1))
    return share, BESTMOVE.match(line.strip()).group(1)


def game_move(position, move):
    """The engine's move, or another when it ends the game (None if all do)."""
    legal = position.legal_moves()
    for choice in ([move] if move in legal else []) + sorted(legal):
        if position.after(choice).legal_moves():
            return choice
    return None


def main():
    parser = argparse.ArgumentParser(description="Measures the engine's use of its clock.")
    parser.add_argument("--engine", required=True, help="path of the engine")
    parser.add_argument("--tc", default="120+1", help="seconds a game + increment a move")
    parser.add_argument("--moves", type=int, default=60, help="moves of each side")
    args = parser.parse_args()
    base, inc = parse_tc(args.tc)
    inc_ms = round(inc * 1000)

    pipe = EnginePipe(args.engine)
    clocks, used, lowest = [base, base], [0.0, 0.0], [base, base]
    moves, status, position = [], 0, Position()
    try:
        for ply in range(2 * args.moves):
            side = ply % 2
            share, move = ask(pipe, moves, clocks, inc_ms)
            if share is None:
                print('time_use: no "Using ... secs out of ..." line at ply %d' % ply)
                return 1
            clocks[side] -= share
            lowest[side] = min(lowest[side], clocks[side])
            used[side] += share
            if clocks[side] < 0:
                print("time_use: %s lost on time at move %d (%.3f s)"
                      % ("white" if side == 0 else "black", ply // 2 + 1, clocks[side]))
                status = 1
                break
            clocks[side] += inc
            move = game_move(position, move)
            if move is None:
                print("time_use: every move ends the game at ply %d; the figures cover it "
                      "so far" % ply)
                break
            moves.append(move)
            position = position.after(move)
    except (Ended, TimedOut) as error:
        print("time_use: the engine %s at ply %d"
              % ("ended" if isinstance(error, Ended) else "did not answer", len(moves)))
        return 1
    finally:
        pipe.close()

    played = [(len(moves) + 1) // 2, len(moves) // 2]
    print("time control %s, %d moves a side (%d plies played)" % (args.tc, args.moves, len(moves)))
    for side, name in enumerate(("white", "black")):
        budget = base + played[side] * inc
        print("%s: budget %.1f s (%g + %d x %g), used %.1f s = %.1f %%, left %.1f s, "
              "lowest after a move %.1f s" % (name, budget, base, played[side], inc, used[side],
                                       100 * used[side] / budget, clocks[side], lowest[side]))
    return status


if __name__ == "__main__":
    sys.exit(main())
