#!/usr/bin/env python3
"""Talks to the engine the way a chess GUI and an analysis script do, and
checks every reply.

Each dialogue runs in a fresh engine process. Every line the engine prints
after "uci" must parse as a UCI engine message (id, option, uciok, readyok,
info, bestmove); info lines must be well-formed key/value pairs, and every
bestmove and every pv must be legal in the position searched. Dialogues:
  clock      go depth 6, then a clocked go that still takes its time
  multipv    MultiPV 3 analysis to depth 6 (and a position with two moves)
  ponder     go ponder then ponderhit, go ponder then stop, then a new go
  options    every announced option set with good and bad values
  piped      several position/go pairs written at once, stop behind queued lines
  movetime   go movetime with and without a Move Overhead
  input      a line whose feed comes late, and a 32 MiB line, during searches
  analysis   seldepth, nps, hashfull, wdl rising with the score, currmove, go perft

Usage: uci_client_test.py --engine PATH [--only NAME ...]
Prints one line per dialogue; the exit status is 1 when any dialogue failed.
"""

import argparse
import os
import re
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

from enginepipe import Ended, EnginePipe, TimedOut  # noqa: E402
from movegen import position_of  # noqa: E402

MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
NUMBER = re.compile(r"^-?\d+$")
HANDSHAKE_TIMEOUT = 10.0
REPLY_TIMEOUT = 5.0      # isready, setoption, a stopped search
DEPTH_TIMEOUT = 20.0     # a fixed-depth search (a few milliseconds)
MARGIN = 1.0             # seconds beyond what the engine is allowed
QUIET = 0.5              # a pause in which no stray line may come
RATE_QUIET = 5.0         # no "info nodes ... nps" report this early in a search
# No sane share of a clock without increment spends more than an eighth of
# it on one move (the engine still has the game to play).
LARGEST_SHARE = 1 / 8


# ------------------------------------------------------------------ grammar

class Fault(Exception):
    pass


INFO_NUMBERS = {"depth", "seldepth", "multipv", "time", "nodes", "nps", "hashfull",
                "tbhits", "cpuload", "currmovenumber"}
INFO_KEYS = INFO_NUMBERS | {"score", "wdl", "pv", "currmove", "string", "refutation", "currline"}
# The order analysis tools expect the fields of a progress line in.
PROGRESS_ORDER = ["depth", "seldepth", "multipv", "score", "wdl", "nodes", "nps", "hashfull",
                  "tbhits", "time", "pv"]


def number(words, i, what):
    if i >= len(words) or not NUMBER.match(words[i]):
        raise Fault("%s needs a number" % what)
    return int(words[i])


def parse_info(words):
    """The pairs of an info line as a dict; raises Fault when malformed."""
    info, i = {}, 1
    if len(words) < 2:
        raise Fault("info without any pair")
    while i < len(words):
        key = words[i]
        if key not in INFO_KEYS:
            raise Fault('unknown info key "%s"' % key)
        if key in info:
            raise Fault('info key "%s" twice' % key)
        i += 1
        if key == "string":
            info[key] = " ".join(words[i:])
            break
        if key in INFO_NUMBERS:
            info[key] = number(words, i, key)
            if info[key] < (1 if key == "multipv" else 0):
                raise Fault("%s %d out of range" % (key, info[key]))
            i += 1
        elif key == "score":
            if i >= len(words) or words[i] not in ("cp", "mate"):
                raise Fault("score needs cp or mate")
            kind, value = words[i], number(words, i + 1, "score " + words[i])
            i += 2
            bound = None
            if i < len(words) and words[i] in ("lowerbound", "upperbound"):
                bound = words[i]
                i += 1
            info[key] = (kind, value, bound)
        elif key == "wdl":
            info[key] = tuple(number(words, i + k, "wdl") for k in range(3))
            i += 3
            if sum(info[key]) != 1000 or min(info[key]) < 0:
                raise Fault("wdl %s does not split 1000 per mille" % (info[key],))
        elif key == "currmove":
            if i >= len(words) or not MOVE.match(words[i]):
                raise Fault("currmove needs a move")
            info[key] = words[i]
            i += 1
        else:  # pv, refutation, currline: moves up to the next key
            moves = []
            while i < len(words) and words[i] not in INFO_KEYS:
                if not MOVE.match(words[i]):
                    raise Fault('"%s" in %s is no move' % (words[i], key))
                moves.append(words[i])
                i += 1
            if not moves:
                raise Fault("%s without moves" % key)
            info[key] = moves
    return info


def parse_option(words):
    """(name, type, fields) of an option line; raises Fault when malformed."""
    if len(words) < 5 or words[1] != "name" or "type" not in words[3:]:
        raise Fault("option needs name ... type ...")
    at = words.index("type", 3)
    name, kind, rest = " ".join(words[2:at]), words[at + 1] if at + 1 < len(words) else "", \
        words[at + 2:]
    fields, key = {"var": []}, None
    for w in rest:
        if w in ("default", "min", "max", "var"):
            key = w
            if w == "var":
                fields["var"].append("")
            elif w in fields:
                raise Fault('option field "%s" twice' % w)
            else:
                fields[w] = ""
        elif key is None:
            raise Fault('option word "%s" outside a field' % w)
        elif key == "var":
            fields["var"][-1] = (fields["var"][-1] + " " + w).strip()
        else:
            fields[key] = (fields[key] + " " + w).strip()
    if kind == "spin":
        for f in ("default", "min", "max"):
            if not NUMBER.match(fields.get(f, "")):
                raise Fault("spin option %s needs a number for %s" % (name, f))
        low, default, high = (int(fields[f]) for f in ("min", "default", "max"))
        if not low <= default <= high:
            raise Fault("spin option %s: default %d outside %d..%d" % (name, default, low, high))
    elif kind == "check":
        if fields.get("default") not in ("true", "false"):
            raise Fault("check option %s needs default true or false" % name)
    elif kind == "combo":
        if not fields["var"] or fields.get("default") not in fields["var"]:
            raise Fault("combo option %s: default not among its vars" % name)
    elif kind == "button":
        if len(fields) > 1 or fields["var"]:
            raise Fault("button option %s has fields" % name)
    elif kind != "string":
        raise Fault('option %s of unknown type "%s"' % (name, kind))
    return name, kind, fields


def parse_line(line):
    """(kind, details) of one engine line; raises Fault when it is no UCI message."""
    words = line.split()
    if not words:
        raise Fault("empty line")
    head = words[0]
    if head in ("uciok", "readyok"):
        if len(words) != 1:
            raise Fault("words after " + head)
        return head, None
    if head == "id":
        if len(words) < 3 or words[1] not in ("name", "author"):
            raise Fault("id needs name or author and a text")
        return head, None
    if head == "option":
        return head, parse_option(words)
    if head == "info":
        return head, parse_info(words)
    if head == "bestmove":
        if len(words) not in (2, 4) or not (MOVE.match(words[1]) or words[1] == "0000") or \
                (len(words) == 4 and (words[2] != "ponder" or not MOVE.match(words[3]))):
            raise Fault("malformed bestmove")
        return head, (words[1], words[3] if len(words) == 4 else None)
    raise Fault("no UCI message")


# ------------------------------------------------------------------ session

class Search:
    def __init__(self, position, command, sent):
        self.position, self.command, self.sent = position, command, sent
        self.infos = []      # (arrival, info dict) of the lines with a pv
        self.best = self.ponder = None
        self.elapsed = None  # seconds from the write of "go" to "bestmove"

    def last_line(self, multipv=1):
        """The last exact (no bound) line of one multipv index."""
        for _, info in reversed(self.infos):
            if info.get("multipv", 1) == multipv and not info.get("score", (0, 0, None))[2]:
                return info
        return None


class Session:
    """One engine process; every line it prints after "uci" is checked."""

    def __init__(self, engine, dialogue):
        self.dialogue = dialogue
        self.pipe = EnginePipe(engine)
        self.sent, self.got = [], []
        self.searches = []   # running or queued searches, oldest first
        self.options = {}
        self.announced = False
        self.last_best = None

    def fail(self, message):
        raise Fault("%s\n  sent: %s\n  got:  %s" % (
            message, " | ".join(self.sent[-12:]) or "(nothing)",
            " | ".join(self.got[-12:]) or "(nothing)"))

    def send(self, *lines):
        self.sent, self.got = list(lines), []
        try:
            return self.pipe.send(*lines)
        except Ended:
            self.fail("the engine ended (exit status %s)" % self.pipe.exit_status())

    def read(self, timeout, waiting_for):
        """The next line as (arrival, kind, details), checked and bookkept."""
        try:
            stamp, line = self.pipe.read(timeout)
        except Ended:
            self.pipe.process.poll()
            self.fail("the engine ended (exit status %s) while waiting for %s"
                      % (self.pipe.exit_status(), waiting_for))
        except TimedOut:
            self.fail("no %s in time" % waiting_for)
        self.got.append(line)
        if not self.announced:  # start-up text printed before "uci" was read
            if line.startswith("id "):
                self.announced = True
            else:
                return stamp, None, None
        try:
            kind, details = parse_line(line)
        except Fault as fault:
            self.fail('line "%s" is no UCI engine message: %s' % (line, fault))
        self.bookkeep(stamp, line, kind, details)
        return stamp, kind, details

    def queue_hint(self):
        """Answers are matched to the searches in order: a note for a mismatch."""
        if len(self.searches) < 2:
            return ""
        return " (%d searches were queued: one lost or run out of turn?)" % len(self.searches)

    def bookkeep(self, stamp, line, kind, details):
        search = self.searches[0] if self.searches else None
        if kind == "option":
            self.options[details[0].lower()] = details
        if kind == "info" and "score" in details:
            check_progress_line(self, line, details)
        if kind == "info" and search:
            if "nps" in details and line.split()[1] == "nodes" and \
                    stamp - search.sent < RATE_QUIET:
                self.fail('"%s" %.2f s into "%s": no speed report in its first %.0f s'
                          % (line, stamp - search.sent, search.command, RATE_QUIET))
            if "pv" in details:
                try:
                    search.position.play(details["pv"])
                except ValueError as move:
                    self.fail('pv move %s of "%s" is illegal after "%s"%s'
                              % (move, line, search.command, self.queue_hint()))
                search.infos.append((stamp, details))
        if kind == "bestmove":
            if not search:
                self.fail('"%s" with no search running' % line)
            best, ponder = details
            legal = search.position.legal_moves()
            if best not in legal and not (best == "0000" and not legal):
                twice = " (the answer before was the same: sent twice?)" \
                    if line == self.last_best else ""
                self.fail('bestmove %s is not legal in the position of "%s"%s%s'
                          % (best, search.command, self.queue_hint(), twice))
            self.last_best = line
            if ponder and ponder not in search.position.after(best).legal_moves():
                self.fail("ponder move %s is not legal after %s" % (ponder, best))
            search.best, search.ponder, search.elapsed = best, ponder, stamp - search.sent
            self.searches.pop(0)

    def collect(self, test, timeout, waiting_for):
        """The (kind, details) of the lines up to the first that passes the test."""
        deadline = time.monotonic() + timeout
        out = []
        while True:
            _, kind, details = self.read(deadline - time.monotonic(),
                                         "%s within %.1f s" % (waiting_for, timeout))
            out.append((kind, details))
            if test(kind, details):
                return out

    def uci(self):
        self.send("uci")
        self.collect(lambda k, d: k == "uciok", HANDSHAKE_TIMEOUT, '"uciok"')
        self.ready()

    def ready(self):
        """Sends isready and reads up to "readyok"."""
        self.send("isready")
        self.collect(lambda k, d: k == "readyok", REPLY_TIMEOUT, '"readyok"')

    def go(self, position, go, *queued):
        """Writes "position" and "go" (and any lines after them) in one write."""
        search = Search(position_of(position), go, 0.0)
        self.searches.append(search)
        search.sent = self.send(position, go, *queued)
        return search

    def wait(self, search, timeout):
        """Reads until the search answered; fails after the timeout."""
        while search.best is None:
            deadline = search.sent + timeout
            self.read(deadline - time.monotonic(),
                      '"bestmove" of "%s" (%.1f s allowed)' % (search.command, timeout))
        return search

    def quiet(self, seconds=QUIET):
        """Fails when a line comes within the pause (a stray bestmove, say)."""
        try:
            _, line = self.pipe.read(seconds)
        except TimedOut:
            return
        except Ended:
            self.fail("the engine ended after its last answer")
        self.got.append(line)
        self.fail('unexpected line "%s" after every answer came' % line)

    def setoption(self, text):
        """The lines that answer a setoption (up to the readyok sent after it)."""
        self.send(text, "isready")
        replies = self.collect(lambda k, d: k == "readyok", REPLY_TIMEOUT, '"readyok"')[:-1]
        return [d["string"] if k == "info" and "string" in d else None for k, d in replies]

    def close(self):
        self.pipe.close()


# ---------------------------------------------------------------- dialogues

def clock_share(ms):
    return ms / 1000 * LARGEST_SHARE + MARGIN


def dialogue_clock(s):
    """Analysis to depth 6, then a clocked move: the depth must not carry over."""
    s.uci()
    s.send("ucinewgame")
    s.ready()
    search = s.wait(s.go("position startpos", "go depth 6"), DEPTH_TIMEOUT)
    depths = [info["depth"] for _, info in search.infos if "depth" in info]
    if not depths or max(depths) > 6:
        s.fail("go depth 6 reported depths %s" % depths)
    go = "go wtime 30000 btime 30000 winc 0 binc 0"
    search = s.wait(s.go("position startpos", go), clock_share(30000))
    if search.elapsed < 0.1:
        s.fail('"%s" after go depth 6 answered in %.3f s: it kept the depth limit'
               % (go, search.elapsed))
    s.ready()
    s.quiet()


def dialogue_multipv(s):
    """MultiPV 3 to depth 6: three distinct lines each iteration, line 1 the best."""
    s.uci()
    if s.setoption("setoption name MultiPV value 3"):
        s.fail("MultiPV 3 was not taken silently")
    # The start position, and one with two legal moves (Kb1, Kxa2): two lines.
    for position in ("position startpos", "position fen 6k1/5ppp/8/8/8/8/r4PPP/K7 w - - 0 1"):
        search = s.wait(s.go(position, "go depth 6"), DEPTH_TIMEOUT)
        legal = search.position.legal_moves()
        want = min(3, len(legal))
        lines = {}  # depth -> multipv -> first move of its last exact line
        for _, info in search.infos:
            if "multipv" not in info:
                s.fail("progress line without multipv while MultiPV is 3: %s" % info)
            if not info.get("score", (0, 0, None))[2] and "depth" in info:
                lines.setdefault(info["depth"], {})[info["multipv"]] = info["pv"][0]
        if not lines:
            s.fail('no progress line for "%s"' % position)
        for depth, by_index in sorted(lines.items()):
            if sorted(by_index) != list(range(1, want + 1)):
                s.fail("depth %d of \"%s\": multipv indices %s, wanted 1..%d"
                       % (depth, position, sorted(by_index), want))
            if len(set(by_index.values())) != want:
                s.fail("depth %d: lines start with the same move: %s" % (depth, by_index))
        if max(lines) != 6:
            s.fail("the deepest MultiPV iteration was %d, not 6" % max(lines))
        first = search.last_line(1)
        if search.best != first["pv"][0]:
            s.fail("bestmove %s is not line 1's first move %s" % (search.best, first["pv"][0]))
    s.ready()
    s.quiet()


def dialogue_ponder(s):
    """A ponder hit, a ponder miss, then a normal move: one bestmove per go."""
    s.uci()
    s.setoption("setoption name Ponder value true")
    clock = "wtime 10000 btime 10000 winc 100 binc 100"
    moves = []
    first = s.wait(s.go("position startpos", "go " + clock), clock_share(10000))
    moves.append(first.best)
    reply = first.ponder or sorted(position_of("position startpos moves " + first.best)
                                   .legal_moves())[0]
    moves.append(reply)
    for hit in (True, False):
        position = "position startpos moves " + " ".join(moves)
        search = s.go(position, "go ponder " + clock)
        time.sleep(0.3)
        s.ready()  # answered at once; a bestmove ahead of it came too early
        if search.best is not None:
            s.fail("bestmove %s during go ponder, before ponderhit or stop" % search.best)
        if hit:
            search.sent = s.send("ponderhit")  # its clock starts here
            s.wait(search, clock_share(10000))
            moves.append(search.best)
            after = position_of(position + " " + search.best)
            moves.append(search.ponder or sorted(after.legal_moves())[0])
        else:
            search.sent = s.send("stop")
            s.wait(search, MARGIN)
            # The opponent played another move than the one pondered on.
            other = [m for m in position_of("position startpos moves " + " ".join(moves[:-1]))
                     .legal_moves() if m != moves[-1]]
            moves[-1] = sorted(other)[0]
            search = s.wait(s.go("position startpos moves " + " ".join(moves), "go " + clock),
                            clock_share(10000))
    s.ready()
    s.quiet()


def option_values(name, kind, fields):
    """(good values, bad values) to try; None sends the name without "value"."""
    if kind == "spin":
        low, default, high = (int(fields[f]) for f in ("min", "default", "max"))
        good = [low, default] + ([min(high, 16)] if name.lower() == "hash" else [high])
        return [str(v) for v in good], [str(low - 1), str(high + 1), "lots"]
    if kind == "check":
        return ["true", "false"], ["maybe"]
    if kind == "button":
        return [None, "1"], []  # a button takes no value: one given is ignored
    if kind == "combo":
        return fields["var"], ["no-such-choice"]
    return [fields.get("default", "")], []


EXPECTED_OPTIONS = [  # name, type, default, min, least max, max
    ("Hash", "spin", 4, 1, 65536, None),
    ("Ponder", "check", None, None, None, None),
    ("MultiPV", "spin", 1, 1, 256, 256),
    ("Clear Hash", "button", None, None, None, None),
    ("Move Overhead", "spin", 0, 0, 5000, 5000),
    ("Threads", "spin", 1, 1, 256, 256),
]


def dialogue_options(s):
    """Every announced option with good and bad values; a bad one keeps the old value."""
    s.uci()
    for name, kind, default, low, least_max, high in EXPECTED_OPTIONS:
        got = s.options.get(name.lower())
        if not got or got[1] != kind:
            s.fail("option %s of type %s not announced (announced: %s)"
                   % (name, kind, sorted(s.options)))
        f = got[2]
        if kind == "spin" and (int(f["default"]) != default or int(f["min"]) != low or
                               int(f["max"]) < least_max or (high and int(f["max"]) != high)):
            s.fail("option %s: default %s min %s max %s" % (name, f["default"], f["min"],
                                                             f["max"]))
    for name, kind, fields in s.options.values():
        good, bad = option_values(name, kind, fields)
        for value, is_good in [(v, True) for v in good] + [(v, False) for v in bad]:
            for spelling in ((name, name.upper()) if is_good else (name,)):
                text = "setoption name " + spelling + ("" if value is None else " value " + value)
                replies = s.setoption(text)
                if None in replies:
                    s.fail('"%s" was answered with a line that is no info string' % text)
                if name.lower() == "hash" and is_good:
                    if replies != ["setting hash size to " + value]:
                        s.fail('"%s" was not answered "info string setting hash size to %s"'
                               % (text, value))
                elif is_good and replies:
                    s.fail('"%s" (a good value) was answered' % text)
                elif not is_good and (not replies or any("setting hash" in r for r in replies)):
                    s.fail('"%s" (a bad value) was not refused with an info string' % text)
    text = "setoption name Hyperdrive value 3"
    if not s.setoption(text):
        s.fail('"%s" (no such option) was not refused with an info string' % text)
    # A refused value keeps the one before it.
    s.setoption("setoption name MultiPV value 2")
    s.setoption("setoption name MultiPV value 0")
    search = s.wait(s.go("position startpos", "go depth 4"), DEPTH_TIMEOUT)
    indices = {info.get("multipv", 1) for _, info in search.infos}
    if indices != {1, 2}:
        s.fail("after MultiPV 2 and a refused 0 the lines had multipv %s" % sorted(indices))
    s.ready()
    s.quiet()


def dialogue_piped(s):
    """Position/go pairs written at once are all answered, in order, each once."""
    s.uci()
    s.send("ucinewgame")
    pairs = [("position startpos", "go depth 3"),
             ("position startpos moves e2e4", "go depth 4"),
             ("position fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "go depth 3"),
             ("position startpos moves e2e4 e7e5", "go movetime 300")]
    searches = [Search(position_of(p), g, 0.0) for p, g in pairs]
    s.searches.extend(searches)
    lines = []
    for i, (p, g) in enumerate(pairs):
        lines += [p, g]
        if i == 0:
            lines.append("setoption name MultiPV value 2")  # for the second search only
        if i == 1:
            lines.append("setoption name MultiPV value 1")
    stamp = s.send(*lines)
    for search in searches:
        search.sent = stamp
        s.wait(search, DEPTH_TIMEOUT)
    indices = [{info.get("multipv", 1) for _, info in x.infos} for x in searches]
    if indices[1] != {1, 2} or indices[2] != {1}:
        s.fail("the setoption lines between the searches did not take effect in turn: "
               "multipv indices %s" % indices)
    s.ready()
    s.quiet()
    # "stop" acts at once even with lines waiting behind the search.
    search = s.go("position startpos", "go infinite", "position startpos moves d2d4",
                  "go depth 3")
    queued = Search(position_of("position startpos moves d2d4"), "go depth 3", search.sent)
    s.searches.append(queued)
    time.sleep(0.3)
    if search.best is not None:
        s.fail("bestmove during go infinite, before stop")
    search.sent = s.send("stop")
    s.wait(search, MARGIN)
    s.wait(queued, DEPTH_TIMEOUT)
    s.ready()
    s.quiet()


def dialogue_movetime(s):
    """go movetime after a go depth takes its time; Move Overhead shortens it."""
    s.uci()
    s.wait(s.go("position startpos", "go depth 5"), DEPTH_TIMEOUT)
    for overhead, movetime, position in ((0, 2000, "position startpos"),
                                         (3500, 5000, "position startpos moves e2e4")):
        if s.setoption("setoption name Move Overhead value %d" % overhead):
            s.fail("Move Overhead %d was not taken silently" % overhead)
        allowed = (movetime - overhead) / 1000
        search = s.wait(s.go(position, "go movetime %d" % movetime), allowed + MARGIN)
        if search.elapsed < allowed / 2:
            s.fail("go movetime %d with Move Overhead %d answered after %.3f s"
                   % (movetime, overhead, search.elapsed))
    s.ready()
    s.quiet()


def write_raw(s, text):
    """Writes text as it stands: no line feed added."""
    s.pipe.process.stdin.write(text)
    s.pipe.process.stdin.flush()


def dialogue_input(s):
    """A line that comes in pieces, or that is huge, never holds up a search."""
    s.uci()
    search = s.go("position startpos", "go movetime 200")
    write_raw(s, "isrea")           # its line feed comes 3 s later
    s.wait(search, 0.2 + MARGIN)
    time.sleep(3)
    write_raw(s, "dy\n")
    s.collect(lambda k, d: k == "readyok", REPLY_TIMEOUT, '"readyok" of the late line')
    search = s.go("position startpos", "go movetime 500")
    flood = threading.Thread(target=write_raw, args=(s, " " * (32 << 20) + "\nisready\n"))
    flood.start()
    s.wait(search, 0.5 + MARGIN)
    # The "isready" behind the flood is answered during the search or after it.
    if "readyok" not in s.got:
        s.collect(lambda k, d: k == "readyok", REPLY_TIMEOUT + 5, '"readyok" after a 32 MiB line')
    flood.join()
    s.ready()
    s.quiet()


def check_progress_line(s, line, info):
    """A progress line's fields, their order and their ranges."""
    keys = [w for w in line.split() if w in INFO_KEYS]
    keys = keys[:keys.index("pv") + 1] if "pv" in keys else keys
    if keys != [k for k in PROGRESS_ORDER if k in keys]:
        s.fail('fields of "%s" out of order' % line)
    for key in ("seldepth", "nps", "hashfull", "time", "nodes"):
        if key not in info:
            s.fail('no %s in "%s"' % (key, line))
    if info["seldepth"] < info["depth"] or info["hashfull"] > 1000:
        s.fail('seldepth or hashfull out of range in "%s"' % line)


def dialogue_analysis(s):
    """The fields analysis tools read: seldepth, nps, hashfull, wdl, currmove, go perft."""
    s.uci()
    if s.setoption("setoption name UCI_ShowWDL value true"):
        s.fail("UCI_ShowWDL was not taken silently")
    # Growing advantages for white, to move: the win share grows with the score.
    fens = ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "rnbqkb1r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "rnbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq - 0 1"]
    results = []
    for fen in fens:
        search = s.wait(s.go("position fen " + fen, "go depth 8"), DEPTH_TIMEOUT)
        for stamp, info in search.infos:
            if "wdl" not in info:
                s.fail("a progress line without wdl")
        last = search.infos[-1][1]
        score = last["score"][1] if last["score"][0] == "cp" else 100000 * last["score"][1]
        results.append((score, last["wdl"][0]))
    wins = [w for _, w in sorted(results)]
    if wins != sorted(wins):
        s.fail("the win share does not grow with the score: %s" % sorted(results))
    # currmove: once a search has run 3 s, as each root move is started (a
    # busy machine may spend a second on one root move: up to 15 s).
    search = s.go("position startpos", "go infinite")
    moves = []
    while not moves:
        _, kind, details = s.read(15 - (time.monotonic() - search.sent), '"currmove"')
        if kind == "info" and "currmove" in details:
            if time.monotonic() - search.sent < 2.5:
                s.fail("currmove before the search ran 3 s")
            moves.append(details["currmove"])
            if details["currmove"] not in search.position.legal_moves() or \
                    details.get("currmovenumber", 0) < 1:
                s.fail("currmove %s is not a root move" % details["currmove"])
    search.sent = s.send("stop")
    s.wait(search, MARGIN)
    # go perft: each move with its count, a blank line, the total.
    s.send("position startpos", "go perft 3")
    lines = []
    while not lines or not lines[-1].startswith("Nodes searched"):
        lines.append(s.pipe.read(REPLY_TIMEOUT)[1])
    counts = dict(l.split(": ") for l in lines[:-2])
    if lines[-2] != "" or lines[-1] != "Nodes searched: 8902" or len(counts) != 20 or \
            sum(int(c) for c in counts.values()) != 8902 or counts.get("e2e4") != "600":
        s.fail("go perft 3 printed %s" % lines)
    s.ready()
    s.quiet()


DIALOGUES = [("clock", dialogue_clock), ("multipv", dialogue_multipv),
             ("ponder", dialogue_ponder), ("options", dialogue_options),
             ("piped", dialogue_piped), ("movetime", dialogue_movetime),
             ("input", dialogue_input), ("analysis", dialogue_analysis)]


def main():
    parser = argparse.ArgumentParser(description="Checks the engine's UCI dialogues.")
    parser.add_argument("--engine", required=True, help="path of the engine")
    parser.add_argument("--only", nargs="*", choices=[n for n, _ in DIALOGUES],
                        help="run only these dialogues")
    args = parser.parse_args()
    failed = 0
    for name, run in DIALOGUES:
        if args.only and name not in args.only:
            continue
        started = time.monotonic()
        session = None
        try:
            session = Session(args.engine, name)
            run(session)
            print("dialogue %s: ok (%.1f s)" % (name, time.monotonic() - started))
        except Fault as fault:
            failed += 1
            print("dialogue %s: FAILED: %s" % (name, fault))
        except OSError as error:
            failed += 1
            print("dialogue %s: FAILED: cannot run %s: %s" % (name, args.engine, error))
        finally:
            if session:
                session.close()
        sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
