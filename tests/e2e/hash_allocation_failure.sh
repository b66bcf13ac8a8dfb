#!/bin/sh
# A Hash size the address space cannot hold ends the engine with the
# allocation error and exit status 1 (run under a 100 MB address-space limit).
# Arguments: the engine, its version text.
engine="$1"
version="$2"
out=$( (ulimit -v 100000 && printf 'setoption name Hash value 200\nisready\n' | "$engine") 2>&1 )
status=$?
expected=$(printf '\n\t Tarvex %s \n\nsetting hash size to 200\nERROR: Couldn'"'"'t allocate memory for hash table' "$version")
if [ "$status" -ne 1 ] || [ "$out" != "$expected" ]; then
  printf 'expected status 1 and:\n%s\ngot status %s and:\n%s\n' "$expected" "$status" "$out"
  exit 1
fi
echo "hash allocation failure: ok"
