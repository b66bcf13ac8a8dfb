#!/bin/sh
# "tarvex bench": the fixed-depth benchmark ends with "N nodes M nps", N the
# engine's signature, and exits with status 0 without reading its input
# (here closed at once). Arguments: the engine, the signature file (its
# line "bench N"). With TARVEX_E2E_UPDATE set (not 0), a run that ends in
# that form writes its N to the file instead.
expected=$(awk '$1 == "bench" { print $2 }' "$2")
out=$("$1" bench < /dev/null)
status=$?
last=$(printf '%s\n' "$out" | tail -n 1)
if [ -n "${TARVEX_E2E_UPDATE:-}" ] && [ "$TARVEX_E2E_UPDATE" != 0 ] && [ "$status" -eq 0 ] &&
   printf '%s\n' "$last" | grep -Eq '^[0-9]+ nodes [0-9]+ nps$'; then
  got=${last%% *}
  if [ "$got" != "$expected" ]; then
    sed "s/^bench [0-9]*\$/bench $got/" "$2" > "$2.new" && mv "$2.new" "$2"
    echo "bench argument: updated $(basename "$2") (bench $got)"
  fi
  expected=$got
fi
if [ "$status" -ne 0 ] || ! printf '%s\n' "$last" | grep -Eq "^$expected nodes [0-9]+ nps\$"; then
  printf 'expected status 0 and a last line "%s nodes M nps"; got status %s and "%s"\n' \
    "$expected" "$status" "$last"
  exit 1
fi
# Ten searches, each printing its summary.
summaries=$(printf '%s\n' "$out" | grep -c '^Time: ')
if [ "$summaries" -ne 10 ]; then
  echo "expected ten search summaries, got $summaries"
  exit 1
fi
echo "bench argument: ok"
