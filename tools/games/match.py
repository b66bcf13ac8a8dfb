#!/usr/bin/env python3
"""Plays a fastchess match of Tarvex against Debian's stockfish and looks
through what fastchess wrote for faults.

The openings are short balanced starts written below as move lists; each is
checked for legality and turned into an EPD line, and every opening is played
twice with the colours swapped (-repeat). After the match the tool reads
fastchess's output, its log and the PGN for time losses, disconnects,
stalls and crashes, illegal moves, and warnings that name Tarvex, prints a
summary and exits 1 when it found any of them (2 when fastchess itself
failed to run, 77 when fastchess or stockfish is missing).

--book FILE plays the EPD openings of FILE instead (tools/reference/endgame_book.py
writes endgame ones); --chess960 plays Fischer random games (fastchess's
-variant fischerandom, which turns UCI_Chess960 on in both engines) from a
book of Chess960 start positions that tools/lib/chess960.py writes, or from
--book; --option NAME=VALUE sets a Tarvex option, --opponent
CMD plays another engine instead of stockfish (Tarvex itself, say) and
--opponent-option NAME=VALUE sets one of its options.

Examples:
  tools/games/match.py --engine build/tarvex --tc 10+0.1 --games 8 --out /tmp/match
  tools/games/match.py --engine build/tarvex --tc 60+0.6 --games 100 --skill 5 --out m60
  tools/games/match.py --chess960 --tc 10+0.1 --games 200 --concurrency 2 --out m960
  tools/games/match.py --book endings.epd --option SyzygyPath=DIR --opponent build/tarvex \
      --tc 4+0.04 --games 200 --out tb-vs-none

Files in the output folder: openings.epd, games.pgn, fastchess.log (its
warnings), fastchess.out (everything it printed) and config.json (the state
fastchess saves).
"""

import argparse
import os
import random
import re
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

import chess960  # noqa: E402
import chessboard as cb  # noqa: E402
from movegen import Position  # noqa: E402
from project import ENGINE  # noqa: E402

FASTCHESS = "/work/shared/tools/fastchess"
STOCKFISH = "/usr/games/stockfish"
NAME = "Tarvex"

OPENINGS = """
e2e4 e7e5
e2e4 c7c5
e2e4 e7e6
e2e4 c7c6
e2e4 d7d6
e2e4 g7g6
e2e4 d7d5
e2e4 g8f6
d2d4 d7d5
d2d4 g8f6
d2d4 e7e6
d2d4 d7d6
c2c4 e7e5
c2c4 g8f6
c2c4 c7c5
g1f3 d7d5
g1f3 g8f6
b2b3 e7e5
g2g3 d7d5
e2e4 e7e5 g1f3 b8c6
e2e4 e7e5 b1c3 g8f6
e2e4 e7e5 f1c4 g8f6
e2e4 c7c5 g1f3 d7d6
e2e4 c7c5 b1c3 b8c6
e2e4 e7e6 d2d4 d7d5
e2e4 c7c6 d2d4 d7d5
d2d4 d7d5 c2c4 e7e6
d2d4 d7d5 c2c4 c7c6
d2d4 d7d5 g1f3 g8f6
d2d4 g8f6 c2c4 e7e6
d2d4 g8f6 c2c4 g7g6
d2d4 g8f6 g1f3 d7d5
c2c4 e7e5 b1c3 g8f6
c2c4 c7c5 g1f3 b8c6
g1f3 d7d5 g2g3 g8f6
g1f3 c7c5 c2c4 b8c6
"""

# (kind, pattern): searched in every line fastchess wrote and in the PGN.
FAULTS = [
    ("time loss", re.compile(r"loses on time|time forfeit|Timeouts: [1-9]", re.I)),
    ("disconnect/crash", re.compile(r"disconnect|stall|crash|abandoned|not responsive|"
                                    r"didn't respond|no bestmove|no output", re.I)),
    ("illegal move", re.compile(r"illegal move|makes an illegal|does not match uci move",
                                re.I)),
]
WARNING = re.compile(r"warn", re.I)
ZERO_COUNT = re.compile(r"^\s*(Timeouts|Crashed): 0\s*$")


def epd_line(moves):
    """The position after the moves as an EPD record with its move counters."""
    p, fifty = Position(), 0
    for move in moves:
        if move not in p.legal_moves():
            raise ValueError("opening %s: %s is not legal" % (" ".join(moves), move))
        mover = p.board[cb.parse_square(move[:2])]
        capture = p.board[cb.parse_square(move[2:4])] != "."
        fifty = 0 if mover.upper() == "P" or capture else fifty + 1
        p = p.after(move)
    # An en-passant square only when a pawn can take there.
    ep = "-"
    if p.ep is not None and any(m[2:4] == cb.name(p.ep) and
                                p.board[cb.parse_square(m[:2])].upper() == "P"
                                for m in p.legal_moves()):
        ep = cb.name(p.ep)
    return "%s %s %s %s hmvc %d; fmvn %d;" % (cb.placement(p.board), "w" if p.white else "b",
                                              p.castling or "-", ep, fifty,
                                              len(moves) // 2 + 1)


def scan(texts):
    """The fault lines found, as (kind, source, line), and the other warnings."""
    faults, notes = [], []
    for source, text in texts:
        for line in text.splitlines():
            if ZERO_COUNT.match(line):
                continue  # a player's "Timeouts: 0" and "Crashed: 0"
            kinds = [kind for kind, pattern in FAULTS if pattern.search(line)]
            if source == "games.pgn" and not line.startswith("[Termination "):
                continue  # the move text and the other tags say nothing of faults
            for kind in kinds:
                faults.append((kind, source, line.strip()))
            if not kinds and WARNING.search(line):
                if NAME.lower() in line.lower():
                    faults.append(("warning", source, line.strip()))
                else:
                    notes.append((source, line.strip()))
    return faults, notes


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def engine_words(command, name):
    """fastchess's words for one engine; it runs in the output folder, so
    paths in the command become absolute."""
    words = [os.path.abspath(w) if os.path.exists(w) else w for w in shlex.split(command)]
    found = ["-engine", "cmd=" + words[0], "name=" + name]
    if len(words) > 1:
        found.append("args=" + " ".join(words[1:]))
    return found


def main():
    parser = argparse.ArgumentParser(description="A fastchess match of Tarvex against stockfish.")
    parser.add_argument("--engine", default=ENGINE,
                        help="Tarvex's command (default build/tarvex)")
    parser.add_argument("--tc", default="10+0.1", help="seconds a game + increment a move")
    parser.add_argument("--games", type=int, default=8, help="games (played in pairs)")
    parser.add_argument("--concurrency", type=int, default=4)
    parser.add_argument("--out", default="match-out", help="folder for the book, PGN and logs")
    parser.add_argument("--skill", type=int, help="stockfish's Skill Level (default: full)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the opening order")
    parser.add_argument("--book", help="an EPD file of openings instead of the built-in ones")
    parser.add_argument("--chess960", action="store_true",
                        help="Chess960 games from Chess960 starts (all 960 in a random order)")
    parser.add_argument("--option", action="append", default=[], metavar="NAME=VALUE",
                        help="a Tarvex option (repeatable)")
    parser.add_argument("--opponent", help="the opponent's command (default: stockfish)")
    parser.add_argument("--opponent-option", action="append", default=[],
                        metavar="NAME=VALUE", help="an opponent option (repeatable)")
    s = parser.parse_args()
    for path in (FASTCHESS, STOCKFISH):
        if not os.access(path, os.X_OK):
            print("match: %s is missing" % path)
            return 77  # CTest's "skipped"
    s.out = os.path.abspath(s.out)
    os.makedirs(s.out, exist_ok=True)
    book = os.path.join(s.out, "openings.epd")
    if s.chess960 and not s.book:
        chess960.write_book(book, random.Random(s.seed).sample(range(960), 960))
    else:
        with open(book, "w") as f:
            if s.book:
                f.write(read(s.book))
            else:
                for line in OPENINGS.split("\n"):
                    if line.strip():
                        f.write(epd_line(line.split()) + "\n")
    pgn, log, out = (os.path.join(s.out, n) for n in ("games.pgn", "fastchess.log",
                                                        "fastchess.out"))
    for path in (pgn, log):
        if os.path.exists(path):
            os.remove(path)

    tarvex = engine_words(s.engine, NAME) + ["option." + o for o in s.option]
    if s.opponent:
        stockfish = engine_words(s.opponent, "Opponent")
    else:
        stockfish = ["-engine", "cmd=" + STOCKFISH, "name=Stockfish"]
    stockfish += ["option." + o for o in s.opponent_option]
    if s.skill is not None:
        stockfish.append("option.Skill Level=%d" % s.skill)
    command = [FASTCHESS] + tarvex + stockfish + [
        "-each", "tc=" + s.tc, "-rounds", str((s.games + 1) // 2), "-repeat",
        "-concurrency", str(s.concurrency),
        "-openings", "file=" + book, "format=epd", "order=random", "-srand", str(s.seed),
        "-pgnout", "file=" + pgn, "-log", "file=" + log, "level=warn"]
    if s.chess960:
        command += ["-variant", "fischerandom"]
    print("match: " + " ".join(shlex.quote(w) for w in command))
    sys.stdout.flush()
    with open(out, "w") as f:
        # In the output folder, where fastchess leaves its config.json.
        status = subprocess.run(command, stdout=f, stderr=subprocess.STDOUT,
                                cwd=s.out).returncode

    printed = read(out)
    faults, notes = scan([("fastchess.out", printed), ("fastchess.log", read(log)),
                          ("games.pgn", read(pgn))])
    results = [l for l in printed.splitlines() if l.startswith(("Results of", "Elo:", "Games:"))]
    finished = sum(1 for l in printed.splitlines() if l.startswith("Finished game"))
    print("\n".join(results[-3:]) or "match: no results block in fastchess's output")
    print("games finished: %d of %d; fastchess exit status %d" % (finished, s.games, status))
    for kind in [k for k, _ in FAULTS] + ["warning"]:
        found = [f for f in faults if f[0] == kind]
        print("%s: %d line%s" % (kind, len(found), "" if len(found) == 1 else "s"))
        for _, source, line in found[:10]:
            print("  %s: %s" % (source, line))
    for source, line in notes[:10]:
        print("note (%s): %s" % (source, line))
    if status != 0 or finished < s.games:
        print("match: FAILED: fastchess ended with status %d after %d games" % (status, finished))
        return 2 if not finished else 1
    if faults:
        print("match: FAULTS found; see %s" % s.out)
        return 1
    print("match: no fault")
    return 0


if __name__ == "__main__":
    sys.exit(main())
