#!/usr/bin/env python3
"""Differential move-generation check: Tarvex against Debian's stockfish.

For each position it compares
  - the legal moves: every move of stockfish's "go perft 1" list must be
    accepted by Tarvex's "position fen FEN moves M";
  - the counts: Tarvex's "perft 1", "perft 2", "perft 3" (each the sum of the
    leaf counts of depths 1..d) against stockfish's "go perft d" leaf counts.
Equal depth-1 counts plus every stockfish move accepted means equal lists.

Positions come from random legal games (random moves from stockfish's
list, sampled along the way; Tarvex reaches every other sample by the
game's moves rather than by its FEN) and from crafted families (crafted.py). A
castling right whose king or rook is not on its starting square is dropped
from the FEN handed to stockfish (it reads such a right otherwise); Tarvex
gets the FEN as it is, en-passant field included, and must agree.

With --chess960 both engines have UCI_Chess960 on and the positions are
Chess960 ones: random games from random Chess960 starts, and the Chess960
families of crafted.py (kings and rooks anywhere on the back rank, on each
other's destinations, blocked, attacked and shielded castling paths, rights
without their rook). Stockfish gets the usable rights in Shredder-FEN;
Tarvex gets the FEN as built, its castling field in Shredder-FEN, X-FEN or
KQkq (for the random games, one of the three at random).

Every position with a disagreement is narrowed to the deepest position
whose own move count differs, printed, and appended (with stockfish's
counts of depths 1 to 3) to tests/data/differential.epd, which the perft
unit tests run (tests/data/differential960.epd for Chess960 ones).

Usage: tools/reference/diff_movegen.py [--engine build/tarvex] [--random 7500]
         [--crafted 3000] [--jobs 8] [--seed 1] [--no-record] [--chess960]
         [--fen FEN ...]
"""

import argparse
import multiprocessing
import os
import random
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

import chess960  # noqa: E402
from chessboard import checkers, parse_placement, parse_square, usable_castling  # noqa: E402
from crafted import crafted_positions  # noqa: E402
from enginepipe import (Ended, EnginePipe, Stockfish, TimedOut, perft_sums,  # noqa: E402
                        stockfish_present)
from movegen import START_FEN  # noqa: E402
from project import ENGINE  # noqa: E402

DEPTH = 3
RECORDS = {False: os.path.join(HERE, "..", "..", "tests", "data", "differential.epd"),
           True: os.path.join(HERE, "..", "..", "tests", "data", "differential960.epd")}
REPLY_TIMEOUT = 60.0
CHESS960 = False  # the rules of the run: set once by main and by each worker


def castling_rights(fen):
    """The castling field as written and the one for stockfish: in
    standard chess the rights with king and rook home, in Chess960 the
    rights with the king on its back rank and the rook on its square
    (written in Shredder-FEN, which stockfish reads without doubt)."""
    fields = fen.split()
    board = parse_placement(fields[0])
    if not CHESS960:
        return fields[2], usable_castling(board, fields[2])
    rights = chess960.parse_castling(board, fields[2])
    usable = chess960.castling_field(board, chess960.usable_rights(board, rights))
    if len(rights) < len(fields[2].strip("-")):
        return fields[2], usable  # a KQkq letter with no rook for it: take it as a right away
    return chess960.castling_field(board, rights), usable


def reference_fen(fen):
    """The FEN for stockfish: castling rights limited to those that stand."""
    fields = fen.split()
    fields[2] = castling_rights(fen)[1]
    return " ".join(fields)


def depth_for(fen):
    """Three plies, or two when the FEN holds a castling right whose king or
    rook is away: the engine keeps such a right (its FEN reader keeps the
    fields as given) and may castle once they are back, which stockfish,
    handed the right dropped, cannot show."""
    written, usable = castling_rights(fen)
    return DEPTH if written == usable else 2


def unsound_en_passant(fen, moves):
    """True when stockfish lists an en-passant capture that leaves the king in
    check. It happens only in impossible positions (a double push cannot have
    given check with a knight, say), where stockfish's shortcut for en-passant
    legality does not hold; such positions say nothing about Tarvex."""
    fields = fen.split()
    if fields[3] == "-":
        return False
    board, white = parse_placement(fields[0]), fields[1] == "w"
    for move in moves:
        start, target = parse_square(move[:2]), parse_square(move[2:4])
        if board[start].upper() != "P" or target % 8 == start % 8 or board[target] != ".":
            continue
        after = list(board)
        after[target], after[start], after[start // 8 * 8 + target % 8] = board[start], ".", "."
        if checkers(after, white):
            return True
    return False


class Worker:
    """One Tarvex and one stockfish, kept open for all the positions of a process."""

    engine_command = None

    def __init__(self):
        self.stockfish = Stockfish()
        self.stockfish.send(chess960.uci_option(CHESS960))
        self.engine = None
        self.restart()

    def restart(self):
        if self.engine:
            self.engine.close(grace=0.5)
        self.engine = EnginePipe(self.engine_command)
        if CHESS960:
            self.engine.send(chess960.uci_option(), "isready")
            self.engine.read_until(lambda l: l == "readyok", REPLY_TIMEOUT)

    def tarvex(self, fen, depth, moves=(), history=None):
        """Tarvex's perft sums to `depth` and the moves it refused. With a
        history ("position fen START moves ...") Tarvex reaches the position
        by those moves instead of reading its FEN."""
        position = history or "position fen " + fen
        then = " " if " moves " in position else " moves "
        self.engine.send(position, *("perft %d" % d for d in range(1, depth + 1)),
                         *(position + then + m for m in moves), "isready")
        sums, refused, other = [], [], []
        for line in self.engine.read_until(lambda l: l == "readyok", REPLY_TIMEOUT):
            if line.startswith("Nodes: "):
                sums.append(int(line.split()[1]))
            elif line.startswith("Error, Invalid move: "):
                refused.append(line.split()[3])
            elif not line.startswith(("perft for depth", "readyok", "\t Tarvex")) and line.strip():
                other.append(line)
        return sums, refused, other

    def compare(self, fen, depth, history=None):
        """None when both agree, else a list of lines that describe the difference."""
        moves, counts = self.stockfish.perft("position fen " + reference_fen(fen),
                                             list(range(1, depth + 1)))
        try:
            sums, refused, other = self.tarvex(fen, depth, moves, history)
        except (Ended, TimedOut) as fault:
            self.restart()
            return ["tarvex %s" % ("ended" if isinstance(fault, Ended) else "gave no answer")]
        if sums == perft_sums(counts) and not refused and not other:
            return None
        lines = ["stockfish sums %s, tarvex sums %s" % (perft_sums(counts), sums)]
        if refused:
            lines.append("tarvex refuses stockfish's legal moves: " + " ".join(refused))
        lines += ["tarvex says: " + l for l in other[:3]]
        if history:
            lines.append("tarvex was given the game's moves: " + history)
        return lines

    def narrow(self, fen, depth):
        """The deepest position below `fen` whose own legal-move count differs."""
        if depth <= 1 or self.compare(fen, 1):
            return fen
        for d in range(2, depth + 1):
            if self.compare(fen, d):
                break
        moves, _ = self.stockfish.perft("position fen " + reference_fen(fen), [1])
        for move in moves:
            child, _, _ = self.stockfish.describe("position fen %s moves %s"
                                                  % (reference_fen(fen), move))
            if self.compare(child, d - 1):
                return self.narrow(child, d - 1)
        return fen

    def check(self, family, fen, history=None):
        """(family, FEN, difference lines or None, records for the test file)."""
        moves, _ = self.stockfish.perft("position fen " + reference_fen(fen), [1])
        if unsound_en_passant(fen, moves):
            return family, fen, "skipped", []
        depth = depth_for(fen)
        difference = self.compare(fen, depth, history)
        if not difference:
            return family, fen, None, []
        records = [fen]
        deepest = self.narrow(fen, depth)
        if deepest != fen:
            records.append(deepest)
            difference.append("narrowed to %s: %s" % (deepest, self.compare(deepest, 1)))
        return family, fen, difference, [self.epd_line(r) for r in records]

    def epd_line(self, fen):
        _, counts = self.stockfish.perft("position fen " + reference_fen(fen),
                                         list(range(1, depth_for(fen) + 1)))
        return fen + "".join(" ;D%d %d" % (d + 1, n) for d, n in enumerate(counts))

    def random_game(self, seed, wanted):
        """Positions sampled from one game of random legal moves (in Chess960
        from a random start, each sample's castling field in a random form),
        as (FEN, None) or, every other one, (FEN, the start and the moves
        played), so that Tarvex's state after a game's moves is checked too."""
        rng = random.Random(seed)
        samples, moves = [], []
        while len(samples) < wanted:
            if not moves:  # the game is over: a new one
                start = chess960.start_fen(rng.randrange(960)) if CHESS960 else START_FEN
                fen, _, moves = self.stockfish.describe("position fen " + start)
                played = []
            played.append(rng.choice(moves))
            fen, _, moves = self.stockfish.describe("position fen %s moves %s"
                                                    % (fen, played[-1]))
            if moves and rng.random() < 0.3:
                history = "position fen %s moves %s" % (start, " ".join(played))
                samples.append((fen, history) if len(samples) % 2 else
                               (restyled(fen, rng) if CHESS960 else fen, None))
        return samples


def restyled(fen, rng):
    """A Chess960 FEN with its castling field in Shredder-FEN, X-FEN or KQkq."""
    fields = fen.split()
    board = parse_placement(fields[0])
    fields[2] = chess960.castling_field(board, chess960.parse_castling(board, fields[2]),
                                        rng.choice(chess960.STYLES))
    return " ".join(fields)


WORKER = None


def start_worker(engine, chess960_on):
    global WORKER, CHESS960
    CHESS960 = chess960_on
    Worker.engine_command = engine
    WORKER = Worker()


def run_crafted(batch):
    return [WORKER.check(family, fen) for family, fen in batch]


def run_game(task):
    seed, wanted = task
    return [WORKER.check("random", fen, history)
            for fen, history in WORKER.random_game(seed, wanted)]


def record(lines):
    """Appends the EPD lines of new positions to the differential test file."""
    path = RECORDS[CHESS960]
    known = set()
    if os.path.exists(path):
        with open(path) as f:
            known = {l.split(";")[0].strip() for l in f if ";" in l}
    new = [l for l in dict.fromkeys(lines) if l.split(";")[0].strip() not in known]
    if new:
        with open(path, "a") as f:
            f.writelines(l + "\n" for l in new)
    return len(new)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--engine", default=ENGINE)
    parser.add_argument("--random", type=int, default=7500, help="positions from random games")
    parser.add_argument("--crafted", type=int, default=3000, help="crafted positions")
    parser.add_argument("--jobs", type=int, default=8, help="worker processes (1 to 8)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--fen", action="append", default=[],
                        help="check this position only (may be repeated)")
    parser.add_argument("--chess960", action="store_true",
                        help="Chess960 positions, UCI_Chess960 on in both engines")
    parser.add_argument("--no-record", action="store_true",
                        help="do not append disagreements to tests/data/differential.epd "
                             "(differential960.epd with --chess960)")
    args = parser.parse_args()
    global CHESS960
    CHESS960 = args.chess960
    if not stockfish_present():
        print("stockfish is not installed (apt-get install stockfish)")
        return 77  # CTest's "skipped"
    jobs = min(8, max(1, args.jobs))
    if args.fen:
        args.random, crafted = 0, [("given", fen) for fen in args.fen]
    else:
        crafted = crafted_positions(args.crafted, args.seed, CHESS960)
    batches = [crafted[i:i + 50] for i in range(0, len(crafted), 50)]
    per_game = 25
    games = [(args.seed * 100003 + g, min(per_game, args.random - g * per_game))
             for g in range((args.random + per_game - 1) // per_game)]
    checked = {"random": 0, "crafted": 0}
    disagreements, records, skipped = [], [], 0
    started = time.monotonic()
    with multiprocessing.Pool(jobs, initializer=start_worker,
                              initargs=(os.path.abspath(args.engine), CHESS960)) as pool:
        results = [pool.imap_unordered(run_crafted, batches), pool.imap_unordered(run_game, games)]
        for stream in results:
            for batch in stream:
                for family, fen, difference, lines in batch:
                    if difference == "skipped":
                        skipped += 1
                        continue
                    checked["random" if family == "random" else "crafted"] += 1
                    if difference:
                        disagreements.append(fen)
                        records += lines
                        print("DISAGREE [%s] %s" % (family, fen))
                        for line in difference:
                            print("  " + line)
    added = 0 if args.no_record else record(records)
    total = checked["random"] + checked["crafted"]
    print("positions checked: %d (random %d, crafted %d) in %.0f s"
          % (total, checked["random"], checked["crafted"], time.monotonic() - started))
    print("skipped: %d impossible en-passant positions where stockfish lists a move that"
          " leaves the king in check" % skipped)
    print("disagreements: %d; new positions recorded in %s: %d"
          % (len(disagreements), os.path.relpath(RECORDS[CHESS960]), added))
    print("%d passed, %d failed" % (total - len(disagreements), len(disagreements)))
    return 1 if disagreements else 0


if __name__ == "__main__":
    sys.exit(main())
