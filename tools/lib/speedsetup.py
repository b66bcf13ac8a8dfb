"""The command line that the threaded-search measurements under tools/speed
share."""

import argparse

from project import ENGINE


def speed_parser(doc, threads, threads_help):
    """A parser with --engine, --threads (comma-separated counts) and --movetime."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--engine", default=ENGINE)
    ap.add_argument("--threads", default=threads, help=threads_help)
    ap.add_argument("--movetime", type=int, default=2000)
    return ap
