// Throwaway stand-ins for the search tree while it is written on its own
// branch: a plain negamax with the same entry points.
#include "eval/evaluate.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "search/search.h"

// Runs a plain negamax with a static evaluation at the leaves. alpha_beta generates and scores a
// ply's moves, draws them one by one through pick_move, and has pv_update build the line from the
// child's. The table hooks store nothing, so a position reached twice is searched twice.
void tt_new_search() {}
int tt_probe(int, int&, int&, Move& move, int&) { move = 0; return 0; }
void tt_store(int, int, int, Move) {}
void score_moves(Move hash) {
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i)
    MoveStack[i].score = MoveStack[i].move == hash ? 1 : 0;
  PlyRecords[SearchPly].pick_end = ply_list_end(SearchPly) - 1;
}
void score_captures() { score_moves(0); }
Move pick_move() {
  PlyRecord& r = PlyRecords[SearchPly];
  int best = -1, at = -1;
  for (int i = r.move_list_start; i <= r.pick_end; ++i)
    if (MoveStack[i].score > best) best = MoveStack[i].score, at = i;
  if (at < 0) return 0;
  const Move m = MoveStack[at].move;
  // The last unpicked entry fills the gap; the picked move stays in the list, just past the new
  // pick_end.
  MoveStack[at] = MoveStack[r.pick_end];
  MoveStack[r.pick_end] = {m, -1};
  --r.pick_end;
  return m;
}
void record_cutoff(Move, int, int) {}
int search_evaluate() { return evaluate(); }
int quiesce(int, int, int) { ++NodeCount; pv_reset(SearchPly); return search_evaluate(); }
int alpha_beta(int d, int alpha, int beta, int) {
  if ((NodeCount & 8191) == 0) search_poll();
  if (StopFlag) { pv_reset(SearchPly); return 0; }
  // Each ply costs 4, so depth 8 searches two plies: 8, then 4, then 0 evaluates.
  if (d <= 3) return quiesce(d, alpha, beta);
  ++NodeCount;
  pv_reset(SearchPly);
  evaluate();
  generate_moves();
  score_moves(0);
  int best = -MATE_SCORE, legal = 0;
  while (const Move m = pick_move()) {
    make_move(m);
    if (in_check(Opponent)) { unmake_move(m); continue; }
    ++legal;
    const int v = -alpha_beta(d - 4, -beta, -alpha, 1);
    unmake_move(m);
    // A stopped child returns a meaningless 0, which must not reach best or the line.
    if (StopFlag) return best;
    if (v > best) best = v;
    if (v > alpha) { alpha = v; pv_update(SearchPly, m); if (v >= beta) return v; }
  }
  // A mate further from the root scores higher for the mated side, so the winner prefers the
  // shortest.
  if (!legal) return in_check(SideToMove) ? SearchPly - MATE_SCORE : 0;
  return best;
}
void pv_reset(int ply) { PvLength[ply] = ply; }
void pv_update(int p, Move m) {
  PvTable[p][0] = m;
  // Lengths count from the root: with p = 1 and l = 4, two child moves follow m.
  const int l = PvLength[p + 1];
  for (int i = 0; i < l - p - 1; ++i) PvTable[p][i + 1] = PvTable[p + 1][i];
  PvLength[p] = l;
  if (p == 0) {
    RootLineLength = l;
    for (int i = 0; i < l; ++i) RootLine[i] = PvTable[0][i];
    RootLine[l] = 0;
  }
}
