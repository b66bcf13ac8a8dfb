#!/usr/bin/env python3
"""Commands piped in, then the end of input: every search is answered and
the engine exits with status 0. A search with a limit runs to it (a
movetime search takes its time), one without stops at once.

Usage: pipe_end_of_input.py ENGINE
"""

import subprocess
import sys
import time

# (name, input, searches answered, least and most seconds taken)
CASES = [
    ("go depth 9", "position startpos\ngo depth 9\n", 1, 0.0, 20.0),
    ("go movetime 1500", "uci\nposition startpos\ngo movetime 1500\n", 1, 1.2, 4.0),
    ("go infinite", "uci\nposition startpos\ngo infinite\n", 1, 0.0, 2.0),
    ("a clock", "uci\nposition startpos\ngo wtime 20000 btime 20000\n", 1, 0.2, 4.0),
    ("two searches", "uci\nposition startpos\ngo depth 6\nposition startpos moves e2e4\n"
     "go movetime 500\n", 2, 0.3, 4.0),
    ("no final line feed", "uci\nposition startpos\ngo depth 5", 1, 0.0, 10.0),
    ("go infinite waiting", "uci\nposition startpos\ngo depth 8\ngo infinite\n", 2, 0.0, 10.0),
]


def main():
    engine = sys.argv[1]
    failed = 0
    for name, text, searches, least, most in CASES:
        start = time.monotonic()
        done = subprocess.run([engine], input=text, capture_output=True, text=True, timeout=60)
        took = time.monotonic() - start
        answers = [l for l in done.stdout.splitlines() if l.startswith("bestmove ")]
        problems = []
        if done.returncode != 0:
            problems.append("exit status %d" % done.returncode)
        if len(answers) != searches:
            problems.append("%d answers, %d expected" % (len(answers), searches))
        if not least <= took <= most:
            problems.append("took %.2f s, expected %.1f to %.1f s" % (took, least, most))
        print("%-20s %s" % (name, "; ".join(problems) or "ok (%.2f s)" % took))
        failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
