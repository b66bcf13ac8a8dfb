#!/usr/bin/env python3
"""Measures Tarvex's playing levels: for each level, a tools/games/match.py
match of Tarvex at that level against Debian's stockfish set to the same
UCI_Elo (or to --stockfish-elo), against Tarvex one level lower (--ladder),
or against Tarvex at the UCI_Elo --tarvex-elo gives (of --opponent-engine,
an older build say), and a table of the results with fastchess's Elo
estimate and the faults match.py found. A level is a rating (--elo:
UCI_LimitStrength on, UCI_Elo at the rating) or a Skill Level (--skill).
Both engines get Hash --hash.

Examples:
  tools/games/levels.py --elo 1500 2000 --games 200 --out /tmp/levels
  tools/games/levels.py --ladder --elo 1250 1530 1800 2000 --games 30 --out /tmp/ladder
  tools/games/levels.py --elo 1250 --stockfish-elo 1350 --games 40 --out /tmp/low
  tools/games/levels.py --ladder --skill 0 1 2 3 4 5 6 --games 100 --out /tmp/beginners
  tools/games/levels.py --skill 6 --tarvex-elo 1250 --opponent-engine old/tarvex --out /tmp/six

Each match leaves its files (games.pgn, fastchess.out, ...) in OUT/NAME;
the exit status is 1 when any match found a fault, 77 when fastchess or
stockfish is missing.
"""

import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RESULT = re.compile(r"^Games: (\d+), Wins: (\d+), Losses: (\d+), Draws: (\d+)")
ELO = re.compile(r"^Elo: (\S+) \+/- ([^\s,]+)")


def level_options(flag, level, hash_mb):
    """The options that set an engine to a level: ("elo", N) or ("skill", N)."""
    kind, n = level
    found = [flag, "Hash=%d" % hash_mb]
    if kind == "elo":
        return found + [flag, "UCI_LimitStrength=true", flag, "UCI_Elo=%d" % n]
    return found + [flag, "Skill Level=%d" % n]


def title(engine, level):
    kind, n = level
    return "%s %d" % (engine, n) if kind == "elo" else "%s skill %d" % (engine, n)


def match(s, name, level, opponent, opponent_engine):
    """Plays one match; its result line, Elo line and match.py's status.
    `opponent_engine` is None for stockfish."""
    out = os.path.join(s.out, name)
    command = [sys.executable, os.path.join(HERE, "match.py"), "--engine", s.engine,
               "--tc", s.tc, "--games", str(s.games), "--concurrency", str(s.concurrency),
               "--seed", str(s.seed), "--out", out] + level_options("--option", level, s.hash)
    if opponent_engine:
        command += ["--opponent", opponent_engine]
    command += level_options("--opponent-option", opponent, s.hash)
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    printed = run.stdout
    if run.returncode == 77:  # fastchess or stockfish missing: CTest's "skipped"
        print(printed.strip())
        sys.exit(77)
    with open(out + ".txt", "w") as f:
        f.write(printed)
    fastchess = open(os.path.join(out, "fastchess.out"), errors="replace").read().splitlines()
    games = [m for m in map(RESULT.match, fastchess) if m]
    elos = [m for m in map(ELO.match, fastchess) if m]
    faults = [l for l in printed.splitlines()
              if re.match(r"^(time loss|disconnect/crash|illegal move|warning): [1-9]", l)]
    return games[-1] if games else None, elos[-1] if elos else None, faults


def pairings(s):
    """(level, opponent level, opponent engine or None for stockfish, opponent's title)."""
    levels = [("elo", n) for n in s.elo or []] + [("skill", n) for n in s.skill or []]
    if s.ladder:
        return [(high, low, s.engine, title("Tarvex", low)) for low, high in zip(levels, levels[1:])]
    if s.tarvex_elo:
        engine = s.opponent_engine or s.engine
        return [(level, ("elo", s.tarvex_elo), engine, title("Tarvex", ("elo", s.tarvex_elo)))
                for level in levels]
    found = []
    for level in levels:
        elo = s.stockfish_elo or (level[1] if level[0] == "elo" else None)
        if elo is None:
            sys.exit("levels: a Skill Level against stockfish needs --stockfish-elo")
        found.append((level, ("elo", elo), None, "stockfish %d" % elo))
    return found


def main():
    parser = argparse.ArgumentParser(description="Tarvex's levels against stockfish's.")
    parser.add_argument("--engine", default=os.path.join(HERE, "..", "..", "build", "tarvex"))
    parser.add_argument("--elo", type=int, nargs="+", help="the ratings")
    parser.add_argument("--skill", type=int, nargs="+", help="the Skill Levels (after --elo's)")
    parser.add_argument("--stockfish-elo", type=int,
                        help="stockfish's UCI_Elo for every match (default: the rating)")
    parser.add_argument("--ladder", action="store_true",
                        help="each level after the first against Tarvex at the one before")
    parser.add_argument("--tarvex-elo", type=int,
                        help="every level against Tarvex at this UCI_Elo instead")
    parser.add_argument("--opponent-engine", help="that Tarvex's command (default: --engine)")
    parser.add_argument("--tc", default="10+0.1")
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--concurrency", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1, help="seed of the opening order")
    parser.add_argument("--hash", type=int, default=16, help="both engines' Hash in MiB")
    parser.add_argument("--out", default="levels-out")
    s = parser.parse_args()
    if not s.elo and not s.skill:
        parser.error("give --elo or --skill")
    s.engine = os.path.abspath(s.engine)
    if s.opponent_engine:
        s.opponent_engine = os.path.abspath(s.opponent_engine)
    os.makedirs(s.out, exist_ok=True)
    status = 0
    print("| Tarvex | opponent | games | wins | losses | draws | score | Elo | faults |")
    print("|---|---|---|---|---|---|---|---|---|")
    for level, opponent, engine, opponent_title in pairings(s):
        name = "%s-vs-%s" % (title("tarvex", level), opponent_title.lower())
        name = name.replace(" ", "")
        games, elos, faults = match(s, name, level, opponent, engine)
        mine = title("", level).strip()
        if not games:
            print("| %s | %s | no result: see %s |" % (mine, opponent_title,
                                                       os.path.join(s.out, name)))
            status = 1
            continue
        n, w, l, d = (int(x) for x in games.groups())
        score = 100.0 * (w + d / 2) / n
        elo_text = "%s +/- %s" % elos.groups() if elos else "?"
        print("| %s | %s | %d | %d | %d | %d | %.1f%% | %s | %s |" %
              (mine, opponent_title, n, w, l, d, score, elo_text, "; ".join(faults) or "none"))
        sys.stdout.flush()
        if faults or n < s.games:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
