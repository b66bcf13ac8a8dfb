#!/usr/bin/env python3
"""A UCI engine that breaks the rules on purpose, to test the referee.

Usage: fake_engine.py MODE, where MODE is what it does on its first "go":
  illegal     plays a move that is not legal (e2e5, or e7e4 as black)
  hang        never answers
  crash       exits with status 3
  malformed   prints "bestmove" without a move
  badponder   plays e2e4 (e7e5) with itself as the ponder move
  slow        plays e2e4 (e7e5) a second after its clock has run out
  early       plays e2e4 ponder e7e5 as white, then answers "go ponder" a
              fifth of a second later (after the opponent's quick reply) instead
              of waiting for "ponderhit" or "stop"
It knows the two first moves only: play it as white, or as black after one
white move, with a fast time control.
"""

import sys
import time

MODE = sys.argv[1] if len(sys.argv) > 1 else "illegal"
FIRST = {"illegal": ("e2e5", "e7e4"), "badponder": ("e2e4 ponder e2e4", "e7e5 ponder e7e5"),
         "slow": ("e2e4", "e7e5"), "early": ("e2e4 ponder e7e5", "e7e5")}


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def clock_of(words, white):
    key = "wtime" if white else "btime"
    return int(words[words.index(key) + 1]) / 1000 if key in words else 0.0


def main():
    white = True
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "uci":
            say("id name Fake %s" % MODE)
            say("uciok")
        elif words[0] == "isready":
            say("readyok")
        elif words[0] == "position":
            white = (len(words) - words.index("moves") - 1) % 2 == 0 if "moves" in words else True
        elif words[0] == "go":
            if MODE == "hang":
                continue
            if MODE == "crash":
                sys.exit(3)
            if MODE == "malformed":
                say("bestmove")
                continue
            if MODE == "slow":
                time.sleep(clock_of(words, white) + 1.0)
            if "ponder" in words:
                if MODE == "early":
                    time.sleep(0.2)
                say("bestmove d2d4")
                continue
            say("bestmove " + FIRST[MODE][0 if white else 1])
        elif words[0] == "quit":
            return


if __name__ == "__main__":
    main()
