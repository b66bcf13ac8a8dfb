#!/usr/bin/env python3
"""Runs one end-to-end case: feeds NAME.in to the engine and checks its output.

NAME.out holds the expected standard output line by line. Lines are literal
except for three patterns:
  {N}  an integer, optionally negative
  {T}  a time such as 12.345 (digits, a point, three digits)
  {*}  any text
and two names for the version text given by --version: {VERSION} stands
for it, and a line holding only {BANNER} for the engine's three-line
start-up banner.
NAME.status, when present, holds the expected exit status. A case whose
engine died of a signal fails, with or without a status file.

Usage: run_e2e.py --engine PATH --case DIR/NAME --version TEXT [--timeout SECONDS]
       run_e2e.py --self-test
"""

import argparse
import os
import re
import subprocess
import sys

PATTERNS = {"{N}": r"-?[0-9]+", "{T}": r"[0-9]+\.[0-9]{3}", "{*}": r".*"}
PATTERN_SPLIT = re.compile(r"(\{N\}|\{T\}|\{\*\})")
MAX_REPORTED = 40
BANNER = "{BANNER}"
VERSION = "{VERSION}"


def expand_version(lines, version):
    """The expected lines with the banner and the version text filled in."""
    out = []
    for line in lines:
        if line == BANNER:
            line = "\n\t Tarvex {VERSION} \n"
        if VERSION in line:
            if version is None:
                raise ValueError("the case names the version: --version is needed")
            line = line.replace(VERSION, version)
        out += line.split("\n")
    return out


def line_regex(expected):
    """The compiled pattern of one expected line."""
    parts = PATTERN_SPLIT.split(expected)
    return re.compile("".join(PATTERNS.get(p, re.escape(p)) for p in parts), re.S)


def split_lines(text):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def matches(regexes, got):
    return len(regexes) == len(got) and all(r.fullmatch(g) for r, g in zip(regexes, got))


def diff(expected, regexes, got):
    """Lines of a diff: '-' expected only, '+' got only, with line numbers.

    Aligns the two sides by their longest common subsequence, where a got
    line equals an expected line when it matches its pattern."""
    n, m = len(expected), len(got)
    if n * m > 1_000_000:  # too large to align: compare position by position
        pairs = [(i, i) for i in range(min(n, m))]
    else:
        same = [[bool(regexes[i].fullmatch(got[j])) for j in range(m)] for i in range(n)]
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
        if pi < n and pj < m and not regexes[pi].fullmatch(got[pj]):
            out.append(f"- expected line {pi + 1}: {expected[pi]!r}")
            out.append(f"+ got      line {pj + 1}: {got[pj]!r}")
        i, j = pi + 1, pj + 1
    return out


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", errors="surrogateescape")


def run_case(engine, case, version, timeout):
    name = os.path.basename(case)
    with open(case + ".in", "rb") as f:
        stdin = f.read()
    expected = expand_version(split_lines(read_text(case + ".out")), version)
    status_path = case + ".status"
    expected_status = int(read_text(status_path).strip()) if os.path.exists(status_path) else None

    try:
        proc = subprocess.run([engine], input=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        print(f"{name}: FAIL: engine still running after {timeout} s; killed")
        partial = (e.stdout or b"").decode("utf-8", errors="surrogateescape")
        print("output so far:")
        for line in split_lines(partial)[-20:]:
            print(f"  {line!r}")
        return False

    got = split_lines(proc.stdout.decode("utf-8", errors="surrogateescape"))
    regexes = [line_regex(line) for line in expected]
    ok = True
    if not matches(regexes, got):
        ok = False
        print(f"{name}: FAIL: output differs ({len(expected)} lines expected, {len(got)} got)")
        lines = diff(expected, regexes, got)
        for line in lines[:MAX_REPORTED]:
            print("  " + line)
        if len(lines) > MAX_REPORTED:
            print(f"  ... {len(lines) - MAX_REPORTED} more diff lines")
    if proc.returncode < 0:
        ok = False
        print(f"{name}: FAIL: engine died of signal {-proc.returncode}")
    elif expected_status is not None and proc.returncode != expected_status:
        ok = False
        print(f"{name}: FAIL: exit status {proc.returncode}, expected {expected_status}")
    if proc.stderr:
        print(f"{name}: standard error:")
        print(proc.stderr.decode("utf-8", errors="replace")[-4000:])
    if ok:
        print(f"{name}: ok ({len(got)} lines, exit status {proc.returncode})")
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
    print("self-test: ok" if not failed else f"self-test: {failed} failures")
    return failed == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine")
    parser.add_argument("--case", help="path of the case without .in/.out")
    parser.add_argument("--version", help="the engine's version text, for {BANNER}")
    parser.add_argument("--timeout", type=float, default=100.0)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return 0 if self_test() else 1
    if not args.engine or not args.case:
        parser.error("--engine and --case are required")
    return 0 if run_case(args.engine, args.case, args.version, args.timeout) else 1


if __name__ == "__main__":
    sys.exit(main())
