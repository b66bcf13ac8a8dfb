// The quiescence search: captures (or every evasion when in check) below
// the full-width horizon, standing pat on the static score.
#include <algorithm>

#include "eval/attackmap.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "search/search.h"

// On boards crowded with promoted queens evaluate() leaves the score range
// and reaches the mate band; the search never sees such a static score.
// After a null move the board is the one the parent evaluated just before
// making it, and the parent's maps and counts stay as they were while this
// subtree runs: the evaluation depends on the side to move only through
// its sign, so it is copied and negated instead of repeated.
int search_evaluate() {
  const int ply = SearchPly;
  if (after_null_move()) {
    copy_previous_evaluation();
    return Worker.static_score[ply] = -Worker.static_score[ply - 1];
  }
  return Worker.static_score[ply] = std::clamp(evaluate(), -STATIC_SCORE_LIMIT, STATIC_SCORE_LIMIT);
}

// Fail-hard at alpha (except a mate score), fail-soft at beta.
int quiesce(int depth, int alpha, int beta) {
  const int ply = SearchPly;

  // Poll
  if (poll_due()) search_poll();
  if (StopFlag) return 0;

  // Count the node; its line is empty
  ++Worker.nodes;
  Worker.sel_depth = std::max(Worker.sel_depth, ply);
  pv_reset(ply);

  // Deepest ply: the static score alone
  if (ply > MAX_SEARCH_PLY) return search_evaluate();

  // Repetition, or a draw by the fifty-move rule (evasions can be quiet)
  if (is_repetition() || fifty_move_draw()) return 0;

  // Stand pat; the evaluation also builds the attack maps read below
  const int stand = search_evaluate();
  if (stand >= beta) return stand;

  // Generate: every evasion when in check, else the captures
  const bool in_check = maps_show_check();
  if (in_check) {
    generate_evasions();
    if (ply_list_start(ply) == ply_list_end(ply)) return ply - MATE_SCORE;
    score_moves(0);
  } else {
    generate_captures();
    score_captures();
  }
  if (stand > alpha) alpha = stand;

  // Move loop
  const NodeLegality node = node_legality(in_check);
  while (const Move m = pick_move()) {
    if (!make_legal_move(m, node)) continue;
    const int v = -quiesce(depth - ONE_PLY, -beta, -alpha);
    unmake_move(m);
    if (v > alpha) {
      alpha = v;
      if (v >= beta) return v;
    }
  }
  return alpha;
}
