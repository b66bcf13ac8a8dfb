// The PV table, the root line copied from its row 0, and the saved root
// lines of a search with several lines.
#include <cstring>

#include "search/search.h"

void pv_reset(int ply) { PvLength[ply] = ply; }

// The move followed by the child's line. Ply 0 also refreshes the root
// line, ended by a 0 so that no move of an older, longer line follows.
void pv_update(int ply, Move move) {
  Move* row = PvTable[ply];
  const Move* child = PvTable[ply + 1];
  const int length = PvLength[ply + 1];
  row[0] = move;
  for (int i = 0; i < length - ply - 1; ++i) row[i + 1] = child[i];
  PvLength[ply] = length;
  if (ply != 0) return;
  RootLineLength = length;
  for (int i = 0; i < length; ++i) RootLine[i] = row[i];
  RootLine[length] = 0;
}

void save_root_line(RootLineResult& line, int score, int depth) {
  std::memcpy(line.moves, RootLine, sizeof RootLine);
  line.length = RootLineLength;
  line.score = score;
  line.depth = depth;
}

void restore_root_line(const RootLineResult& line) {
  std::memcpy(RootLine, line.moves, sizeof RootLine);
  RootLineLength = line.length;
}
