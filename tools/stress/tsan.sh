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

# Four threads on each bench position and on a few endings with the shared
# Syzygy tables, then a stopped "go infinite" (tools/stress/threaded_searches.py).
"$root/tools/stress/threaded_searches.py" --engine "$build/tarvex" \
  --tables "$root/../shared/data/syzygy"
echo "tsan.sh: no reports"
