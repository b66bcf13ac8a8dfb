"""Where the tools find the project: its root, the built engine and the
ten bench positions (driver/bench_positions.txt, the file that "bench",
"tarvex bench" and the signature case read too)."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ENGINE = os.path.join(ROOT, "build", "tarvex")
BENCH_POSITIONS = os.path.join(ROOT, "driver", "bench_positions.txt")


def bench_fens():
    """The bench positions' FENs in their order; comment lines start with #."""
    with open(BENCH_POSITIONS) as source:
        return [line.strip() for line in source if line.strip() and not line.startswith("#")]
