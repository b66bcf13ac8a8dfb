"""What the threaded-search measurements under tools/speed share: the bench
positions and the start of their command line."""

import argparse
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def bench_fens():
    """The ten bench positions, as driver/bench_positions.txt lists them."""
    with open(os.path.join(ROOT, "driver", "bench_positions.txt")) as source:
        return [line.strip() for line in source if line.strip() and not line.startswith("#")]


def speed_parser(doc, threads, threads_help):
    """A parser with --engine, --threads (comma-separated counts) and --movetime."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--engine", default=os.path.join(ROOT, "build", "tarvex"))
    ap.add_argument("--threads", default=threads, help=threads_help)
    ap.add_argument("--movetime", type=int, default=2000)
    return ap
