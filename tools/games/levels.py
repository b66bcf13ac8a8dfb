#!/usr/bin/env python3
"""Measures Tarvex's playing levels: for each rating, a tools/games/match.py match
of Tarvex with UCI_LimitStrength on and UCI_Elo at the rating against
Debian's stockfish set to the same UCI_Elo (or, with --ladder, against
Tarvex one rung lower), and a table of the results with fastchess's Elo
estimate and the faults match.py found.

Examples:
  tools/games/levels.py --elo 1500 2000 --games 200 --out /tmp/levels
  tools/games/levels.py --ladder --elo 1250 1530 1800 2000 --games 30 --out /tmp/ladder
  tools/games/levels.py --elo 1250 --stockfish-elo 1350 --games 40 --out /tmp/low

Each match leaves its files (games.pgn, fastchess.out, ...) in OUT/NAME;
the exit status is 1 when any match found a fault.
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RESULT = re.compile(r"^Games: (\d+), Wins: (\d+), Losses: (\d+), Draws: (\d+)")
ELO = re.compile(r"^Elo: (\S+) \+/- (\S+)")


def level_options(flag, elo, hash_mb):
    return [flag, "Hash=%d" % hash_mb, flag, "UCI_LimitStrength=true", flag, "UCI_Elo=%d" % elo]


def match(s, name, elo, opponent):
    """Plays one match; its result line, Elo line and match.py's status."""
    out = os.path.join(s.out, name)
    command = [sys.executable, os.path.join(HERE, "match.py"), "--engine", s.engine,
               "--tc", s.tc, "--games", str(s.games), "--concurrency", str(s.concurrency),
               "--seed", str(s.seed), "--out", out] + level_options("--option", elo, s.hash)
    if opponent is None:
        command += level_options("--opponent-option", s.stockfish_elo or elo, s.hash)
    else:
        command += ["--opponent", s.engine] + level_options("--opponent-option", opponent, s.hash)
    printed = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True).stdout
    with open(out + ".txt", "w") as f:
        f.write(printed)
    fastchess = open(os.path.join(out, "fastchess.out"), errors="replace").read().splitlines()
    games = [m for m in map(RESULT.match, fastchess) if m]
    elos = [m for m in map(ELO.match, fastchess) if m]
    faults = [l for l in printed.splitlines()
              if re.match(r"^(time loss|disconnect/crash|illegal move|warning): [1-9]", l)]
    return games[-1] if games else None, elos[-1] if elos else None, faults


def main():
    parser = argparse.ArgumentParser(description="Tarvex's levels against stockfish's.")
    parser.add_argument("--engine", default=os.path.join(HERE, "..", "..", "build", "tarvex"))
    parser.add_argument("--elo", type=int, nargs="+", required=True, help="the ratings")
    parser.add_argument("--stockfish-elo", type=int,
                        help="stockfish's UCI_Elo for every match (default: the rating)")
    parser.add_argument("--ladder", action="store_true",
                        help="each rating after the first against Tarvex at the one before")
    parser.add_argument("--tc", default="10+0.1")
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--concurrency", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1, help="seed of the opening order")
    parser.add_argument("--hash", type=int, default=16, help="both engines' Hash in MiB")
    parser.add_argument("--out", default="levels-out")
    s = parser.parse_args()
    s.engine = os.path.abspath(s.engine)
    os.makedirs(s.out, exist_ok=True)
    pairs = zip(s.elo[1:], s.elo) if s.ladder else ((elo, None) for elo in s.elo)
    status = 0
    print("| Tarvex | opponent | games | wins | losses | draws | score | Elo | faults |")
    print("|---|---|---|---|---|---|---|---|---|")
    for elo, lower in pairs:
        name = "tarvex%d-vs-%s%d" % (elo, "tarvex" if lower else "stockfish",
                                     lower or s.stockfish_elo or elo)
        games, elos, faults = match(s, name, elo, lower)
        opponent = "Tarvex %d" % lower if lower else "stockfish %d" % (s.stockfish_elo or elo)
        if not games:
            print("| %d | %s | no result: see %s |" % (elo, opponent, os.path.join(s.out, name)))
            status = 1
            continue
        n, w, l, d = (int(x) for x in games.groups())
        score = 100.0 * (w + d / 2) / n
        elo_text = "%s +/- %s" % elos.groups() if elos else "?"
        print("| %d | %s | %d | %d | %d | %d | %.1f%% | %s | %s |" %
              (elo, opponent, n, w, l, d, score, elo_text, "; ".join(faults) or "none"))
        sys.stdout.flush()
        if faults or n < s.games:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
