// The PV table, the root line copied from its row 0 (completed from the
// table when it ends early), and the saved root lines of a search with
// several lines.
#include <algorithm>
#include <cstring>

#include "movegen/movegen.h"
#include "position/makemove.h"
#include "search/search.h"
#include "search/tt.h"

void pv_reset(int ply) { Worker.pv_length[ply] = ply; }

// The move followed by the child's line. Ply 0 also refreshes the root
// line, ended by a 0 so that no move of an older, longer line follows.
void pv_update(int ply, Move move) {
  Move* row = Worker.pv[ply];
  const Move* child = Worker.pv[ply + 1];
  const int length = Worker.pv_length[ply + 1];
  row[0] = move;
  for (int i = 0; i < length - ply - 1; ++i) row[i + 1] = child[i];
  Worker.pv_length[ply] = length;
  if (ply != 0) return;
  Worker.root_line_length = length;
  for (int i = 0; i < length; ++i) Worker.root_line[i] = row[i];
  Worker.root_line[length] = 0;
}

void save_root_line(RootLineResult& line, int score, int depth) {
  std::memcpy(line.moves, Worker.root_line, sizeof Worker.root_line);
  line.length = Worker.root_line_length;
  line.score = score;
  line.depth = depth;
}

void restore_root_line(const RootLineResult& line) {
  std::memcpy(Worker.root_line, line.moves, sizeof Worker.root_line);
  Worker.root_line_length = line.length;
}

// Helpers' exact table entries, and those of the lines before the current
// one, cut a line short. Each position after its last move then adds its
// hash move while that is legal there: up to `depth` moves, and no further
// than a repeated position (whose move stays, as the search's own lines end)
// or the fifty-move rule. The root's move list is still being read, so the
// line's first move is taken as it is and only later plies generate moves;
// the table is only read.
void complete_root_line(int depth) {
  const int target = std::min(depth, DEEPEST_PLY);
  int length = Worker.root_line_length;
  if (length == 0 || length >= target) return;
  int made = 0;
  Move* const line = Worker.root_line;
  while (made < length && (made == 0 || is_legal_here(line[made]))) make_move(line[made++]);
  if (made == length) {
    while (length < target && !is_repetition() && FiftyCount < FIFTY_MOVE_PLIES) {
      int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
      bool null_ok = true;
      Move move;
      if (tt_probe(0, alpha, beta, move, null_ok) == TT_MISS || !is_legal_here(move)) break;
      make_move(move);
      Worker.root_line[made++] = move;
      ++length;
    }
    Worker.root_line[length] = 0;
    Worker.root_line_length = length;
  }
  while (made > 0) unmake_move(Worker.root_line[--made]);
}
