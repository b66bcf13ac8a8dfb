// The full-width search below the root: a fail-soft principal-variation
// search in quarter plies, written as its list of steps.
#include <algorithm>
#include <cstdlib>

#include "eval/attackmap.h"
#include "eval/evaltables.h"
#include "eval/see.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "search/tt.h"

namespace {

constexpr int IID_REDUCTION = 2 * ONE_PLY;
// Internal iterative deepening from three plies on; futility below three
// plies, with the smaller margins below two.
constexpr int IID_DEPTH = 3 * ONE_PLY;
constexpr int FUTILITY_DEPTH = 3 * ONE_PLY;
constexpr int SMALL_MARGIN_DEPTH = 2 * ONE_PLY;

// Null-move reduction: three and a half plies while the opponent keeps more
// than two pieces, else three.
inline int null_move_reduction(const PlyRecord& r, int opponent) {
  return r.piece_count[opponent] > 2 ? 3 * ONE_PLY + ONE_PLY / 2 : 3 * ONE_PLY;
}

inline int futility_margin(int depth, int32_t material) {
  const bool small = depth < SMALL_MARGIN_DEPTH;
  if (material >= ENDGAME_MATERIAL) return small ? 150 : 300;
  return small ? 200 : 400;
}

// The node's moves: evasions when in check, else every move. The node's
// attack maps are built.
inline void generate_node_moves(bool in_check) {
  if (in_check) generate_evasions();
  else generate_moves_by_maps();
}

// A line's reach, its ply plus the depth left, grows by extensions up to
// twice the iteration's depth and no further: a line of checks then shrinks
// like any other, so a search to depth N ends.
inline bool extensions_end(int ply, int depth) {
  return ply * ONE_PLY + depth >= 2 * ONE_PLY * Worker.iteration_depth;
}

// Extensions of one made move at ply p, capped at one ply; clears the
// move's futility eligibility when any applies, also past the extensions'
// end, where no move is extended.
struct MoveExtension {
  int amount;
  bool futile;
};
inline MoveExtension extend(Move m, int ply, int depth, int mover, bool check, bool mate_threat,
                            bool single_reply, bool futile) {
  const PlyRecord& r = PlyRecords[ply];
  const bool prom = (m & MOVE_PROMOTION_MASK) == PROMOTE_QUEEN;
  const bool p7 = (m & MOVE_PAWN) && RelativeRank[mover][move_to(m)] == 6;
  // The capture of the last knight, bishop, rook or queen: a pawn ending.
  const bool simple = PlyRecords[ply + 1].Material < ENDGAME_MATERIAL && (m & MOVE_CAPTURE) &&
                      r.piece_count[WHITE] + r.piece_count[BLACK] == 1 &&
                      PieceValue[r.captured] > 100;
  if (!(check || mate_threat || prom || p7 || single_reply || simple)) return {0, futile};
  if (extensions_end(ply, depth)) return {0, false};
  ExtensionCounts& n = Worker.extensions;
  int e = 0;
  if (check) ++n.check, e = ONE_PLY;
  if (mate_threat) ++n.mt, e += THREE_QUARTER_PLY;
  if (prom) ++n.prom, e += THREE_QUARTER_PLY;
  if (p7) ++n.p7, e += THREE_QUARTER_PLY;
  if (single_reply) ++n.single, e += THREE_QUARTER_PLY;
  if (simple) ++n.simple, e += ONE_PLY;
  return {std::min(e, ONE_PLY), false};
}

}  // namespace

int alpha_beta(int depth, int alpha, int beta, bool null_ok) {
  const int ply = SearchPly, side = SideToMove, opponent = Opponent;
  PlyRecord& r = PlyRecords[ply];

  // 1. Poll
  if (poll_due()) search_poll();

  // 2. Stop; the parent must not copy a stale line from this ply
  if (StopFlag) {
    pv_reset(ply);
    return 0;
  }

  // 3. Repetition, or a draw by the fifty-move rule
  if (is_repetition() || fifty_move_draw()) {
    pv_reset(ply);
    return 0;
  }

  // 4. Quiescence hand-off
  if (depth < ONE_PLY || ply > MAX_SEARCH_PLY) return quiesce(depth, alpha, beta);

  // 5. Count the node
  ++Worker.nodes;
  Worker.sel_depth = std::max(Worker.sel_depth, ply);
  pv_reset(ply);

  // 5b. Mate distance: nothing here scores better than mating at the next
  // ply or worse than being mated now; a window beyond that is already cut.
  alpha = std::max(alpha, ply - MATE_SCORE);
  beta = std::min(beta, MATE_SCORE - ply - 1);
  if (alpha >= beta) return alpha;

  // 6. Hash probe
  Move hash_move;
  switch (tt_probe(depth, alpha, beta, hash_move, null_ok)) {
    case TT_UPPER_CUT:
    case TT_EXACT_CUT: return alpha;
    case TT_LOWER_CUT: return beta;
    default: break;
  }

  // 6b. Tablebase probe, right after a capture or pawn move
  int table_score;
  if (tb_probe_here(depth, table_score)) return table_score;

  // 7. Node kind
  const bool pv_node = beta - alpha > 1;

  // 8. Evaluation; the in-check test is the attack map's entry at the king
  const int eval = search_evaluate();
  const bool in_check = maps_show_check();

  // 9. Null move, or one ply from the horizon the hanging-piece cut-off
  bool mate_threat = false;
  if (null_ok && !in_check && r.piece_count[side] != 0 && eval >= beta) {
    if (depth == ONE_PLY) {
      if (!pv_node && r.extension == 0 && r.Material > ENDGAME_MATERIAL &&
          eval - hung_value(side) >= beta)
        return beta;
    } else {
      make_null_move();
      const int null_depth = depth - null_move_reduction(r, opponent);
      if (null_depth >= ONE_PLY) tt_prefetch();  // the reply probes the table
      const int v = -alpha_beta(null_depth, -beta, -beta + 1, false);
      unmake_null_move();
      // A mate found after a pass proves no mate: cut with beta instead.
      if (v >= beta) return std::abs(v) > MATE_BAND ? beta : v;
      mate_threat = v < MATE_THREAT_SCORE;
      select_attack_maps(ply);
    }
  }

  // 10. Generate
  generate_node_moves(in_check);
  const bool single_reply = in_check && ply_list_end(ply) - ply_list_start(ply) == 1;

  // 11. Internal iterative deepening
  if (hash_move == 0 && depth >= IID_DEPTH && pv_node) {
    ++Worker.iid_count;
    if (alpha_beta(depth - IID_REDUCTION, alpha, beta, true) <= alpha)
      alpha_beta(depth - IID_REDUCTION, -INFINITE_SCORE, beta, true);
    hash_move = Worker.pv[ply][0];
    select_attack_maps(ply);
    // An inner null-move cut-off leaves this ply's range empty.
    if (ply_list_start(ply) == ply_list_end(ply)) generate_node_moves(in_check);
  }

  // 12. Futility set-up
  const bool futility = depth < FUTILITY_DEPTH && !in_check && !pv_node;
  const int margin = futility ? futility_margin(depth, r.Material) : 0;

  // 13. Move loop
  score_moves(hash_move);
  int best = -INFINITE_SCORE, bound = BOUND_UPPER, legal = 0, pruned = 0;
  Move best_move = 0;
  const NodeLegality node = node_legality(in_check);
  while (const Move m = pick_move()) {
    const bool check = gives_check(m);
    if (!make_legal_move(m, node)) continue;
    ++legal;

    // Extensions
    const MoveExtension x = extend(m, ply, depth, side, check, mate_threat, single_reply, futility);
    r.extension = PlyRecords[ply + 1].extension = x.amount;
    const int child_depth = depth - ONE_PLY + x.amount;
    if (child_depth >= ONE_PLY) tt_prefetch();  // the child probes the table

    // Futility: quiet, unextended moves of a node far below alpha
    if (x.futile && !(m & (MOVE_CAPTURE | MOVE_PROMOTION_MASK)) && eval < alpha - margin) {
      unmake_move(m);
      ++pruned;
      continue;
    }

    const int v = search_child(child_depth, alpha, beta, legal == 1);
    unmake_move(m);
    if (StopFlag) return best;

    // Cut-off bookkeeping
    if (v <= best) continue;
    if (v > alpha) {
      alpha = v;
      pv_update(ply, m);
      if (v >= beta) {
        record_cutoff(m, depth, v);
        tt_store(depth, v, BOUND_LOWER, m);
        return v;
      }
      bound = BOUND_EXACT;
    }
    best = v;
    best_move = m;
  }

  // 14. After the loop. A node whose every legal move fell to futility has
  // searched nothing: it fails low with alpha and stores nothing.
  if (legal > 0 && legal == pruned) return alpha;
  // A pruned move was estimated at most eval + margin, still below alpha:
  // the fail-soft bound covers it, so moves searched and all lost prove no
  // loss while a quiet move was left out.
  if (pruned > 0) best = std::max(best, eval + margin);
  if (legal > 0) {
    tt_store(depth, best, bound, bound == BOUND_EXACT ? best_move : 0);
    return best;
  }
  return in_check ? ply - MATE_SCORE : 0;  // checkmate or stalemate
}
