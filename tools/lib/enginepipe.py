"""A chess program run as a child process, spoken to line by line.

Shared by the differential move-generation check and the referee. A reader
thread puts each output line into a queue together with the monotonic time
at which it arrived, so that a caller can wait for a line with a time-out,
time an answer without counting its own delays, and see the program's exit.
"""

import os
import queue
import re
import shlex
import shutil
import subprocess
import threading
import time

STOCKFISH = shutil.which("stockfish") or "/usr/games/stockfish"
DIVIDE_LINE = re.compile(r"^([a-h][1-8][a-h][1-8][qrbn]?): \d+$")
MAX_LINE = 1 << 16  # longer output lines are cut: every input from outside is bounded


def stockfish_present():
    return os.access(STOCKFISH, os.X_OK)


def command_words(command):
    """The argument list of a command text; the word "stockfish" names Debian's binary."""
    words = shlex.split(command)
    if words and words[0] == "stockfish":
        words[0] = STOCKFISH
    return words


def perft_sums(counts):
    """The running sums of the leaf counts of depths 1, 2, ...: what Tarvex's
    "perft D" prints for each D, where stockfish's "go perft d" gives depth d alone."""
    return [sum(counts[:k]) for k in range(1, len(counts) + 1)]


class Ended(Exception):
    """The program closed its output (it exited or crashed)."""


class TimedOut(Exception):
    """No awaited line came within the time allowed."""


class EnginePipe:
    def __init__(self, command, stderr=subprocess.DEVNULL):
        """Starts the command; its standard error is dropped unless `stderr`
        says otherwise (None: this process's own; subprocess.PIPE: its lines
        are kept in self.stderr)."""
        self.command = command
        self.process = subprocess.Popen(command_words(command), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=stderr,
                                        text=True, bufsize=1, errors="replace")
        self.lines = queue.Queue()
        self.ended = False
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        if stderr == subprocess.PIPE:
            threading.Thread(target=self._read_stderr, daemon=True).start()

    def _read(self):
        for line in iter(lambda: self.process.stdout.readline(MAX_LINE), ""):
            self.lines.put((time.monotonic(), line.rstrip("\r\n")))
        self.lines.put((time.monotonic(), None))

    def _read_stderr(self):
        for line in iter(lambda: self.process.stderr.readline(MAX_LINE), ""):
            self.stderr.append(line.rstrip("\r\n"))

    def send(self, *lines):
        """Writes the lines; returns the monotonic time just after the write."""
        try:
            self.process.stdin.write("".join(line + "\n" for line in lines))
            self.process.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            self.ended = True
            raise Ended()
        return time.monotonic()

    def read(self, timeout):
        """The next line as (arrival time, text); raises Ended or TimedOut."""
        if self.ended:
            raise Ended()
        try:
            stamp, line = self.lines.get(timeout=max(0.0, timeout))
        except queue.Empty:
            raise TimedOut()
        if line is None:
            self.ended = True
            raise Ended()
        return stamp, line

    def read_until(self, test, timeout):
        """The lines up to and including the first that passes the test."""
        deadline = time.monotonic() + timeout
        got = []
        while True:
            stamp, line = self.read(deadline - time.monotonic())
            got.append(line)
            if test(line):
                return got

    def exit_status(self):
        return self.process.poll()

    def close_input(self):
        """Ends the program's standard input, as a script that has said all it had to."""
        try:
            self.process.stdin.close()
        except OSError:
            pass

    def close(self, grace=2.0):
        """Asks the program to quit, then kills it if it lingers."""
        try:
            self.send("quit")
        except Ended:
            pass
        try:
            self.process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdin, self.process.stdout):
            try:
                stream.close()
            except OSError:
                pass


class Stockfish(EnginePipe):
    """Debian's stockfish as a reference for legal moves and perft counts."""

    def __init__(self):
        super().__init__(STOCKFISH)

    def perft(self, position, depths, timeout=60.0):
        """For "position ..." text: the legal moves and the leaf count of each depth."""
        self.send(position, *("go perft %d" % d for d in depths))
        moves, counts = [], []
        while len(counts) < len(depths):
            for line in self.read_until(lambda l: l.startswith("Nodes searched:"), timeout):
                if line.startswith("Nodes searched:"):
                    counts.append(int(line.split(":")[1]))
                elif not counts and depths[0] == 1 and DIVIDE_LINE.match(line):
                    moves.append(DIVIDE_LINE.match(line).group(1))
        return moves, counts

    def describe(self, position, timeout=10.0):
        """The FEN, the checkers and the legal moves of a position."""
        self.send(position, "d", "go perft 1")
        fen, checkers, moves = None, "", []
        for line in self.read_until(lambda l: l.startswith("Nodes searched:"), timeout):
            if line.startswith("Fen: "):
                fen = line[5:].strip()
            elif line.startswith("Checkers:"):
                checkers = line[9:].strip()
            elif DIVIDE_LINE.match(line):
                moves.append(DIVIDE_LINE.match(line).group(1))
        return fen, checkers, moves
