#!/usr/bin/env python3
"""Plays the self-play games that tools/games/wdl_fit.py fits the win/draw/loss
model to.

Each opening is a few random legal plies from the start position; one that
a short search of the engine already calls lopsided (beyond --max-cp) is
dropped, and so is a repeat. Every opening is played once, at a fixed node
count a move: both players are the same engine, so a second game with the
colours swapped would mostly repeat the first one (with fixed nodes only
the hash left over from earlier games makes it differ). fastchess writes
the games with UCI move notation, which tools/games/wdl_fit.py replays without a
move generator.

Example:
  tools/games/wdl_games.py --engine build/tarvex --games 3000 --nodes 50000 --out wdl-games
  tools/games/wdl_fit.py --pgn wdl-games/games.pgn

Files in the output folder: openings.epd, games.pgn, fastchess.out and
config.json (fastchess's saved state).
"""

import argparse
import os
import random
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

from enginepipe import EnginePipe  # noqa: E402
from match import FASTCHESS, epd_line  # noqa: E402
from movegen import Position  # noqa: E402
from project import ENGINE  # noqa: E402

MAX_CONCURRENCY = 4
CHECK_TIMEOUT = 30.0  # seconds for the short search of one opening


def random_opening(rng, plies):
    """A list of random legal moves from the start, or None at a game end."""
    p, moves = Position(), []
    for _ in range(plies):
        legal = p.legal_moves()
        if not legal:
            return None
        move = rng.choice(legal)
        moves.append(move)
        p = p.after(move)
    return moves if p.legal_moves() else None


def short_score(engine, moves, nodes):
    """The engine's centipawn score of the position after the moves (side to
    move's view), or None for a mate score."""
    engine.send("position startpos moves " + " ".join(moves), "go nodes %d" % nodes)
    score = None
    for line in engine.read_until(lambda l: l.startswith("bestmove"), CHECK_TIMEOUT):
        words = line.split()
        if words[:1] == ["info"] and "score" in words:
            i = words.index("score")
            score = int(words[i + 2]) if words[i + 1] == "cp" else None
    return score


def make_book(path, engine_cmd, count, rng, min_plies, max_plies, max_cp, check_nodes):
    engine = EnginePipe(engine_cmd)
    engine.send("uci", "isready")
    engine.read_until(lambda l: l == "readyok", CHECK_TIMEOUT)
    seen, lines, tried = set(), [], 0
    try:
        while len(lines) < count:
            tried += 1
            if tried > 50 * count + 1000:
                raise SystemExit("wdl_games: too few balanced openings found")
            moves = random_opening(rng, rng.randint(min_plies, max_plies))
            if moves is None:
                continue
            line = epd_line(moves)
            key = line.split(" hmvc")[0]
            if key in seen:
                continue
            seen.add(key)
            score = short_score(engine, moves, check_nodes)
            if score is None or abs(score) > max_cp:
                continue
            lines.append(line)
    finally:
        engine.close()
    with open(path, "w") as f:
        f.write("".join(l + "\n" for l in lines))
    print("wdl_games: %d openings kept of %d tried" % (len(lines), tried))


def main():
    parser = argparse.ArgumentParser(description="Self-play games for the WDL model fit.")
    parser.add_argument("--engine", default=ENGINE)
    parser.add_argument("--games", type=int, default=3000, help="games, one for each opening")
    parser.add_argument("--nodes", type=int, default=50000, help="nodes a move")
    parser.add_argument("--concurrency", type=int, default=4)
    parser.add_argument("--min-plies", type=int, default=6, help="fewest random opening plies")
    parser.add_argument("--max-plies", type=int, default=9, help="most random opening plies")
    parser.add_argument("--max-cp", type=int, default=100,
                        help="largest score of the opening check that is kept")
    parser.add_argument("--check-nodes", type=int, default=100000,
                        help="nodes of the opening check")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--out", default="wdl-games")
    s = parser.parse_args()
    if not 1 <= s.concurrency <= MAX_CONCURRENCY:
        parser.error("--concurrency must be 1..%d" % MAX_CONCURRENCY)
    if not 1 <= s.min_plies <= s.max_plies <= 40:
        parser.error("need 1 <= --min-plies <= --max-plies <= 40")
    if not 2 <= s.games <= 1000000 or not 1 <= s.nodes <= 100000000:
        parser.error("--games or --nodes out of range")
    if not os.access(FASTCHESS, os.X_OK):
        print("wdl_games: %s is missing" % FASTCHESS)
        return 77  # CTest's "skipped"
    engine = os.path.abspath(s.engine)
    s.out = os.path.abspath(s.out)
    os.makedirs(s.out, exist_ok=True)
    book, pgn = os.path.join(s.out, "openings.epd"), os.path.join(s.out, "games.pgn")
    make_book(book, shlex.quote(engine), s.games, random.Random(s.seed), s.min_plies,
              s.max_plies, s.max_cp, s.check_nodes)
    if os.path.exists(pgn):
        os.remove(pgn)
    command = [FASTCHESS, "-engine", "cmd=" + engine, "name=A", "-engine", "cmd=" + engine,
               "name=B", "-each", "nodes=%d" % s.nodes, "-rounds", str(s.games), "-games", "1",
               "-concurrency", str(s.concurrency), "-openings", "file=" + book, "format=epd",
               "order=sequential", "-pgnout", "file=" + pgn, "notation=uci", "-recover",
               "-ratinginterval", "100"]
    print("wdl_games: " + " ".join(shlex.quote(w) for w in command))
    sys.stdout.flush()
    with open(os.path.join(s.out, "fastchess.out"), "w") as f:
        status = subprocess.run(command, stdout=f, stderr=subprocess.STDOUT,
                                cwd=s.out).returncode
    print("wdl_games: fastchess exit status %d; games in %s" % (status, pgn))
    return 0 if status == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
