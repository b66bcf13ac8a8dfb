#!/usr/bin/env bash
# Looks for data races: builds the engine and the unit tests with clang's
# ThreadSanitizer in build-tsan/, then runs the table's concurrency tests,
# the threaded-search unit tests and a four-thread "go depth 8" of each bench
# position. Exits 1 on any report.
#
#   tools/stress/tsan.sh            # JOBS build jobs: 6 by default
#   JOBS=12 tools/stress/tsan.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-tsan
jobs=${JOBS:-6}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] && generator=()
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_LTO=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$jobs" --target tarvex unit_tests

# Any report fails the run (exit status 66), also one in a helper thread.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"

"$build/unit_tests" --gtest_brief=1 --gtest_filter='SharedTable.*:ThreadedSearch.*:Tablebase.*'

# The bench positions, each searched to depth 8 by four threads (with the
# shared Syzygy tables when the build has Fathom), a few endings the helpers
# probe the tables in, then a "go infinite" stopped during the search. Each
# line waits for the answer to the one before.
tables=$root/../shared/data/syzygy
python3 - "$build/tarvex" "$root/driver/bench.cpp" "$tables" <<'EOF'
import os, re, subprocess, sys, time
engine, bench, tables = sys.argv[1], sys.argv[2], sys.argv[3]
source = open(bench).read()
fens = re.findall(r'"([^"]+ [wb] [^"]+)"', source[source.index("BenchPositions"):])
p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

def send(line, until=None):
    p.stdin.write(line + "\n")
    p.stdin.flush()
    while until:
        out = p.stdout.readline()
        if not out:
            sys.exit("tsan.sh: the engine ended during '%s'" % line)
        if out.startswith(until):
            return out

greeting = []
p.stdin.write("uci\n")
p.stdin.flush()
while not greeting or greeting[-1] != "uciok":
    greeting.append(p.stdout.readline().strip())
send("setoption name Threads value 4")
if os.path.isdir(tables) and any("SyzygyPath" in g for g in greeting):
    send("setoption name SyzygyPath value " + tables)
    fens += ["8/8/8/4k3/8/8/3PK3/8 w - - 0 1", "8/8/3k4/8/8/8/1R6/3K2r1 w - - 0 1",
             "8/8/8/3k4/8/2Q5/8/K7 w - - 0 1"]
for fen in fens:
    send("position fen " + fen)
    print(fen, "->", send("go depth 8", "bestmove").strip(), flush=True)
send("go infinite")
time.sleep(1)
send("stop", "bestmove")
send("quit")
sys.exit(p.wait())
EOF
echo "tsan.sh: no reports"
