#!/usr/bin/env bash
# Fuzzes the engine: builds the libFuzzer targets with clang in build-fuzz/
# (AddressSanitizer, UndefinedBehaviorSanitizer, assertions on) and runs
# fuzz_commands, fuzz_fen and fuzz_fen_tables (FEN texts searched with the
# shared Syzygy tables and helper threads) for SECONDS each, with JOBS parallel
# workers (default 1). The seed corpus of fuzz/corpus/ is only read; new
# inputs go to a scratch corpus in $FUZZ_WORK (default /tmp/tarvex-fuzz),
# findings to $FUZZ_WORK/findings/TARGET/. Exits 1 on a finding.
# FUZZ_TARGETS="fen_tables" runs only the targets named.
#
#   tools/stress/fuzz.sh 60          # one worker, a minute per target
#   tools/stress/fuzz.sh 480 4       # four workers, eight minutes per target
#
# A finding replays with build-fuzz/fuzz_TARGET FILE; minimise it with
# build-fuzz/fuzz_TARGET -minimize_crash=1 -runs=10000 FILE, and keep the
# result in fuzz/regressions/TARGET/.
set -euo pipefail

usage="usage: tools/stress/fuzz.sh SECONDS [JOBS]"
seconds=${1:?$usage}
jobs=${2:-1}
[[ $seconds =~ ^[0-9]+$ && $jobs =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }

root=$(cd "$(dirname "$0")/../.." && pwd)
work=${FUZZ_WORK:-${TMPDIR:-/tmp}/tarvex-fuzz}
build=$root/build-fuzz

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] && generator=()
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  >/dev/null
cmake --build "$build" -j"$(( jobs > 4 ? jobs : 4 ))" --target fuzz_commands fuzz_fen fuzz_fen_tables

found=0
targets=${FUZZ_TARGETS:-commands fen fen_tables}
for target in $targets; do
  corpus=$work/corpus/$target
  findings=$work/findings/$target
  log=$work/logs/$target.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # In fork mode a hang or a memory blow-up counts as a finding too.
  args=(-max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=2560
        -artifact_prefix="$findings/" -print_final_stats=1)
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs" -ignore_timeouts=0 -ignore_ooms=0)
  echo "fuzz_$target: $seconds s with $jobs job(s); log in $log"
  status=0
  (cd "$work" && "$build/fuzz_$target" "${args[@]}" "$corpus" "$root/fuzz/corpus/${target%_tables}") \
    >"$log" 2>&1 || status=$?
  # The last stats line: executions, coverage, corpus size.
  grep -E '^#[0-9]+' "$log" | tail -1 || true
  grep -E '^stat::number_of_executed_units' "$log" | tail -1 || true
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
    echo "fuzz_$target: FINDING (status $status):"
    ls "$findings"
    grep -E 'ERROR|SUMMARY|unsound|missing|Assertion' "$log" | head -20 || true
    found=1
  fi
done
exit "$found"
