#!/bin/sh
# Run under a limit on the address space:
# - a Hash size beyond it is refused, the old table is kept and the engine
#   goes on (100 MB limit);
# - a start-up table beyond it ends the engine with the allocation error
#   and exit status 1 (12 MB, enough to load the program itself).
# Arguments: the engine, its version text.
engine="$1"
version="$2"
failed=0

check() {  # name, expected status, expected output, status, output
  if [ "$4" -ne "$2" ] || [ "$5" != "$3" ]; then
    printf '%s: expected status %s and:\n%s\ngot status %s and:\n%s\n' "$1" "$2" "$3" "$4" "$5"
    failed=1
  fi
}

out=$( (ulimit -v 100000 && printf 'setoption name Hash value 200\nisready\nquit\n' | "$engine") 2>&1 )
status=$?
check "resize" 0 "$(printf '\n\t Tarvex %s \n\nsetting hash size to 200\ncould not allocate 200 MiB for the hash table: keeping 4 MiB\nreadyok\nBye' "$version")" "$status" "$out"

out=$( (ulimit -v 12000 && printf 'isready\n' | "$engine") 2>&1 )
status=$?
check "start-up" 1 "$(printf '\n\t Tarvex %s \n\nERROR: Couldn'"'"'t allocate memory for hash table' "$version")" "$status" "$out"

[ "$failed" -eq 0 ] && echo "hash allocation failure: ok"
exit "$failed"
