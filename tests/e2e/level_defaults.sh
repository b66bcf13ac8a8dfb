#!/bin/sh
# A fresh engine plays "UCI_LimitStrength" at the announced default of
# "UCI_Elo" (1500): the same search, node for node, as with 1500 set. The
# move played may differ (the level's random choice), the node count of
# the last line may not. Argument: the engine.
last_nodes() {
  printf 'uci\nsetoption name UCI_LimitStrength value true\n%s\nposition startpos\ngo depth 8\n' \
    "$2" | "$1" | grep '^info depth' | tail -n 1 | sed 's/.* nodes \([0-9]*\) .*/\1/'
}
alone=$(last_nodes "$1" "")
set=$(last_nodes "$1" "setoption name UCI_Elo value 1500")
if [ -z "$set" ] || [ "$alone" != "$set" ]; then
  echo "level defaults: UCI_LimitStrength alone searched $alone nodes, with UCI_Elo 1500 $set"
  exit 1
fi
