#!/usr/bin/env python3
"""Plays UCI games between two engine commands as an independent referee.

The referee keeps the move list and the clocks, sends each engine
"position startpos moves ..." and a "go" order the way a chess GUI does, and
times every answer with a monotonic clock. A separate stockfish process is
the judge: its "go perft 1" lists the legal moves of each position and its
"d" gives the FEN (for repetitions and the fifty-move counter) and the
checkers (to tell mate from stalemate).

Faults, each ending the game as a loss for the engine at fault:
  illegal   a best move that is not legal in the position
  time      a clock below zero by more than the tolerance (or, with
            --movetime, an answer later than the move time plus the tolerance)
  crash     the engine exits or closes its pipes
  hang      no "bestmove" within the time it had plus the margin (the engine
            is killed)
  protocol  a malformed "bestmove" line, a "ponder" move that is not legal
            after the best move, or "bestmove" during "go ponder" or
            "go infinite" before "ponderhit" or "stop" (a pondering engine
            gets "isready" first; a "bestmove" ahead of "readyok" was early)
Games also end by mate, stalemate, the fifty-move rule, threefold
repetition, insufficient material (no pawn, rook or queen, and at most one
minor piece or only bishops on one colour), or the move cap (a draw).

Examples:
  tools/games/referee.py --engine-a build/tarvex --engine-b stockfish --skill 1 \\
      --games 20 --tc 2+0.05 --jobs 8 --ponder
  tools/games/referee.py --engine-a stockfish --engine-b stockfish --movetime 50

The word "stockfish" in an engine command stands for Debian's binary. Prints
one line per game and a summary; the exit status is 1 when any fault was
seen, 2 for a usage error and 77 when stockfish, the judge, is not installed.
"""

import argparse
import collections
import concurrent.futures
import os
import random
import re
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "lib"))

from chessboard import insufficient_material, parse_placement  # noqa: E402
from enginepipe import Ended, EnginePipe, Stockfish, TimedOut, stockfish_present  # noqa: E402

FAULT_KINDS = ["illegal", "time", "crash", "hang", "protocol"]
MOVE = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?$")
BESTMOVE = re.compile(r"^bestmove\s+(\S+)(?:\s+ponder\s+(\S+))?\s*$")
HANDSHAKE_TIMEOUT = 10.0
NO_JUDGE = 77  # CTest's skip status
NODES_TIMEOUT = 30.0  # a "go nodes" search has no clock; this long it may take


class Fault(Exception):
    def __init__(self, kind, detail):
        super().__init__(detail)
        self.kind, self.detail = kind, detail


def position_command(moves):
    return "position startpos" + (" moves " + " ".join(moves) if moves else "")


class Player:
    """One engine for one game: started, greeted, and asked for moves."""

    def __init__(self, command, skill, ponder):
        self.command = command
        self.name = os.path.basename(command.split()[0])
        self.pondering = None  # the move it ponders on, while it does
        try:
            self.pipe = EnginePipe(command)
        except OSError as error:
            raise Fault("crash", "cannot start %s: %s" % (command, error))
        options = self.expect("uci", "uciok", HANDSHAKE_TIMEOUT)
        for line in options:
            if line.startswith("id name "):
                self.name = line[8:].strip() or self.name
        if skill is not None and any(l.startswith("option name Skill Level ") for l in options):
            self.pipe.send("setoption name Skill Level value %d" % skill)
        if ponder and any(l.startswith("option name Ponder ") for l in options):
            self.pipe.send("setoption name Ponder value true")
        self.ready()

    def ready(self):
        self.expect("isready", "readyok", HANDSHAKE_TIMEOUT)

    def expect(self, command, answer, timeout):
        try:
            self.pipe.send(command)
            return self.pipe.read_until(lambda l: l.strip() == answer, timeout)
        except Ended:
            raise self.crashed()
        except TimedOut:
            raise Fault("hang", 'no "%s" within %.1f s of "%s"' % (answer, timeout, command))

    def crashed(self):
        try:
            self.pipe.process.wait(timeout=1.0)
        except Exception:
            pass
        return Fault("crash", "engine ended (exit status %s)" % self.pipe.exit_status())

    def send(self, *lines):
        try:
            return self.pipe.send(*lines)
        except Ended:
            raise self.crashed()

    def bestmove(self, timeout, what):
        """The next "bestmove" line and its arrival time; other lines are skipped."""
        deadline = time.monotonic() + timeout
        try:
            while True:
                stamp, line = self.pipe.read(deadline - time.monotonic())
                if line.startswith("bestmove"):
                    return stamp, line
        except Ended:
            raise self.crashed()
        except TimedOut:
            raise Fault("hang", 'no "bestmove" within %.2f s %s' % (timeout, what))

    def early_bestmove(self):
        """Raises when a "bestmove" came while it pondered, before "ponderhit" or "stop".
        An engine answers "isready" in turn, also while it ponders, so a "bestmove"
        ahead of its "readyok" was sent before it could hear of the opponent's move,
        however late it arrives here."""
        for line in self.expect("isready", "readyok", HANDSHAKE_TIMEOUT):
            if line.startswith("bestmove"):
                raise Fault("protocol", '"%s" while pondering, before "ponderhit" or "stop"'
                            % line.strip())

    def close(self):
        if self.pondering and not self.pipe.ended:
            try:
                self.pipe.send("stop")
            except Ended:
                pass
        self.pipe.close()


def parse_bestmove(line):
    """The best move and the ponder move (or None) of a well-formed line."""
    match = BESTMOVE.match(line)
    if not match or not (MOVE.match(match.group(1)) or match.group(1) == "0000"):
        raise Fault("protocol", 'malformed line "%s"' % line)
    if match.group(2) is not None and not MOVE.match(match.group(2)):
        raise Fault("protocol", 'malformed ponder move in "%s"' % line)
    return match.group(1), match.group(2)


class Judge:
    """Stockfish as the judge of one thread: legal moves, FEN and checkers."""

    local = threading.local()

    @classmethod
    def get(cls):
        if getattr(cls.local, "judge", None) is None or cls.local.judge.ended:
            cls.local.judge = Stockfish()
        return cls.local.judge

    @staticmethod
    def state(moves):
        fen, checkers, legal = Judge.get().describe(position_command(moves))
        return {"fen": fen, "check": bool(checkers), "legal": legal,
                "key": " ".join(fen.split()[:4]), "fifty": int(fen.split()[4]),
                "white": fen.split()[1] == "w"}


class Game:
    def __init__(self, settings, white_command, black_command, opening):
        self.s = settings
        self.commands = [white_command, black_command]
        self.moves = list(opening)
        self.clock = [settings.base, settings.base]
        self.ponder = collections.Counter()  # "ponderhit" and "stop" sent

    def play(self):
        """(result, reason, fault kind or None); a fault loses the game for
        the side self.fault_side (0 white, 1 black)."""
        players = [None, None]
        try:
            for self.fault_side in (0, 1):
                command = self.commands[self.fault_side]
                skill = self.s.skill if command == self.s.engine_b else None
                players[self.fault_side] = Player(command, skill, self.s.ponder)
            for self.fault_side in (0, 1):
                players[self.fault_side].send("ucinewgame")
                players[self.fault_side].ready()
            return self.loop(players)
        except Fault as fault:
            side = self.fault_side
            return ("0-1" if side == 0 else "1-0"), \
                "%s by %s: %s" % (fault.kind, self.commands[side], fault.detail), fault.kind
        finally:
            for p in players:
                if p:
                    p.close()

    def loop(self, players):
        state = Judge.state(self.moves)
        seen = collections.Counter([state["key"]])
        while True:
            end = self.game_end(state, seen)
            if end:
                return end[0], end[1], None
            side = 0 if state["white"] else 1
            self.fault_side = side
            best, ponder, stamp = self.think(players[side], side, state)
            if best not in state["legal"]:
                raise Fault("illegal", "bestmove %s in %s" % (best, state["fen"]))
            self.moves.append(best)
            state = Judge.state(self.moves)
            seen[state["key"]] += 1
            if ponder is not None and ponder not in state["legal"]:
                raise Fault("protocol", "ponder move %s is not legal after %s" % (ponder, best))
            self.clock[side] += self.s.inc
            if self.s.ponder and ponder is not None:
                self.start_pondering(players[side], ponder)

    def game_end(self, state, seen):
        white_moved = not state["white"]
        if not state["legal"]:
            if state["check"]:
                return ("1-0" if white_moved else "0-1"), "checkmate"
            return "1/2-1/2", "stalemate"
        if state["fifty"] >= 100:
            return "1/2-1/2", "fifty-move rule"
        if seen[state["key"]] >= 3:
            return "1/2-1/2", "threefold repetition"
        if insufficient_material(parse_placement(state["fen"].split()[0])):
            return "1/2-1/2", "insufficient material"
        if len(self.moves) >= self.s.max_plies:
            return "1/2-1/2", "move cap"
        return None

    def go_command(self, ponder=False):
        s = self.s
        if s.movetime:
            return "go movetime %d" % s.movetime
        if s.nodes:
            return "go nodes %d" % s.nodes
        if s.infinite:
            return "go infinite"
        return "go %swtime %d btime %d winc %d binc %d" % (
            "ponder " if ponder else "", max(0, self.clock[0] * 1000),
            max(0, self.clock[1] * 1000), s.inc * 1000, s.inc * 1000)

    def start_pondering(self, player, ponder):
        """"go ponder" on the position after the expected reply, unless that ends the game."""
        if Judge.state(self.moves + [ponder])["legal"]:
            player.send(position_command(self.moves + [ponder]), self.go_command(ponder=True))
            player.pondering = ponder

    def resume(self, player):
        """After the opponent's move: "ponderhit" when it was the expected one
        (the start of the clock), or "stop" and the answer to discard."""
        player.early_bestmove()
        expected, player.pondering = player.pondering, None
        if self.moves[-1] == expected:
            self.ponder["ponderhit"] += 1
            return player.send("ponderhit")
        self.ponder["stop"] += 1
        player.send("stop")
        _, line = player.bestmove(self.s.margin, 'after "stop"')
        parse_bestmove(line)
        return None

    def think(self, player, side, state):
        """Asks for a move; returns it, the ponder move and the arrival time."""
        s = self.s
        started = self.resume(player) if player.pondering else None
        if started is None:
            started = player.send(position_command(self.moves), self.go_command())
        if s.infinite:
            try:
                stamp, line = player.bestmove(s.infinite / 1000, "")
                raise Fault("protocol", '"%s" during "go infinite", before "stop"' % line)
            except Fault as fault:
                if fault.kind != "hang":
                    raise
            player.send("stop")
            limit, what = s.margin, 'after "stop"'
        elif s.movetime:
            limit, what = s.movetime / 1000 + s.margin, "of go movetime %d" % s.movetime
        elif s.nodes:
            limit, what = NODES_TIMEOUT, "of go nodes %d" % s.nodes
        else:
            limit, what = max(0.0, self.clock[side]) + s.margin, "with %.3f s on its clock" \
                % self.clock[side]
        stamp, line = player.bestmove(limit, what)
        used = stamp - started
        if s.movetime and not s.infinite and used > s.movetime / 1000 + s.tolerance:
            raise Fault("time", "answered after %.3f s with go movetime %d" % (used, s.movetime))
        if not (s.movetime or s.nodes or s.infinite):
            self.clock[side] -= used
            if self.clock[side] < -s.tolerance:
                raise Fault("time", "clock %.3f s after thinking %.3f s" % (self.clock[side], used))
        best, ponder = parse_bestmove(line)
        return best, ponder, stamp


def opening(seed, plies):
    """A few random legal plies from the start position."""
    rng, moves = random.Random(seed), []
    for _ in range(plies):
        legal = Judge.state(moves)["legal"]
        if not legal:
            break
        moves.append(rng.choice(legal))
    return moves


def parse_tc(text):
    base, _, inc = text.partition("+")
    return float(base), float(inc or 0)


def play_one(settings, number):
    a_white = not settings.alternate or number % 2 == 0
    commands = [settings.engine_a, settings.engine_b]
    if not a_white:
        commands.reverse()
    pair = number // 2 if settings.alternate else number
    game = Game(settings, commands[0], commands[1],
                opening(settings.seed * 7919 + pair, settings.random_plies))
    result, reason, fault = game.play()
    at_fault = None
    if fault:
        at_fault = "a" if (game.fault_side == 0) == a_white else "b"
    return number, a_white, commands, result, reason, fault, at_fault, game


def a_points(result, a_white):
    if result == "1/2-1/2":
        return 0.5
    return 1.0 if (result == "1-0") == a_white else 0.0


def main():
    parser = argparse.ArgumentParser(
        description="Plays UCI games between two engines under an independent referee.",
        epilog="Exit status: 0 no fault, 1 a fault was seen, 2 usage error, "
               "77 no stockfish to judge.")
    parser.add_argument("--engine-a", required=True, help="command of engine A")
    parser.add_argument("--engine-b", required=True, help="command of engine B")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--tc", default="2+0.05", help="seconds a game + increment a move")
    parser.add_argument("--movetime", type=int, default=0, help='"go movetime N" (ms) for each move')
    parser.add_argument("--nodes", type=int, default=0, help='"go nodes N" for each move')
    parser.add_argument("--infinite", type=int, default=0,
                        help='"go infinite", then "stop" after N ms, for each move')
    parser.add_argument("--ponder", action="store_true",
                        help='"go ponder" on the opponent\'s time (with --tc)')
    parser.add_argument("--skill", type=int, help="Skill Level of engine B when it offers it")
    parser.add_argument("--alternate", action=argparse.BooleanOptionalAction, default=True,
                        help="swap colours every game (default on)")
    parser.add_argument("--jobs", type=int, default=1, help="games played at once")
    parser.add_argument("--random-plies", type=int, default=0,
                        help="random legal plies that open each pair of games")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-plies", type=int, default=400, help="move cap: a draw")
    parser.add_argument("--margin", type=float, default=1.0,
                        help="seconds past the time it had before an engine is hung")
    parser.add_argument("--tolerance", type=float, default=0.05,
                        help="seconds a clock may go below zero before the time is lost")
    s = parser.parse_args()
    if not stockfish_present():
        print("referee: skipped, the judge needs stockfish (apt-get install stockfish)")
        return NO_JUDGE
    if sum(bool(x) for x in (s.movetime, s.nodes, s.infinite)) > 1:
        parser.error("--movetime, --nodes and --infinite exclude each other")
    if s.ponder and (s.movetime or s.nodes or s.infinite):
        parser.error("--ponder needs a clock (--tc)")
    s.base, s.inc = parse_tc(s.tc)
    s.jobs = max(1, min(s.jobs, 16))

    points, tally, ponder = 0.0, collections.Counter(), collections.Counter()
    faults = {who: collections.Counter() for who in "ab"}
    with concurrent.futures.ThreadPoolExecutor(s.jobs) as pool:
        for number, a_white, commands, result, reason, fault, who, game in \
                pool.map(lambda n: play_one(s, n), range(s.games)):
            ponder.update(game.ponder)
            points += a_points(result, a_white)
            tally[{1.0: "wins", 0.5: "draws", 0.0: "losses"}[a_points(result, a_white)]] += 1
            print("game %d: %s (white) - %s (black): %s %s, %d plies"
                  % (number + 1, commands[0], commands[1], result,
                     ("FAULT " + reason) if fault else reason, len(game.moves)))
            if fault:
                faults[who][fault] += 1
                print("  at: " + position_command(game.moves))
            sys.stdout.flush()
    print("Score of A (%s) against B (%s): %.1f / %d (%d wins, %d losses, %d draws)"
          % (s.engine_a, s.engine_b, points, s.games, tally["wins"], tally["losses"],
             tally["draws"]))
    for who, command in (("a", s.engine_a), ("b", s.engine_b)):
        print("Faults of %s (%s): %s" % (who.upper(), command,
                                          ", ".join("%s %d" % (k, faults[who][k])
                                                    for k in FAULT_KINDS)))
    if s.ponder:
        print("Pondering: %d ponderhit, %d stop after another move"
              % (ponder["ponderhit"], ponder["stop"]))
    return 1 if any(faults[w][k] for w in "ab" for k in FAULT_KINDS) else 0


if __name__ == "__main__":
    sys.exit(main())
