#!/usr/bin/env bash
# Soak: hundreds of fast games of an engine under the referee, against
# stockfish at its lowest skill and against itself, with and without
# pondering, some with "go movetime" and "go nodes". Prints each run's
# summary; exits 1 when any run saw a fault (illegal move, time loss, crash,
# hang or protocol error).
#
# Usage: tools/stress/soak.sh [ENGINE]      (default build/tarvex)
#   SOAK_SCALE=0.1 tools/stress/soak.sh     a tenth of the games, for a quick look
#   SOAK_JOBS=8                      games at once (default 8)
#   SOAK_LOG=FILE                    every game line (default build/soak.log)
# A full run plays 500 games and takes about 15 minutes on 8 cores.
set -u
cd "$(dirname "$0")/../.."
engine=${1:-build/tarvex}
scale=${SOAK_SCALE:-1}
jobs=${SOAK_JOBS:-8}
mkdir -p build
log=${SOAK_LOG:-build/soak.log}
: >"$log"
status=0

games() { python3 -c "import sys; print(max(2, round($1 * $scale)))"; }

run() {  # a title, the number of games, then the referee's options
  local title=$1 count
  count=$(games "$2")
  shift 2
  echo "== $title ($count games)" | tee -a "$log"
  local out rc
  out=$(python3 tools/games/referee.py --games "$count" --jobs "$jobs" --random-plies 6 "$@" 2>&1)
  rc=$?
  echo "$out" >>"$log"
  [ $rc -eq 0 ] || status=1
  echo "$out" | grep -E '^(Score|Faults|Pondering)' | sed 's/^/   /'
  [ $rc -eq 0 ] || echo "   faults: see $log"
}

sf="--engine-b stockfish --skill 0"
run "against stockfish, 2+0.05"           200 --engine-a "$engine" $sf --tc 2+0.05
run "against stockfish, 2+0.05, ponder"   100 --engine-a "$engine" $sf --tc 2+0.05 --ponder
run "against itself, 2+0.05"               50 --engine-a "$engine" --engine-b "$engine" --tc 2+0.05
run "against itself, 2+0.05, ponder"       50 --engine-a "$engine" --engine-b "$engine" --tc 2+0.05 --ponder
run "against stockfish, movetime 100"      50 --engine-a "$engine" $sf --movetime 100
run "against stockfish, nodes 20000"       50 --engine-a "$engine" $sf --nodes 20000
[ $status -eq 0 ] && echo "soak: no faults" || echo "soak: FAULTS (see $log)"
exit $status
