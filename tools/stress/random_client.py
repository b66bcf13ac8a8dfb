#!/usr/bin/env python3
"""A randomized UCI client that drives the engine the way GUIs and scripts do
and checks every reply.

Each round starts a fresh engine with its own seed and runs a random
sequence of `uci`, `isready`, `ucinewgame`, `setoption` (every announced
option, with good, out-of-range and garbage values, also during searches),
positions (start position, random games, Chess960 starts, small endings,
en-passant squares, long move lists, broken FENs, a queen or more against a
bare king), every form of `go`
(depth, nodes, movetime, clocks, mate, infinite, ponder, searchmoves,
perft) and lines written several at a time. It checks that every line is a
UCI message, every bestmove, ponder and pv move is legal (Debian's
stockfish lists the legal moves), a bestmove answers every go in time (a
"go depth N", N <= 12, with a queen or more against a bare king within
30 s), readyok answers isready within 2 s, mate scores match their pv,
multipv lines are numbered without gaps and those of one depth come best
first (but for a score with a bound), a draw that the rules or the tables
settle at the root (stalemate, material no side can mate with, a table
draw) has "wdl 0 1000 0" and no other position has, perft counts equal
stockfish's, "go perft" on an unusable board gives the reason and no
bestmove, a tablebase win is kept (Debian's fathom judges), and the engine
neither crashes, hangs nor writes to stderr.

Usage:
  random_client.py [--engine build/tarvex] [--rounds N] [--minutes M]
                   [--seed N] [--jobs J] [--faults DIR]
`--seed N` replays the one round of seed N; otherwise rounds take seeds
from a random start (printed). Each fault is printed and written with the
round's transcript (the lines sent, with their times) to DIR.
"""

import argparse
import multiprocessing
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(1, os.path.join(HERE, "..", "lib"))
import chess960  # noqa: E402
import chessboard  # noqa: E402
from enginepipe import Ended, EnginePipe, Stockfish, TimedOut  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
TABLES = os.path.abspath(os.path.join(ROOT, "..", "shared", "data", "syzygy"))
if not os.path.isdir(TABLES):
    TABLES = "/work/shared/data/syzygy"
FATHOM = shutil.which("fathom") or "/usr/games/fathom"
MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
PERFT_LINE = re.compile(r"^([a-h][1-8][a-h][1-8][qrbn]?): (\d+)$")
INT_FIELDS = {"depth", "seldepth", "time", "nodes", "multipv", "currmovenumber",
              "hashfull", "nps", "tbhits", "sbhits", "cpuload"}
UNUSABLE = "position cannot be used: "
KEPT_AFTER = {"Win": "Loss", "CursedWin": "BlessedLoss", "Draw": "Draw",
              "BlessedLoss": "CursedWin", "Loss": "Win"}
RANK = {"Win": 2, "CursedWin": 1, "Draw": 0, "BlessedLoss": -1, "Loss": -2}


# ---------------------------------------------------------------- the engine

class Engine(EnginePipe):
    """The engine under test: its standard error kept, every line sent noted in the
    round's transcript with its time."""

    def __init__(self, path, transcript):
        super().__init__(shlex.quote(path), stderr=subprocess.PIPE)
        self.transcript = transcript
        self.start = time.monotonic()

    def write(self, lines):
        """Sends the lines; the time they were sent, or None when the engine is gone."""
        stamp = time.monotonic()
        for line in lines:
            self.transcript.append((stamp - self.start, line))
        try:
            self.send(*lines)
        except Ended:
            return None
        return stamp

    def get(self, timeout):
        """The next line as (arrival time, text), text None at the end; None on a time-out."""
        try:
            return self.read(timeout)
        except TimedOut:
            return None
        except Ended:
            return time.monotonic(), None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


# ------------------------------------------------------------- the reference

class Reference:
    """Stockfish's legal move lists and perft counts, and fathom's results."""

    def __init__(self):
        self.sf = Stockfish()
        self.chess960 = False
        self.cache = {}

    def set960(self, on):
        if on != self.chess960:
            self.sf.send("setoption name UCI_Chess960 value %s" % ("true" if on else "false"))
            self.chess960 = on

    def describe(self, pos, extra=(), c960=False):
        """(fen, in check, legal moves) of a position plus extra moves."""
        key = (c960, pos.command(extra))
        if key not in self.cache:
            self.set960(c960)
            fen, checkers, moves = self.sf.describe(pos.command(extra))
            if len(self.cache) > 20000:
                self.cache.clear()
            self.cache[key] = (fen, bool(checkers), moves)
        return self.cache[key]

    def perft(self, pos, depth, c960=False):
        self.set960(c960)
        self.sf.send(pos.command(), "go perft %d" % depth)
        counts, total = {}, None
        for line in self.sf.read_until(lambda l: l.startswith("Nodes searched:"), 120):
            m = PERFT_LINE.match(line)
            if m:
                counts[m.group(1)] = int(m.group(2))
            elif line.startswith("Nodes searched:"):
                total = int(line.split(":")[1])
        return counts, total

    def close(self):
        self.sf.close()


def fathom_wdl(fen):
    try:
        out = subprocess.run([FATHOM, "--path=" + TABLES, fen], capture_output=True,
                             text=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    m = re.search(r'^\[WDL "(\w+)"\]', out, re.M)
    return m.group(1) if m else None


# -------------------------------------------------------------- positions

class Pos:
    """A position as the engine was told it: a base ("startpos" or "fen X") and moves."""

    def __init__(self, base, moves=(), sound=True, c960=False, note=""):
        self.base, self.moves, self.sound, self.c960, self.note = base, list(moves), sound, c960, note

    def command(self, extra=()):
        moves = self.moves + list(extra)
        return "position " + self.base + (" moves " + " ".join(moves) if moves else "")


def random_walk(rng, ref, pos, plies, stop_at_double_push=False):
    """Plays random legal moves; returns the moves (stopping at a game end)."""
    played = []
    for _ in range(plies):
        fen, check, moves = ref.describe(pos, played, pos.c960)
        if not moves:
            break
        move = rng.choice(moves)
        played.append(move)
        if stop_at_double_push and pos_is_double_push(fen, move):
            break
    return played


def pos_is_double_push(fen, move):
    board = chessboard.parse_placement(fen.split()[0])
    frm, to = chessboard.parse_square(move[:2]), chessboard.parse_square(move[2:4])
    return board[frm] in "Pp" and abs(to - frm) == 16


def random_ending(rng, pieces):
    """A legal FEN of `pieces` men (kings included), no castling."""
    board, white = chessboard.random_ending(rng, pieces, "QRBNPP", 0.55)
    fifty = 0 if rng.random() < 0.6 else rng.randrange(100)
    return "%s %s - - %d %d" % (chessboard.placement(board), "w" if white else "b",
                                fifty, rng.randint(1, 80))


# A queen or more against a bare king: a search to a depth finds the mate
# long before the depth and must still answer in time (the first three drove
# searches of minutes).
LOPSIDED_FENS = ["4k3/8/8/8/8/8/PPP5/RNBQKBNR w KQ - 0 1", "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1",
                 "7Q/Q5K1/8/2k5/8/8/8/8 b - - 0 1"]
LOPSIDED_MEN = ["Q", "Q", "QQ", "QR", "QB", "QN", "QP", "QQQ", "QRBN", "QPPP"]
LOPSIDED_DEPTH_SECONDS = 30.0  # what a "go depth N" (N <= 12) there may take, generously


def lopsided_fen(rng):
    """A legal FEN of a queen or more against a bare king, either side to move."""
    if rng.random() < 0.3:
        return rng.choice(LOPSIDED_FENS)
    men = rng.choice(LOPSIDED_MEN)
    strong_white = rng.random() < 0.5
    while True:
        board = ["."] * 64
        for sq, c in zip(rng.sample(range(64), 2), "Kk"):
            board[sq] = c
        for piece in men:
            empty = [sq for sq in range(64) if board[sq] == "." and (piece != "P" or 8 <= sq < 56)]
            board[rng.choice(empty)] = piece if strong_white else piece.lower()
        white = rng.random() < 0.5
        if chessboard.looks_legal(board, white):
            return "%s %s - - 0 1" % (chessboard.placement(board), "w" if white else "b")


def opponent_in_check_fen(rng):
    """A FEN whose side not to move stands in check (the engine must refuse it)."""
    while True:
        board = ["."] * 64
        for sq, c in zip(rng.sample(range(64), 2), "Kk"):
            board[sq] = c
        empty = [sq for sq in range(8, 56) if board[sq] == "."]
        board[rng.choice(empty)] = rng.choice("QR")
        if chessboard.checkers(board, False) and not chessboard.checkers(board, True):
            return "%s w - - 0 1" % chessboard.placement(board)


GARBAGE_FENS = [
    "8/8/8/8/8/8/8/8 w - - 0 1", "rnbqkbnr/pppppppp w KQkq - 0 1", "hello world",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
    "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "K7/8/8/8/8/8/8/7K w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w KQkq z9 -5 0",
    "4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999 1", "kK6/8/8/8/8/8/8/8 b - -",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", "",
    "4k3/8/8/8/8/8/8/4K3 w HAha - 0 1", "pppppppp/8/8/8/8/8/8/k6K w - - 0 1",
]


def make_position(rng, ref, state):
    """A random position command and the Pos it leaves (sound or not)."""
    kind = rng.choices(["start", "walk", "fenwalk", "960", "ending", "ep", "long",
                        "badmove", "garbage", "oppcheck", "moves_only", "lopsided"],
                       [8, 14, 12, 10, 12, 6, 4, 3, 2, 2, 3, 6])[0]
    c960 = state.opts.get("uci_chess960") == "true"
    if kind == "960" and not c960:
        kind = "walk"
    if kind == "start":
        return Pos("startpos", c960=c960, note=kind)
    if kind in ("walk", "long"):
        plies = rng.randint(1, 40) if kind == "walk" else rng.randint(120, 400)
        p = Pos("startpos", c960=c960, note=kind)
        p.moves = random_walk(rng, ref, p, plies)
        return p
    if kind == "fenwalk":
        p = Pos("startpos", c960=c960)
        played = random_walk(rng, ref, p, rng.randint(2, 80))
        fen = ref.describe(p, played, c960)[0]
        q = Pos("fen " + fen, c960=c960, note=kind)
        if rng.random() < 0.4:
            q.moves = random_walk(rng, ref, q, rng.randint(1, 8))
        return q
    if kind == "960":
        n = rng.randrange(960)
        style = rng.choice(["shredder", "kq", "xfen"])
        p = Pos("fen " + chess960.start_fen(n, style), c960=True, note="960 %d %s" % (n, style))
        r = rng.random()
        if r < 0.5:
            played = random_walk(rng, ref, p, rng.randint(1, 30))
            if rng.random() < 0.5:
                p.moves = played
            else:
                p = Pos("fen " + ref.describe(p, played, True)[0], c960=True, note=p.note + " fen")
        return p
    if kind == "ending":
        return Pos("fen " + random_ending(rng, rng.choice([3, 3, 4, 4, 4, 5])), c960=c960,
                   note=kind)
    if kind == "ep":
        p = Pos("startpos", c960=c960)
        for _ in range(10):
            played = random_walk(rng, ref, p, rng.randint(4, 40), stop_at_double_push=True)
            if played and pos_is_double_push(ref.describe(p, played[:-1], c960)[0], played[-1]):
                break
        fen = ref.describe(p, played, c960)[0].split()
        last = played[-1] if played else "e2e4"
        if pos_is_double_push(ref.describe(p, played[:-1], c960)[0], last) and fen[3] == "-":
            fen[3] = last[0] + ("3" if last[1] == "2" else "6")  # an ep square nobody can use
        q = Pos("fen " + " ".join(fen), c960=c960, note="ep")
        return q if rng.random() < 0.7 else Pos("startpos", played, c960=c960, note="ep moves")
    if kind == "badmove":
        p = Pos("startpos", c960=c960)
        p.moves = random_walk(rng, ref, p, rng.randint(0, 20))
        bad = rng.choice(["e2e5", "a1a1", "zz", "e7e8q", "h1h8", "0000", "e1g1"])
        legal = ref.describe(p, (), c960)[2]
        if bad in legal:
            return p
        sent = Pos(p.base, p.moves + [bad] + ["e2e4", "d7d5"], c960=c960, note="badmove")
        sent.effective = p  # the list stops at the bad move
        return sent
    if kind == "lopsided":
        p = Pos("fen " + lopsided_fen(rng), c960=c960, note=kind)
        p.lopsided = True
        return p
    if kind == "garbage":
        return Pos("fen " + rng.choice(GARBAGE_FENS), sound=False, c960=c960, note="garbage")
    if kind == "oppcheck":
        p = Pos("fen " + opponent_in_check_fen(rng), sound=False, c960=c960, note="oppcheck")
        p.refused = True
        return p
    if kind == "moves_only":
        cur = state.pos
        if cur is None or not cur.sound:
            return Pos("startpos", c960=c960, note="start")
        extra = random_walk(rng, ref, cur, rng.randint(1, 4))
        p = Pos(cur.base, cur.moves + extra, c960=cur.c960, note="moves_only")
        p.sent_text = "position moves " + " ".join(extra) if extra else "position moves"
        return p
    raise AssertionError(kind)


# -------------------------------------------------------------- checking

def parse_info(words):
    """The fields of an info line, or an error text."""
    f, i = {}, 1
    while i < len(words):
        w = words[i]
        if w in INT_FIELDS:
            if i + 1 >= len(words) or not re.match(r"^-?\d+$", words[i + 1]):
                return None, "field %s without a number" % w
            f[w] = int(words[i + 1])
            i += 2
        elif w == "score":
            if i + 2 >= len(words) or words[i + 1] not in ("cp", "mate") or \
                    not re.match(r"^-?\d+$", words[i + 2]):
                return None, "bad score"
            f["score"] = (words[i + 1], int(words[i + 2]))
            i += 3
            if i < len(words) and words[i] in ("lowerbound", "upperbound"):
                f["bound"] = words[i]
                i += 1
        elif w == "wdl":
            if i + 3 >= len(words) or not all(x.isdigit() for x in words[i + 1:i + 4]):
                return None, "bad wdl"
            f["wdl"] = tuple(int(x) for x in words[i + 1:i + 4])
            i += 4
        elif w == "currmove":
            if i + 1 >= len(words) or not MOVE.match(words[i + 1]):
                return None, "bad currmove"
            f["currmove"] = words[i + 1]
            i += 2
        elif w in ("pv", "refutation", "currline"):
            rest = words[i + 1:]
            if w == "currline" and rest and rest[0].isdigit():
                rest = rest[1:]
            if not all(MOVE.match(m) for m in rest):
                return None, "bad move in %s" % w
            f[w] = rest
            break
        elif w == "string":
            f["string"] = " ".join(words[i + 1:])
            break
        else:
            return None, "unknown field %r" % w
    return f, None


def grammar_error(line):
    if line == "":
        return None  # allowed inside perft output only; checked there
    words = line.split()
    if not words:
        return "blank-looking line"
    head = words[0]
    if head == "info":
        return parse_info(words)[1]
    if head == "bestmove":
        if len(words) == 2 and (MOVE.match(words[1]) or words[1] == "0000"):
            return None
        if len(words) == 4 and MOVE.match(words[1]) and words[2] == "ponder" and \
                MOVE.match(words[3]):
            return None
        return "bad bestmove line"
    if head in ("readyok", "uciok") and len(words) == 1:
        return None
    if head == "id" and len(words) >= 3 and words[1] in ("name", "author"):
        return None
    if head == "option":
        return None if re.match(r"^option name .+ type (spin|check|combo|button|string)\b",
                                line) else "bad option line"
    if PERFT_LINE.match(line) or re.match(r"^Nodes searched: \d+$", line):
        return None
    return "not a UCI message"


class State:
    def __init__(self):
        self.opts = {}
        self.pos = None
        self.tb = False


class GoRecord:
    def __init__(self, line, pos, state, params):
        self.line, self.pos, self.params = line, pos, params
        self.multipv = int(state.opts.get("multipv", "1"))
        self.c960 = pos.c960 if pos else False
        self.tb = state.tb
        self.limit = state.opts.get("uci_limitstrength") == "true"
        self.infos = []
        self.best = None
        self.sent = None
        self.done = None
        self.stop_sent = None
        self.hit_sent = None
        self.max_time = None  # seconds the go may take without stop, or None
        self.perft = params.get("perft")
        self.perft_lines = []
        # a plain "go depth N" (N <= 12) in a position of a queen or more against a bare king
        self.lopsided = lopsided_depth_search(params, pos)


def lopsided_depth_search(params, pos):
    return getattr(pos, "lopsided", False) and set(params) == {"depth"} and params["depth"] <= 12


def score_order(score):
    """A reported score as a number that orders them: a nearer mate ranks higher."""
    kind, value = score
    if kind == "cp":
        return value
    return 10 ** 6 - value if value > 0 else -10 ** 6 - value


def go_budget(params, state, pos, pondered=False):
    """An upper bound in seconds on how long a go may search, or None (needs stop)."""
    if params.get("infinite") or params.get("ponder"):
        return None
    bounds = []
    overhead = 0
    if "movetime" in params:
        bounds.append(max(params["movetime"], 0) / 1000.0)
    white = pos_side_white(pos)
    side = params.get("wtime" if white else "btime")
    if side is not None:
        t = max(side, 0)
        inc = max(params.get("winc" if white else "binc", 0), 0)
        mtg = params.get("movestogo", 0)
        share = 0.8 * t / mtg if mtg > 0 else t / 18.0
        share = max(share, min(share + 0.75 * inc, t / 2.0))
        if pondered:
            share += t / 100.0  # a ponder search's share, kept after ponderhit
        bounds.append(share / 1000.0)
    limited = bool(bounds)
    if lopsided_depth_search(params, pos):
        bounds.append(LOPSIDED_DEPTH_SECONDS)
    elif "depth" in params and params["depth"] <= 12:
        bounds.append(60.0)
    if "nodes" in params and params["nodes"] <= 3000000:
        bounds.append(60.0)
    if "mate" in params and params["mate"] <= 4:
        bounds.append(90.0)
    if state.opts.get("uci_limitstrength") == "true":
        bounds.append(60.0)
    del overhead, limited
    return min(bounds) if bounds else None


def pos_side_white(pos):
    if pos is None or pos.base == "startpos":
        n = len(pos.moves) if pos else 0
        return n % 2 == 0
    fields = pos.base.split()
    white = len(fields) < 3 or fields[2] != "b"
    return white == (len(pos.moves) % 2 == 0)


class Round:
    def __init__(self, seed, engine_path, ref):
        self.seed = seed
        self.rng = random.Random(seed)
        self.ref = ref
        self.transcript = []
        self.faults = []
        self.notes = []
        self.counts = {"commands": 0, "go": 0, "perft": 0, "isready": 0, "setoption": 0,
                       "lines": 0, "pv_checked": 0}
        self.engine = Engine(engine_path, self.transcript)
        self.state = State()
        self.options = {}
        self.pending = []  # GoRecords waiting for their bestmove, in order
        self.ready_waits = []  # send times of isready waiting for readyok
        self.current = None
        self.uci = False
        self.dead = False
        self.quitting = False

    # -- output

    def fault(self, text):
        self.faults.append(text)

    def handle(self, stamp, line):
        self.counts["lines"] += 1
        if self.uci and not (self.current and self.current.perft is not None and line == ""):
            err = grammar_error(line)
            if err:
                self.fault("not UCI (%s): %r" % (err, line))
        words = line.split()
        if not words:
            if self.pending and self.pending[0].perft is not None:
                self.pending[0].perft_lines.append(line)
            return
        if words[0] == "readyok":
            if not self.ready_waits:
                self.fault("readyok without isready")
            else:
                sent = self.ready_waits.pop(0)
                if stamp - sent > 2.0:
                    self.fault("readyok %.2f s after isready" % (stamp - sent))
            return
        if words[0] == "uciok":
            self.uciok = stamp
            return
        if words[0] == "option":
            m = re.match(r"^option name (.+?) type (\w+)(.*)$", line)
            if m:
                self.options[m.group(1)] = (m.group(2), m.group(3))
            return
        if words[0] == "info" and len(words) > 1 and words[1] == "string":
            if self.pending and self.pending[0].perft is not None and \
                    line.startswith("info string " + UNUSABLE):
                g = self.pending.pop(0)
                g.done = stamp  # go perft on an unusable board: the reason, and no more
                if g.pos is not None and g.pos.sound:
                    self.fault("go perft refused a sound position: %r in %s" % (line, g.pos.command()))
            return
        if not self.pending:
            if self.quitting:
                return
            if words[0] in ("bestmove", "info") or PERFT_LINE.match(line):
                self.fault("%s without a running go: %r" % (words[0], line))
            return
        g = self.pending[0]
        if g.perft is not None:
            if words[0] == "bestmove":
                g.done = stamp
                self.pending.pop(0)
                self.fault("go perft answered %r (an unusable board gives its reason, no bestmove)"
                           % line)
                return
            if PERFT_LINE.match(line) or line.startswith("Nodes searched:"):
                g.perft_lines.append(line)
                if line.startswith("Nodes searched:"):
                    g.done = stamp
                    self.pending.pop(0)
                    self.finish(g)
                return
            self.fault("line during go perft: %r" % line)
            return
        if words[0] == "info":
            g.infos.append((stamp, line))
        elif words[0] == "bestmove":
            g.best = words[1:]
            g.done = stamp
            self.pending.pop(0)
            self.finish(g)
        elif PERFT_LINE.match(line) or line.startswith("Nodes searched"):
            self.fault("perft line during a search: %r" % line)

    def pump(self, until, stop_when=None):
        """Reads output until the time `until` or until stop_when() holds."""
        while True:
            if stop_when and stop_when():
                return True
            left = until - time.monotonic()
            if left <= 0:
                return False
            got = self.engine.get(min(left, 0.05))
            if got is None:
                continue
            stamp, line = got
            if line is None:
                self.dead = True
                return False
            self.handle(stamp, line)

    def send(self, lines):
        self.counts["commands"] += len(lines)
        stamp = self.engine.write(lines)
        if stamp is None:
            self.dead = True
        return stamp

    # -- checks of a finished go

    def legal(self, pos, extra):
        return self.ref.describe(pos, extra, pos.c960)

    def finish(self, g):
        if g.perft is not None:
            self.check_perft(g)
            return
        if g.best is None:
            return
        if g.pos is not None and (getattr(g.pos, "refused", False) or not g.pos.sound):
            pass  # an unusable position is answered "bestmove 0000" at once
        elif g.stop_sent is None and g.hit_sent is None and g.params.get("infinite"):
            if g.done is not None and g.sent is not None:
                self.fault("bestmove before stop in go infinite: %r" % g.line)
        elif g.params.get("ponder") and g.stop_sent is None and g.hit_sent is None:
            self.fault("bestmove while pondering before ponderhit/stop: %r" % g.line)
        pos = g.pos
        if pos is None:
            return
        if getattr(pos, "refused", False):
            if g.best[0] != "0000":
                self.fault("go on a refused position answered %r (want bestmove 0000)" % g.best)
            return
        if not pos.sound:
            return
        fen, check, moves = self.legal(pos, ())
        self.check_wdl(g, self.settled_draw(g, fen, check, moves))
        best = g.best[0]
        if not moves:
            if best != "0000":
                self.fault("bestmove %s in a position without legal moves: %s" % (best, pos.command()))
            last = [l for _, l in g.infos if " score " in l]
            if last:
                want = "score mate 0" if check else "score cp 0"
                if want not in last[-1]:
                    self.fault("root without moves reported %r, want %r" % (last[-1], want))
            return
        if best not in moves:
            self.fault("illegal bestmove %s in %s (go line %r)" % (best, pos.command(), g.line))
            return
        if "searchmoves" in g.params:
            allowed = [m for m in g.params["searchmoves"]]
            if allowed and best not in allowed:
                self.fault("bestmove %s outside searchmoves %s: %s; %s" % (
                    best, allowed, pos.command(), g.line))
        if len(g.best) == 3:
            _, _, after = self.legal(pos, [best])
            if g.best[2] not in after:
                self.fault("illegal ponder move %s after %s in %s" % (g.best[2], best, pos.command()))
        self.check_infos(g, moves)
        if g.tb and "searchmoves" not in g.params:
            self.check_tb(g, fen, best)

    def settled_draw(self, g, fen, check, moves):
        """Whether the rules or the tables settle the root as a draw: a stalemate,
        material with which no side can mate, a table draw (a cursed win or
        blessed loss included). None when the client cannot tell."""
        if not moves:
            return not check
        board = chessboard.parse_placement(fen.split()[0])
        if chessboard.insufficient_material(board):
            return True
        if not g.tb or sum(c != "." for c in board) > 4 or fen.split()[2] != "-":
            return False
        if "searchmoves" in g.params:
            return None  # a list of only losing moves is searched as given
        result = fathom_wdl(fen)
        return None if result is None else result in ("Draw", "CursedWin", "BlessedLoss")

    def check_wdl(self, g, settled):
        """A settled draw is "wdl 0 1000 0" on every line; nothing else ever is."""
        if settled is None:
            return
        counted = False
        for _, line in g.infos:
            f, err = parse_info(line.split())
            if err or f is None or "wdl" not in f:
                continue
            if settled and not counted:
                counted = True
                self.counts["wdl_draws"] = self.counts.get("wdl_draws", 0) + 1
            if (f["wdl"] == (0, 1000, 0)) != settled:
                self.fault("%s: %r in %s (go %r)" % (
                    "a settled draw without wdl 0 1000 0" if settled else
                    "wdl 0 1000 0 in a live position", line, g.pos.command(), g.line))
                return

    def check_infos(self, g, root_moves):
        # multipv lines come in blocks 1, 2, ..., k (a line of the block that
        # was not searched again may carry the depth before); the lines of one
        # depth in a block are best first, but for a score with a bound
        by_depth, order, last, seq = {}, [], 0, []
        block, misordered = [], False
        for _, line in g.infos:
            f, err = parse_info(line.split())
            if err or f is None:
                continue
            if "pv" in f and f["pv"]:
                f["line"] = line
                self.check_pv(g, f)
            if "multipv" in f and "pv" in f:
                n = f["multipv"]
                if n == 1:
                    block = []
                if "score" in f and "bound" not in f:
                    key = score_order(f["score"])
                    worse = [l for d, k, l in block if d == f.get("depth") and k < key]
                    if worse and not misordered:
                        misordered = True
                        self.fault("multipv lines out of order: %r after %r (go %r, MultiPV %d) in %s"
                                   % (line, worse[0], g.line, g.multipv, g.pos.command()))
                    block.append((f.get("depth"), key, line))
                seq.append(n)
                if n != 1 and n > last + 1:
                    self.fault("multipv %d after multipv %d (sequence %s) (go %r, MultiPV %d) in %s"
                               % (n, last, seq[-8:], g.line, g.multipv, g.pos.command()))
                last = n if n != 1 else 1
                if "depth" in f and "bound" not in f:
                    d = f["depth"]
                    if d not in by_depth:
                        by_depth[d] = set()
                        order.append(d)
                    by_depth[d].add(n)
        if not order or g.limit or g.tb or g.multipv <= 1:
            return
        n = len(root_moves)
        if "searchmoves" in g.params and g.params["searchmoves"]:
            n = len(set(g.params["searchmoves"]))
        want = min(g.multipv, n)
        # every completed iteration but the last shows want lines
        for d in order[:-2]:
            if max(by_depth[d]) < want and d + 1 in by_depth and max(by_depth[d + 1]) >= want:
                self.fault("depth %d printed lines %s, want 1..%d (go %r) in %s" % (
                    d, sorted(by_depth[d]), want, g.line, g.pos.command()))

    def check_pv(self, g, f):
        pv = f["pv"]
        self.counts["pv_checked"] += 1
        pos = g.pos
        for i, m in enumerate(pv):
            _, _, moves = self.legal(pos, pv[:i])
            if m not in moves:
                self.fault("illegal pv move %s at ply %d: pv %s in %s (go %r)" % (
                    m, i, " ".join(pv), pos.command(), g.line))
                return
        score = f.get("score")
        if score and score[0] == "mate" and "bound" not in f:
            _, check, moves = self.legal(pos, pv)
            if not moves and check:
                n = score[1]
                want = (len(pv) + 1) // 2 if len(pv) % 2 == 1 else -(len(pv) // 2)
                if n != want:
                    self.fault("score mate %d but pv of %d plies ends in mate (mate %d): %r in %s" % (
                        n, len(pv), want, f["line"], pos.command()))
        if score and score[0] == "cp" and "bound" not in f and abs(score[1]) < 30000:
            _, check, moves = self.legal(pos, pv)
            if not moves and check:
                self.notes.append("cp score %d with a pv ending in mate: %s in %s" % (
                    score[1], " ".join(pv), pos.command()))

    def check_tb(self, g, fen, best):
        board = chessboard.parse_placement(fen.split()[0])
        if sum(c != "." for c in board) > 4 or fen.split()[2] != "-":
            return
        before = fathom_wdl(fen)
        if before is None:
            return
        self.counts["tb_checked"] = self.counts.get("tb_checked", 0) + 1
        after_fen, check, moves = self.legal(g.pos, [best])
        after = ("Loss" if check else "Draw") if not moves else fathom_wdl(after_fen)
        if after is None:
            return
        if RANK[after] > RANK[KEPT_AFTER[before]]:
            self.fault("tablebase result lost: %s is %s, after %s it is %s for the opponent (go %r)"
                       % (fen, before, best, after, g.line))

    def check_perft(self, g):
        pos = g.pos
        if pos is None or not pos.sound or g.perft < 1 or g.perft > 4:
            return
        self.counts["perft"] += 1
        counts, total = self.ref.perft(pos, g.perft, pos.c960)
        mine, mine_total = {}, None
        for line in g.perft_lines:
            m = PERFT_LINE.match(line)
            if m:
                mine[m.group(1)] = int(m.group(2))
            elif line.startswith("Nodes searched:"):
                mine_total = int(line.split(":")[1])
        if mine != counts or mine_total != total:
            diff = sorted(set(mine.items()) ^ set(counts.items()))[:6]
            self.fault("perft %d differs in %s: total %s vs stockfish %s, %s" % (
                g.perft, pos.command(), mine_total, total, diff))

    # -- commands

    def option_command(self):
        rng = self.rng
        if not self.options or rng.random() < 0.04:
            return rng.choice(["setoption", "setoption name", "setoption name Nonsense value 3",
                               "setoption value 5", "setoption name  Hash  value  8",
                               "setoption name hash value 2", "setoption name MULTIPV value 2"])
        name = rng.choice(sorted(self.options))
        kind, rest = self.options[name]
        shown = name if rng.random() < 0.9 else rng.choice([name.lower(), name.upper()])
        r = rng.random()
        if kind == "spin":
            lo = int(re.search(r"min (-?\d+)", rest).group(1))
            hi = int(re.search(r"max (-?\d+)", rest).group(1))
            if name == "Threads":
                good = rng.randint(1, 4)
            elif name == "Hash":
                good = rng.choice([1, 2, 4, 8, 16, 32, 64, 128])
            elif name == "MultiPV":
                good = rng.choice([1, 1, 2, 3, 4, 5])
            elif name == "Move Overhead":
                good = rng.choice([0, 0, 10, 50, 200, 1000])
            else:
                good = rng.randint(lo, hi)
            if r < 0.7:
                value = str(good)
            elif r < 0.85:
                value = str(rng.choice([lo - 1, hi + 1, -(1 << 31), 1 << 40, 10 ** 25]))
                if name == "Hash" and rng.random() < 0.5:
                    value = "65536"  # in range, more than the machine gives
            else:
                value = rng.choice(["abc", "", "1.5", "0x10", "+3", "3 4", "--1", "99999999999999999999999"])
        elif kind == "check":
            value = rng.choice(["true", "false"]) if r < 0.8 else rng.choice(["yes", "1", "", "TRUE"])
        elif kind == "button":
            return "setoption name " + shown if r < 0.8 else "setoption name %s value x" % shown
        elif kind == "combo":
            vars_ = re.findall(r"var (\S+)", rest)
            value = rng.choice(vars_) if vars_ and r < 0.8 else "nosuch"
        else:
            if name == "SyzygyPath":
                value = rng.choice([TABLES, TABLES, TABLES, "<empty>", "", "/nonexistent/dir",
                                    "/tmp", TABLES + ":/nonexistent", ":" + TABLES + ":",
                                    "/dev/null", "x" * 300])
            elif name == "Debug Log File":
                value = rng.choice(["/tmp/rc-debuglog/%d.log" % self.seed, "<empty>", "",
                                    "/nonexistent/dir/log.txt", "/tmp/rc-debuglog"])
            else:
                value = rng.choice(["", "abc", "x" * 200, "<empty>"])
        if value == "" and rng.random() < 0.5:
            return "setoption name %s" % shown
        return "setoption name %s value %s" % (shown, value)

    def send_option(self):
        """Sends a random setoption line and follows it; returns the line."""
        opt = self.option_command()
        self.send([opt])
        self.counts["setoption"] += 1
        self.apply_option(opt)
        if "chess960" in opt.lower():
            self.state.pos = None  # set a new position before the next go
        return opt

    def apply_option(self, line):
        """Updates the model as the engine will (a good value only)."""
        m = re.match(r"^setoption name (.+?)(?: value (.*))?$", line)
        if not m:
            return
        name = m.group(1).strip().lower()
        value = (m.group(2) or "").strip()
        known = {n.lower(): n for n in self.options}
        if name not in known:
            return
        kind, rest = self.options[known[name]]
        if kind == "spin":
            if not re.match(r"^-?\d+$", value):
                return
            lo = int(re.search(r"min (-?\d+)", rest).group(1))
            hi = int(re.search(r"max (-?\d+)", rest).group(1))
            if lo <= int(value) <= hi:
                if name == "hash" and int(value) > 4096:
                    return
                self.state.opts[name] = value
        elif kind == "check":
            if value.lower() in ("true", "false"):
                self.state.opts[name] = value.lower()
        elif kind == "string":
            self.state.opts[name] = value
            if name == "syzygypath":
                self.state.tb = value == TABLES or value.strip(":") == TABLES or \
                    value == TABLES + ":/nonexistent"

    def go_command(self, pos):
        """A go line, its parameters and how it is to end ("self", "stop", "ponderhit")."""
        rng = self.rng
        params = {}
        words = ["go"]
        form = rng.choices(["depth", "nodes", "movetime", "clock", "mate", "infinite",
                            "ponder", "plain", "perft", "mixed"],
                           [14, 10, 12, 16, 5, 8, 8, 3, 8, 6])[0]
        if getattr(pos, "lopsided", False) and rng.random() < 0.6:
            params["depth"] = rng.randint(1, 12)
            return "go depth %d" % params["depth"], params, "self"
        if form == "perft":
            n = rng.choice([1, 1, 2, 2, 3, 3, 4, 0])
            params["perft"] = n
            return "go perft %d" % n, params, "self"
        if form in ("depth", "mixed"):
            d = rng.choices([1, 2, 3, 4, 5, 6, 7, 8, 10, 0, -1, 255, 100000],
                            [3, 3, 4, 4, 4, 4, 3, 2, 1, 1, 1, 1, 1])[0]
            params["depth"] = d
            words += ["depth", str(d)]
        if form in ("nodes", "mixed") or (form == "depth" and rng.random() < 0.1):
            n = rng.choice([0, 1, 100, 1000, 10000, 50000, 200000, 1000000, -5])
            params["nodes"] = n
            words += ["nodes", str(n)]
        if form in ("movetime", "mixed") and (form == "movetime" or rng.random() < 0.5):
            t = rng.choice([0, 1, 5, 20, 100, 300, 700, 1500, -10, 10 ** 12])
            params["movetime"] = t
            words += ["movetime", str(t)]
        if form in ("clock", "ponder", "mixed") and (form != "mixed" or rng.random() < 0.5):
            pick = [0, 1, 10, 50, 300, 1000, 3000, 10000, 60000, -100, 2 ** 31 - 1, 10 ** 13]
            for key in ("wtime", "btime"):
                if rng.random() < 0.92:
                    params[key] = rng.choice(pick)
                    words += [key, str(params[key])]
            for key in ("winc", "binc"):
                if rng.random() < 0.5:
                    params[key] = rng.choice([0, 1, 10, 100, 1000, -50, 2 ** 31])
                    words += [key, str(params[key])]
            if rng.random() < 0.4:
                params["movestogo"] = rng.choice([0, 1, 2, 5, 40, -1, 10 ** 6])
                words += ["movestogo", str(params["movestogo"])]
        if form == "mate":
            n = rng.choice([1, 2, 3, 4, 0, -1, 50])
            params["mate"] = n
            words += ["mate", str(n)]
        if form == "infinite" or (form == "mixed" and rng.random() < 0.2):
            params["infinite"] = True
            words.append("infinite")
        if form == "ponder":
            params["ponder"] = True
            words.insert(1, "ponder")
        if pos is not None and pos.sound and rng.random() < 0.15:
            moves = self.legal(pos, ())[2]
            sm = rng.sample(moves, min(len(moves), rng.randint(1, 4))) if moves else []
            if rng.random() < 0.3:
                sm = sm + ["e9e9"] if rng.random() < 0.5 else ["a1a1"] + sm
            # the list ends at the first word that is no legal move
            kept = []
            for m in sm:
                if m not in moves:
                    break
                kept.append(m)
            if kept:
                params["searchmoves"] = kept
            words += ["searchmoves"] + sm
        if rng.random() < 0.05:
            words.insert(1, rng.choice(["junk", "42"]))  # a word that is no parameter
        line = " ".join(words)
        budget = go_budget(params, self.state, pos)
        if form == "ponder":
            end = "ponderhit" if rng.random() < 0.6 else "stop"
        elif budget is None or budget > 8 or rng.random() < 0.1:
            end = "stop"
        else:
            end = "self"
        return line, params, end

    def new_go(self, line, params):
        g = GoRecord(line, self.state.pos, self.state, params)
        self.pending.append(g)
        self.counts["go"] += 1
        return g

    def run_search(self):
        """One go with what may happen during it."""
        rng = self.rng
        line, params, end = self.go_command(self.state.pos)
        g = self.new_go(line, params)
        g.sent = self.send([line])
        budget = go_budget(params, self.state, self.state.pos)
        g.max_time = budget
        t0 = g.sent
        during = []
        if end != "self":
            t_end = t0 + rng.choice([0.0, 0.01, 0.05, 0.2, 0.5, 1.0, 2.0])
        else:
            t_end = None
        # things a GUI sends while the engine thinks
        for _ in range(rng.choice([0, 0, 1, 1, 2, 3])):
            kind = rng.choice(["isready", "isready", "setoption", "position", "junk", "ponderhit"])
            during.append((t0 + rng.uniform(0, 1.0), kind))
        during.sort()
        deferred_go = []
        events = list(during)
        if t_end is not None:
            events.append((t_end, "END"))
        events.sort(key=lambda e: e[0])
        while events:
            when, kind = events.pop(0)
            self.pump(when)
            if self.dead:
                return
            if kind == "isready":
                self.ready_waits.append(self.send(["isready"]))
                self.counts["isready"] += 1
            elif kind == "setoption":
                self.send_option()
            elif kind == "position":
                # a position and a go sent during the search: run after its bestmove
                self.set_position()
                if self.state.pos is not None and rng.random() < 0.5:
                    l2, p2, _ = self.go_command(self.state.pos)
                    b2 = go_budget(p2, self.state, self.state.pos)
                    if p2.get("perft") is None and b2 is not None and b2 < 8:
                        g2 = self.new_go(l2, p2)
                        g2.sent = self.send([l2])
                        deferred_go.append(g2)
            elif kind == "junk":
                self.send([rng.choice(["debug on", "ucinewgame", "hello", "board", "xyzzy"])])
            elif kind == "ponderhit":
                if not params.get("ponder"):
                    self.send(["ponderhit"])  # a stray one: nothing to hit
            elif kind == "END" and g.done is None:
                if end == "ponderhit":
                    g.hit_sent = self.send(["ponderhit"])
                    rest = dict((k, v) for k, v in params.items() if k != "ponder")
                    b = go_budget(rest, self.state, g.pos, pondered=True)
                    if b is None or b > 8:
                        end = "stop"
                        events.append((time.monotonic() + rng.uniform(0.1, 1.0), "END"))
                        events.sort(key=lambda e: e[0])
                    else:
                        g.max_time = b
                        t0 = g.hit_sent
                else:
                    g.stop_sent = self.send(["stop"])
        # wait for the bestmove of this go and of any deferred ones
        if g.stop_sent is not None:
            limit = g.stop_sent + 10.0
        elif g.max_time is not None:
            limit = t0 + g.max_time + 2.0
        else:
            limit = time.monotonic() + 10.0
        self.pump(limit, lambda: g.done is not None)
        if g.done is None and not self.dead:
            if g.stop_sent is not None:
                self.fault("no bestmove within 10 s of stop: %r" % line)
            elif g.lopsided:
                self.fault("%r unanswered within %.0f s in a queen or more against a bare king: %s"
                           % (line, LOPSIDED_DEPTH_SECONDS, g.pos.command()))
            else:
                self.fault("no bestmove within %.1f s (limit %.2f s + 2 s): %r" % (
                    limit - t0, g.max_time or 0, line))
            g.stop_sent = self.send(["stop"])
            self.pump(time.monotonic() + 10.0, lambda: g.done is not None)
            if g.done is None:
                self.fault("no bestmove even after stop: %r" % line)
                self.dead = True
                return
        elif g.done is not None and g.stop_sent is not None:
            lag = g.done - g.stop_sent
            if lag > 1.0:
                self.notes.append("bestmove %.2f s after stop: %r" % (lag, line))
        for g2 in deferred_go:
            b = go_budget(g2.params, self.state, g2.pos) or 8
            self.pump(time.monotonic() + b + 4.0, lambda: g2.done is not None)
            if g2.done is None and not self.dead:
                self.fault("no bestmove for a go sent during a search: %r" % g2.line)
                self.send(["stop"])
                self.pump(time.monotonic() + 10.0, lambda: g2.done is not None)
        self.pump(time.monotonic() + 2.0, lambda: not self.ready_waits)

    def set_position(self, quiet=False):
        p = make_position(self.rng, self.ref, self.state)
        text = getattr(p, "sent_text", None) or p.command()
        self.send([text])
        self.state.pos = getattr(p, "effective", p)
        return text

    def pipelined(self):
        """Several lines written at once: stop/position/go in a row, isready among them."""
        rng = self.rng
        lines = []
        gos = []
        for _ in range(rng.randint(2, 5)):
            k = rng.choice(["position", "go", "go", "isready", "stop", "ucinewgame", "setoption"])
            if k == "position":
                p = make_position(rng, self.ref, self.state)
                lines.append(getattr(p, "sent_text", None) or p.command())
                self.state.pos = getattr(p, "effective", p)
            elif k == "go":
                if self.state.pos is None:
                    continue
                l, params, end = self.go_command(self.state.pos)
                b = go_budget(params, self.state, self.state.pos)
                if params.get("perft") is None and (b is None or b > 5):
                    continue
                lines.append(l)
                gos.append(self.new_go(l, params))
            elif k == "isready":
                lines.append("isready")
            elif k == "stop":
                lines.append("stop")
            elif k == "ucinewgame":
                lines.append("ucinewgame")
            else:
                opt = self.option_command()
                if "chess960" in opt.lower() or "syzygy" in opt.lower():
                    continue
                lines.append(opt)
                self.apply_option(opt)
        if not lines:
            return
        stamp = self.send(lines)
        for g in gos:
            g.sent = stamp
        self.ready_waits += [stamp] * lines.count("isready")
        self.counts["isready"] += lines.count("isready")
        total = sum((go_budget(g.params, self.state, g.pos) or 0) + 2.0 for g in gos) + 5.0
        self.pump(time.monotonic() + total, lambda: not self.pending)
        if self.pending and not self.dead:
            self.fault("pipelined gos unanswered within %.1f s: %s" % (total, lines))
            self.send(["stop"])
            self.pump(time.monotonic() + 10, lambda: not self.pending)
        self.pump(time.monotonic() + 2.0, lambda: not self.ready_waits)

    def run(self):
        rng = self.rng
        if rng.random() < 0.1:
            first = rng.choice(["isready", "position startpos", "board"])
            self.send([first])
            if first == "isready":
                self.ready_waits.append(time.monotonic())
        self.send(["uci"])
        self.uciok = None
        self.pump(time.monotonic() + 5.0, lambda: self.uciok is not None)
        if self.uciok is None:
            self.fault("no uciok within 5 s")
            return self.end()
        self.uci = True
        # ignore the banner / answers before uci: grammar applies from here on
        if "UCI_ShowWDL" in self.options and rng.random() < 0.3:
            wdl = "setoption name UCI_ShowWDL value true"  # as an analysis GUI starts
            self.send([wdl])
            self.apply_option(wdl)
        for _ in range(rng.randint(8, 30)):
            if self.dead:
                break
            action = rng.choices(["isready", "newgame", "setoption", "position", "search",
                                  "pipelined", "stray"], [6, 3, 12, 10, 30, 6, 2])[0]
            if action == "isready":
                self.ready_waits.append(self.send(["isready"]))
                self.counts["isready"] += 1
                self.pump(time.monotonic() + 2.5, lambda: not self.ready_waits)
                if self.ready_waits:
                    self.fault("no readyok within 2.5 s of isready (idle)")
                    self.ready_waits.clear()
            elif action == "newgame":
                self.send(["ucinewgame"])
            elif action == "setoption":
                opt = self.send_option()
                wait = 30.0 if "hash" in opt.lower() else 3.0
                self.ready_waits.append(self.send(["isready"]))
                self.pump(time.monotonic() + wait, lambda: not self.ready_waits)
                if self.ready_waits:
                    self.fault("no readyok after %r" % opt)
                    self.ready_waits.clear()
            elif action == "position":
                self.set_position()
            elif action == "search":
                if self.state.pos is None:
                    self.set_position()
                self.run_search()
            elif action == "pipelined":
                self.pipelined()
            else:
                stray = rng.choice(["stop", "ponderhit", "debug off", "position",
                                    "setoption name Threads value"])
                self.send([stray])
                if stray == "position":
                    self.state.pos = None
        return self.end()

    def end(self):
        rng = self.rng
        how = rng.choice(["quit", "quit", "eof", "quit_search"])
        if not self.dead:
            if how == "quit_search" and self.state.pos is not None:
                self.quitting = True
                self.send(["go infinite"])
                self.pump(time.monotonic() + rng.uniform(0.05, 0.5))
                self.send(["quit"])
                self.pending = []
            elif how == "eof":
                pass
            else:
                self.send(["quit"])
        self.engine.close_input()
        try:
            self.engine.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.fault("engine still running 15 s after quit/end of input (%s)" % how)
            self.engine.kill()
        self.pump(time.monotonic() + 0.5)
        status = self.engine.process.returncode
        if status != 0:
            self.fault("exit status %s (%s)" % (status, how))
        if how == "eof" and self.pending:
            self.fault("end of input left %d gos unanswered" % len(self.pending))
        time.sleep(0.05)
        if self.engine.stderr:
            self.fault("stderr: %s" % self.engine.stderr[:5])
        return self.faults


def run_round(seed, engine, ref, fault_dir, quiet=False):
    r = Round(seed, engine, ref)
    started = time.monotonic()
    try:
        faults = r.run()
    except Exception as e:  # a client error is reported as such, not as an engine fault
        import traceback
        faults = r.faults + ["CLIENT ERROR: %s" % traceback.format_exc()]
        r.engine.kill()
    took = time.monotonic() - started
    line = "seed %d: %d commands, %d go, %d perft, %.1f s: %s" % (
        seed, r.counts["commands"], r.counts["go"], r.counts["perft"], took,
        "%d FAULTS" % len(faults) if faults else "ok")
    if not quiet:
        print(line, flush=True)
    if faults:
        for f in faults:
            print("  FAULT seed %d: %s" % (seed, f[:600]), flush=True)
        os.makedirs(fault_dir, exist_ok=True)
        with open(os.path.join(fault_dir, "seed-%d.txt" % seed), "w") as out:
            out.write("\n".join("FAULT: " + f for f in faults) + "\n\nNOTES:\n")
            out.write("\n".join(r.notes) + "\n\nSENT:\n")
            out.write("".join("%8.3f %s\n" % (t, l) for t, l in r.transcript))
    for n in r.notes[:3]:
        print("  note seed %d: %s" % (seed, n[:300]), flush=True)
    return seed, r.counts, faults, r.notes


def worker(args, seeds, results):
    ref = Reference()
    try:
        deadline = time.monotonic() + args.minutes * 60 if args.minutes else None
        for seed in seeds:
            if deadline and time.monotonic() > deadline:
                break
            results.put(run_round(seed, args.engine, ref, args.faults))
    finally:
        ref.close()
        results.put(None)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--engine", default=os.path.join(ROOT, "build", "tarvex"))
    ap.add_argument("--rounds", type=int, default=0)
    ap.add_argument("--minutes", type=float, default=0)
    ap.add_argument("--seed", type=int)
    ap.add_argument("--jobs", type=int, default=1, help="rounds run at once (at most 3)")
    ap.add_argument("--faults", default="/tmp/random-client-faults")
    args = ap.parse_args()
    args.engine = os.path.abspath(args.engine)
    if args.seed is not None:
        ref = Reference()
        try:
            _, _, faults, _ = run_round(args.seed, args.engine, ref, args.faults)
        finally:
            ref.close()
        sys.exit(1 if faults else 0)
    if not args.rounds and not args.minutes:
        args.rounds = 20
    base = random.randrange(1 << 30)
    print("seeds from %d" % base, flush=True)
    total = args.rounds or 10 ** 9
    jobs = max(1, min(args.jobs, 3))
    results = multiprocessing.Queue()
    procs = []
    for j in range(jobs):
        seeds = range(base + j, base + total, jobs)
        p = multiprocessing.Process(target=worker, args=(args, seeds, results))
        p.start()
        procs.append(p)
    done, rounds, sums, faulty = 0, 0, {}, []
    while done < jobs:
        item = results.get()
        if item is None:
            done += 1
            continue
        seed, counts, faults, _ = item
        rounds += 1
        for k, v in counts.items():
            sums[k] = sums.get(k, 0) + v
        if faults:
            faulty.append(seed)
    for p in procs:
        p.join()
    print("%d rounds; %s; rounds with faults: %s" % (
        rounds, ", ".join("%s %d" % kv for kv in sorted(sums.items())), faulty or "none"))
    sys.exit(1 if faulty else 0)


if __name__ == "__main__":
    main()
