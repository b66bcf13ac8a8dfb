#!/usr/bin/env python3
"""Runs one end-to-end case: feeds NAME.in to the engine and checks its output.

NAME.out holds the expected standard output line by line. Lines are literal
except for three patterns:
  {N}  an integer, optionally negative
  {T}  a time such as 12.345 (digits, a point, three digits)
  {*}  any text
and a line holding only {...} stands for any number of lines (none too),
and two names for the version text given by --version: {VERSION} stands
for it, and a line holding only {BANNER} for the engine's three-line
start-up banner. A line holding only {SYZYGY_OPTIONS} stands for the two
tablebase option lines when --tablebases says the engine was built with
them, and for no line otherwise.
NAME.status, when present, holds the expected exit status. A case whose
engine died of a signal fails, with or without a status file.

A line of NAME.in of the form "#wait TEXT" or "#wait TEXT within MS" is not
sent: the lines before it go to the engine in one write, and the rest wait
until an output line holds TEXT (within MS milliseconds of that write, or
the case fails). "#sleep MS" sends the lines before it and pauses. So a case
can answer a search the way a GUI does.

--signature FILE: the summed nodes of the case's search summaries ("Time:
... Nodes: N") must be FILE's depth7 count (tests/e2e/signature.txt).

Update mode (--update, or TARVEX_E2E_UPDATE set to anything but 0 or empty):
the case is run and NAME.out rewritten from what the engine printed. Each
expected line that still matches stays as written, masks and all; a new or
changed line is written as printed, with its times and rates masked (the
info fields time, nps, seldepth and hashfull, "Time:", "Nps:", "time:",
"Nodes/sec:", the console table's time column, bench's final rate) and the
version as {VERSION}. A NAME.status that differs is rewritten, and so is
the depth7 count of --signature. Then `git diff` shows what moved.

Usage: run_e2e.py --engine PATH --case DIR/NAME --version TEXT [--timeout SECONDS]
                  [--expected FILE.out] [--signature FILE] [--update]
       run_e2e.py --self-test
"""

import argparse
import os
import re
import subprocess
import sys
import threading
import time

PATTERNS = {"{N}": r"-?[0-9]+", "{T}": r"[0-9]+\.[0-9]{3}", "{*}": r".*"}
PATTERN_SPLIT = re.compile(r"(\{N\}|\{T\}|\{\*\})")
MAX_REPORTED = 40
BANNER = "{BANNER}"
ANY_LINES = "{...}"
VERSION = "{VERSION}"
SYZYGY_OPTIONS = "{SYZYGY_OPTIONS}"
SYZYGY_OPTION_LINES = [
    "option name SyzygyPath type string default <empty>",
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
]


def expand_version(lines, version, tablebases=False):
    """The expected lines with the banner, the version text and the tablebase
    options filled in."""
    out = []
    for line in lines:
        if line == SYZYGY_OPTIONS:
            out += SYZYGY_OPTION_LINES if tablebases else []
            continue
        if line == BANNER:
            line = "\n\t Tarvex {VERSION} \n"
        if VERSION in line:
            if version is None:
                raise ValueError("the case names the version: --version is needed")
            line = line.replace(VERSION, version)
        out += line.split("\n")
    return out


def expected_groups(template, version, tablebases):
    """Per line of a .out file, the expected lines it stands for."""
    return [expand_version([line], version, tablebases) for line in template]


def line_regex(expected):
    """The compiled pattern of one expected line; None for {...}."""
    if expected == ANY_LINES:
        return None
    parts = PATTERN_SPLIT.split(expected)
    return re.compile("".join(PATTERNS.get(p, re.escape(p)) for p in parts), re.S)


def split_lines(text):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def matches(regexes, got):
    """Whether the lines match; a None pattern ({...}) stands for any number of lines."""
    n, m = len(regexes), len(got)
    if None not in regexes:
        return n == m and all(r.fullmatch(g) for r, g in zip(regexes, got))
    # can[i][j]: expected lines i.. match got lines j..
    can = [[False] * (m + 1) for _ in range(n + 1)]
    can[n][m] = True
    for i in range(n - 1, -1, -1):
        for j in range(m, -1, -1):
            if regexes[i] is None:
                can[i][j] = can[i + 1][j] or (j < m and can[i][j + 1])
            else:
                can[i][j] = j < m and bool(regexes[i].fullmatch(got[j])) and can[i + 1][j + 1]
    return can[0][0]


def diff(expected, regexes, got):
    """Lines of a diff: '-' expected only, '+' got only, with line numbers.

    Aligns the two sides by their longest common subsequence, where a got
    line equals an expected line when it matches its pattern."""
    n, m = len(expected), len(got)
    if n * m > 1_000_000:  # too large to align: compare position by position
        pairs = [(i, i) for i in range(min(n, m))]
    else:
        same = [[regexes[i] is None or bool(regexes[i].fullmatch(got[j])) for j in range(m)]
                for i in range(n)]
        length = [[0] * (m + 1) for _ in range(n + 1)]
        for i in range(n - 1, -1, -1):
            for j in range(m - 1, -1, -1):
                length[i][j] = (length[i + 1][j + 1] + 1 if same[i][j]
                                else max(length[i + 1][j], length[i][j + 1]))
        pairs, i, j = [], 0, 0
        while i < n and j < m:
            if same[i][j]:
                pairs.append((i, j))
                i, j = i + 1, j + 1
            elif length[i + 1][j] >= length[i][j + 1]:
                i += 1
            else:
                j += 1
    out, i, j = [], 0, 0
    for pi, pj in pairs + [(n, m)]:
        for k in range(i, pi):
            out.append(f"- expected line {k + 1}: {expected[k]!r}")
        for k in range(j, pj):
            out.append(f"+ got      line {k + 1}: {got[k]!r}")
        if pi < n and pj < m and regexes[pi] is not None and not regexes[pi].fullmatch(got[pj]):
            out.append(f"- expected line {pi + 1}: {expected[pi]!r}")
            out.append(f"+ got      line {pj + 1}: {got[pj]!r}")
        i, j = pi + 1, pj + 1
    return out


# What varies from run to run in a line the engine printed, and its mask.
MASKS = [
    (re.compile(r"\b(Time|time): [0-9]+\.[0-9]{3}\b"), r"\1: {T}"),
    (re.compile(r"\b(Nps|Nodes/sec|cur_time|stop_time): [0-9]+"), r"\1: {N}"),
    (re.compile(r"^([0-9]+ nodes )[0-9]+( nps)$"), r"\1{N}\2"),
    # The console table: depth, score, time, nodes, then the moves.
    (re.compile(r"^( *[0-9]+ +-?[0-9]+) +[0-9]+( {2,}[0-9]+    (?:[a-h][1-8]|$))"), r"\1{*}\2"),
]
INFO_MASK = re.compile(r"\b(seldepth|nps|hashfull|time) [0-9]+")


def masked(line, version):
    """A printed line as an expected line, its times and rates masked."""
    if line.startswith("info "):
        line = INFO_MASK.sub(r"\1 {N}", line)
    for pattern, mask in MASKS:
        line = pattern.sub(mask, line)
    return line.replace(version, VERSION) if version else line


def kin(expected, got):
    """Whether a printed line may take an expected line's place: the same
    first word (for a progress line, the same "info depth N")."""
    width = 3 if got.startswith("info depth ") else 1
    return expected.split()[:width] == got.split()[:width]


# The prices of the alignment that updates a .out file, in this order of
# weight: the fewest expected lines dropped, then the fewest replaced by a
# printed line of their kind, then the fewest printed lines added; a {...}
# takes any number of lines for nothing. So a changed line is replaced where
# it stood, not swallowed by a neighbouring {...}.
ADD, REPLACE, DROP = 1, 1 << 20, 1 << 40


def updated(template, version, tablebases, got):
    """The .out lines that make `got` pass, as close to `template` as the
    cheapest alignment allows."""
    groups = expected_groups(template, version, tablebases)
    owner = [g for g, lines in enumerate(groups) for _ in lines]
    expected = [line for lines in groups for line in lines]
    regexes = [line_regex(line) for line in expected]
    n, m = len(regexes), len(got)
    if n * m > 4_000_000:
        return [masked(line, version) for line in got]
    fits = [[r is not None and bool(r.fullmatch(g)) for g in got] for r in regexes]
    kins = [[r is not None and kin(e, g) for g in got] for e, r in zip(expected, regexes)]
    # cost[i][j]: the cheapest alignment of expected lines i.. with got lines j..
    cost = [[0] * (m + 1) for _ in range(n + 1)]
    cost[n] = [ADD * (m - j) for j in range(m + 1)]
    for i in range(n - 1, -1, -1):
        row, below, wild = cost[i], cost[i + 1], regexes[i] is None
        row[m] = below[m] + (0 if wild else DROP)
        for j in range(m - 1, -1, -1):
            if wild:
                row[j] = min(below[j], row[j + 1])
                continue
            row[j] = min(DROP + below[j], ADD + row[j + 1])
            if fits[i][j]:
                row[j] = min(row[j], below[j + 1])
            elif kins[i][j]:
                row[j] = min(row[j], REPLACE + below[j + 1])
    out, written = [], set()

    def write_group(g, own=True):
        """Writes the .out line of group g (unless `own` is false) after the
        groups of no lines before it (no tablebases), which stay where they were."""
        for k in range(g + 1):
            if k not in written and ((k == g and own) or (k < g and not groups[k])):
                written.add(k)
                out.append(template[k])

    i = j = 0
    while i < n or j < m:
        here = cost[i][j]
        write_group(owner[i] if i < n else len(groups), own=False)
        if i < n and regexes[i] is None:
            write_group(owner[i])
            if j < m and here == cost[i][j + 1]:
                j += 1
            else:
                i += 1
        elif i < n and j < m and fits[i][j] and here == cost[i + 1][j + 1]:
            write_group(owner[i])
            i, j = i + 1, j + 1
        elif i < n and j < m and kins[i][j] and here == REPLACE + cost[i + 1][j + 1]:
            out.append(masked(got[j], version))
            i, j = i + 1, j + 1
        elif j < m and here == ADD + cost[i][j + 1]:
            out.append(masked(got[j], version))
            j += 1
        else:
            i += 1
    write_group(len(groups), own=False)
    return out


SUMMARY_NODES = re.compile(r"^Time: [0-9.]+  Nodes: ([0-9]+) ")


def summary_nodes(got):
    """The summed nodes of the search summaries among the lines."""
    return sum(int(m.group(1)) for m in map(SUMMARY_NODES.match, got) if m)


def signature_count(path, key):
    """The count named `key` in the signature file ("key number" lines)."""
    for line in read_text(path).splitlines():
        words = line.split()
        if len(words) == 2 and words[0] == key:
            return int(words[1])
    raise ValueError(f"{path} names no {key} count")


def write_signature_count(path, key, count):
    lines = read_text(path).splitlines()
    lines = [f"{key} {count}" if line.split()[:1] == [key] else line for line in lines]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def update_case(case, expected_path, template, got, returncode, signature, version,
                tablebases):
    """Rewrites the case's files from the run; says what changed."""
    name, changed = os.path.basename(case), []
    new = updated(template, version, tablebases, got)
    if new != template:
        with open(expected_path, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("".join(line + "\n" for line in new))
        changed.append(os.path.basename(expected_path))
    status_path = case + ".status"
    if os.path.exists(status_path) and int(read_text(status_path).strip()) != returncode:
        with open(status_path, "w") as f:
            f.write(f"{returncode}\n")
        changed.append(os.path.basename(status_path))
    if signature and signature_count(signature, "depth7") != summary_nodes(got):
        write_signature_count(signature, "depth7", summary_nodes(got))
        changed.append(f"{os.path.basename(signature)} (depth7 {summary_nodes(got)})")
    print(f"{name}: updated " + ", ".join(changed) if changed else f"{name}: unchanged")


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", errors="surrogateescape")


WAIT = re.compile(rb"#wait (.*?)(?: within ([0-9]+))?\r?$")
SLEEP = re.compile(rb"#sleep ([0-9]+)\r?$")


class Engine:
    """The engine as a child process whose output lines are collected as they come."""

    def __init__(self, engine):
        self.proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self.lines, self.done = [], False
        self.changed = threading.Condition()
        self.err = b""
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=self._read_err, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            with self.changed:
                self.lines.append((time.monotonic(), line))
                self.changed.notify_all()
        with self.changed:
            self.done = True
            self.changed.notify_all()

    def _read_err(self):
        self.err = self.proc.stderr.read()

    def write(self, data):
        try:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass

    def wait_for(self, text, start, deadline):
        """Index and arrival time of the first line from `start` on holding text, or None."""
        with self.changed:
            while True:
                for i in range(start, len(self.lines)):
                    if text in self.lines[i][1]:
                        return i, self.lines[i][0]
                if self.done or not self.changed.wait(max(0.0, deadline - time.monotonic())):
                    if self.done or time.monotonic() >= deadline:
                        return None


def run_script(engine, script, timeout):
    """Feeds a script with #wait lines; returns (stdout, status, stderr, problems)."""
    eng, batch, cursor, problems = Engine(engine), b"", 0, []
    deadline = time.monotonic() + timeout
    for line in script.splitlines(keepends=True):
        pause = SLEEP.match(line.rstrip(b"\n"))
        if pause:
            eng.write(batch)
            batch = b""
            time.sleep(int(pause.group(1)) / 1000)
            continue
        wait = WAIT.match(line.rstrip(b"\n"))
        if not wait:
            batch += line
            continue
        eng.write(batch)
        sent, batch = time.monotonic(), b""
        text, within = wait.group(1), wait.group(2)
        found = eng.wait_for(text, cursor, deadline)
        if found is None:
            problems.append(f"no output line held {text.decode()!r}")
            break
        cursor = found[0] + 1
        if within is not None and (found[1] - sent) * 1000 > int(within):
            problems.append(f"{text.decode()!r} came after {(found[1] - sent) * 1000:.0f} ms, "
                            f"not within {within} ms")
    eng.write(batch)
    try:
        eng.proc.stdin.close()
    except BrokenPipeError:
        pass
    try:
        status = eng.proc.wait(max(1.0, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        eng.proc.kill()
        eng.proc.wait()
        problems.append(f"engine still running after {timeout} s; killed")
        status = None
    with eng.changed:
        while not eng.done:
            eng.changed.wait(1.0)
    return b"".join(l for _, l in eng.lines), status, eng.err, problems


def run_case(engine, case, version, timeout, tablebases, expected_path=None, signature=None,
             update=False):
    name = os.path.basename(case)
    expected_path = expected_path or case + ".out"
    with open(case + ".in", "rb") as f:
        stdin = f.read()
    template = split_lines(read_text(expected_path))
    expected = expand_version(template, version, tablebases)
    status_path = case + ".status"
    expected_status = int(read_text(status_path).strip()) if os.path.exists(status_path) else None

    stdout, returncode, stderr, problems = run_script(engine, stdin, timeout)
    if returncode is None:
        print(f"{name}: FAIL: {problems[-1]}")
        print("output so far:")
        for line in split_lines(stdout.decode("utf-8", errors="surrogateescape"))[-20:]:
            print(f"  {line!r}")
        return False

    got = split_lines(stdout.decode("utf-8", errors="surrogateescape"))
    if update and not problems and returncode >= 0:
        update_case(case, expected_path, template, got, returncode, signature, version,
                    tablebases)
        return True
    regexes = [line_regex(line) for line in expected]
    ok = True
    for problem in problems:
        ok = False
        print(f"{name}: FAIL: {problem}")
    if signature and summary_nodes(got) != signature_count(signature, "depth7"):
        ok = False
        print(f"{name}: FAIL: the summaries' nodes add up to {summary_nodes(got)}, "
              f"{os.path.basename(signature)} says depth7 {signature_count(signature, 'depth7')}")
    if not matches(regexes, got):
        ok = False
        print(f"{name}: FAIL: output differs ({len(expected)} lines expected, {len(got)} got)")
        lines = diff(expected, regexes, got)
        for line in lines[:MAX_REPORTED]:
            print("  " + line)
        if len(lines) > MAX_REPORTED:
            print(f"  ... {len(lines) - MAX_REPORTED} more diff lines")
    if returncode < 0:
        ok = False
        print(f"{name}: FAIL: engine died of signal {-returncode}")
    elif expected_status is not None and returncode != expected_status:
        ok = False
        print(f"{name}: FAIL: exit status {returncode}, expected {expected_status}")
    if stderr:
        print(f"{name}: standard error:")
        print(stderr.decode("utf-8", errors="replace")[-4000:])
    if ok:
        print(f"{name}: ok ({len(got)} lines, exit status {returncode})")
    return ok


def self_test():
    """Checks the line patterns and the diff alignment."""
    cases = [
        ("nodes {N} time {T}", "nodes 8902 time 0.012", True),
        ("score {N}", "score -35", True),
        ("score {N}", "score 3.5", False),
        ("{T}", "12.345", True),
        ("{T}", "12.34", False),
        ("{T}", "1.2345", False),
        ("pv {*}", "pv e2e4 e7e5", True),
        ("pv {*}", "pv ", True),
        ("a.b", "axb", False),
        ("\t Tarvex 1.2 ", "\t Tarvex 1.2 ", True),
        ("\t Tarvex 1.2 ", "\t Tarvex 1.2", False),
    ]
    failed = 0
    for pattern, line, want in cases:
        if bool(line_regex(pattern).fullmatch(line)) != want:
            print(f"self-test: pattern {pattern!r} on {line!r}: expected {want}")
            failed += 1
    banner = expand_version([BANNER, "id name Tarvex {VERSION} "], "1.2 x")
    if banner != ["", "\t Tarvex 1.2 x ", "", "id name Tarvex 1.2 x "]:
        print(f"self-test: banner expanded to {banner}")
        failed += 1
    expected = ["a", "b {N}", "c", "d"]
    got = ["a", "x", "b 7", "d"]
    lines = diff(expected, [line_regex(e) for e in expected], got)
    want = ["+ got      line 2: 'x'", "- expected line 3: 'c'"]
    if lines != want:
        print(f"self-test: diff gave {lines}, expected {want}")
        failed += 1
    for expected, got, want in [
        (["a", "{...}", "z"], ["a", "z"], True),
        (["a", "{...}", "z"], ["a", "b", "c", "z"], True),
        (["a", "{...}", "z {N}"], ["a", "b", "z x"], False),
        (["{...}", "bestmove {*}"], ["info 1", "info 2", "bestmove e2e4"], True),
    ]:
        if matches([line_regex(e) for e in expected], got) != want:
            print(f"self-test: {expected} on {got}: expected {want}")
            failed += 1
    info = "info depth 1 seldepth {N} score cp %d nodes %d nps {N} hashfull {N} time {N} pv %s "
    template = ["{BANNER}", "{SYZYGY_OPTIONS}", info % (5, 20, "e2e4"),
                "{...}", "Time: {T}  Nodes: 20  Nps: {N} ", "gone", "bestmove {*}"]
    got = ["", "\t Tarvex 1.2 ", "",
           "info depth 1 seldepth 3 score cp 7 nodes 21 nps 900 hashfull 0 time 1 pv d2d4 ",
           "x", "Time: 0.012  Nodes: 21  Nps: 1750 ", "  3      54         1       241    g1f3 ",
           "Nodes: 20   time: 0.001   Nodes/sec: 20000", "bestmove d2d4"]
    want = ["{BANNER}", "{SYZYGY_OPTIONS}", info % (7, 21, "d2d4"),
            "{...}", "Time: {T}  Nodes: 21  Nps: {N} ", "  3      54{*}       241    g1f3 ",
            "Nodes: 20   time: {T}   Nodes/sec: {N}", "bestmove {*}"]
    for tablebases in (False, True):
        lines = got[:3] + (SYZYGY_OPTION_LINES if tablebases else []) + got[3:]
        new = updated(template, "1.2", tablebases, lines)
        if new != want:
            print(f"self-test: update gave {new}, expected {want}")
            failed += 1
        elif not matches([line_regex(e) for e in expand_version(new, "1.2", tablebases)], lines):
            print("self-test: the updated lines do not match the output")
            failed += 1
    print("self-test: ok" if not failed else f"self-test: {failed} failures")
    return failed == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine")
    parser.add_argument("--case", help="path of the case without .in/.out")
    parser.add_argument("--version", help="the engine's version text, for {BANNER}")
    parser.add_argument("--timeout", type=float, default=100.0)
    parser.add_argument("--tablebases", action="store_true",
                        help="the engine announces the tablebase options")
    parser.add_argument("--expected", help="the expected output (default: the case's .out)")
    parser.add_argument("--signature", help="the signature file whose depth7 count the "
                                            "summaries' nodes add up to")
    parser.add_argument("--update", action="store_true",
                        help="rewrite the expected output from the engine's (also with "
                             "TARVEX_E2E_UPDATE=1)")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return 0 if self_test() else 1
    if not args.engine or not args.case:
        parser.error("--engine and --case are required")
    update = args.update or os.environ.get("TARVEX_E2E_UPDATE", "") not in ("", "0")
    return 0 if run_case(args.engine, args.case, args.version, args.timeout, args.tablebases,
                         args.expected, args.signature, update) else 1


if __name__ == "__main__":
    sys.exit(main())
