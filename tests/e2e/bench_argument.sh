#!/bin/sh
# "tarvex bench": the fixed-depth benchmark ends with "N nodes M nps", N the
# engine's signature, and exits with status 0 without reading its input
# (here closed at once). Arguments: the engine, the expected node count.
out=$("$1" bench < /dev/null)
status=$?
last=$(printf '%s\n' "$out" | tail -n 1)
if [ "$status" -ne 0 ] || ! printf '%s\n' "$last" | grep -Eq "^$2 nodes [0-9]+ nps\$"; then
  printf 'expected status 0 and a last line "%s nodes M nps"; got status %s and "%s"\n' \
    "$2" "$status" "$last"
  exit 1
fi
# Ten searches, each printing its summary.
summaries=$(printf '%s\n' "$out" | grep -c '^Time: ')
if [ "$summaries" -ne 10 ]; then
  echo "expected ten search summaries, got $summaries"
  exit 1
fi
echo "bench argument: ok"
