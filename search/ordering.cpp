// Move ordering: the scorers of the full-width and quiescence lists, the
// pick that hands out the best remaining entry, and the killers and history
// that cut-offs leave behind.
#include "eval/see.h"
#include "movegen/movestack.h"
#include "position/board.h"
#include "search/search.h"
#include "search/threads.h"

namespace {

constexpr int32_t HASH_MOVE_SCORE = 1000000;
constexpr int32_t MATE_KILLER_SCORE = 900000;
constexpr int32_t WINNING_CAPTURE_SCORE = 800000;
constexpr int32_t EVEN_CAPTURE_SCORE = 750000;
constexpr int32_t GOOD_LOOKING_CAPTURE_SCORE = 600000;
constexpr int32_t BAD_LOOKING_CAPTURE_SCORE = 550000;
constexpr int32_t KILLER1_SCORE = 500000;
constexpr int32_t KILLER2_SCORE = 400000;
constexpr int32_t QUIESCE_CAPTURE_SCORE = 100000;
constexpr int32_t NEVER_PICKED = -1;
// A cut-off above this is a mate found; its move goes to the mate killer.

// Full-width score of a capture: by victim and attacker, the exchange asked
// only when a more valuable piece takes a less valuable one.
inline int32_t capture_score(Move m) {
  const int32_t victim = PieceValue[Board[move_to(m)]];
  const int32_t attacker = PieceValue[Board[move_from(m)]];
  if (victim > attacker) return WINNING_CAPTURE_SCORE + victim - attacker;
  if (victim == attacker) return EVEN_CAPTURE_SCORE + victim;
  const int32_t base = quicksee(m) > 0 ? GOOD_LOOKING_CAPTURE_SCORE : BAD_LOOKING_CAPTURE_SCORE;
  return base + victim - attacker;
}

// The divisor of one list's history scores, d = history_max + 1, as a
// multiplier and a shift: for every n below 2^40, n / d is
// (n * magic) >> shift with shift = 40 + ceil(log2 d) and
// magic = ceil(2^shift / d), below 2^41 (Granlund and Montgomery's bound).
struct HistoryScale {
  uint64_t magic;
  int shift;
};

inline HistoryScale history_scale() {
  using Wide = unsigned __int128;
  const uint64_t divisor = uint64_t(Worker.history_max) + 1;
  const int shift = 40 + (divisor == 1 ? 0 : 64 - __builtin_clzll(divisor - 1));
  return {uint64_t(((Wide(1) << shift) - 1) / divisor + 1), shift};
}

// History scaled to 0..255 by the search's largest counter: h * 256 /
// (history_max + 1), in 64 bits since h * 256 passes 32 bits in long
// analyses.
inline int32_t history_score(int side, Move m, const HistoryScale& scale) {
  const uint64_t scaled = uint64_t(Worker.history[side][move_from(m)][move_to(m)]) * 256;
  return int32_t(uint64_t((unsigned __int128)scaled * scale.magic >> scale.shift));
}

inline int32_t full_width_score(Move m, Move hash_move, const Killers& r, int side,
                                const HistoryScale& scale) {
  if (m == hash_move) return HASH_MOVE_SCORE;
  if (m & MOVE_CAPTURE) return capture_score(m);
  if (m == r.mate_killer) return MATE_KILLER_SCORE;
  if (m == r.killer1) return KILLER1_SCORE;
  if (m == r.killer2) return KILLER2_SCORE;
  return history_score(side, m, scale);
}

// Quiescence score: most valuable victim first; a capture that loses
// material by the exchange estimate is never handed out. Queen promotions
// by a push score 0 and come after the captures.
inline int32_t quiesce_score(Move m) {
  if (!(m & MOVE_CAPTURE)) return 0;
  const int32_t victim = PieceValue[Board[move_to(m)]];
  const int32_t attacker = PieceValue[Board[move_from(m)]];
  if (attacker > victim && quicksee(m) < 0) return NEVER_PICKED;
  return QUIESCE_CAPTURE_SCORE + victim - attacker;
}

}  // namespace

void score_moves(Move hash_move) {
  PlyRecord& r = PlyRecords[SearchPly];
  const Killers& killers = Worker.killers[SearchPly];
  const int side = SideToMove, end = ply_list_end(SearchPly);
  const HistoryScale scale = history_scale();
  for (int i = r.move_list_start; i < end; ++i)
    MoveStack[i].score = full_width_score(MoveStack[i].move, hash_move, killers, side, scale);
  r.pick_end = end - 1;
}

void score_captures() {
  PlyRecord& r = PlyRecords[SearchPly];
  const int end = ply_list_end(SearchPly);
  for (int i = r.move_list_start; i < end; ++i) MoveStack[i].score = quiesce_score(MoveStack[i].move);
  r.pick_end = end - 1;
}

// The first entry with the highest score up to pick_end wins; the entry at
// pick_end fills its place and the picked move is parked there with -1. So
// among equal scores the order is not always the generation order.
Move pick_move() {
  PlyRecord& r = PlyRecords[SearchPly];
  const int last = r.pick_end;
  int best = -1;
  int32_t top = NEVER_PICKED;
  for (int i = r.move_list_start; i <= last; ++i)
    if (MoveStack[i].score > top) {
      top = MoveStack[i].score;
      best = i;
    }
  if (best < 0) return 0;
  const Move m = MoveStack[best].move;
  MoveStack[best] = MoveStack[last];
  MoveStack[last] = {m, NEVER_PICKED};
  r.pick_end = last - 1;
  return m;
}

// Captures teach nothing. A killer slot may repeat the other one.
void record_cutoff(Move move, int depth, int score) {
  if (move & MOVE_CAPTURE) return;
  Killers& r = Worker.killers[SearchPly];
  if (score > MATE_KILLER_THRESHOLD) {
    r.mate_killer = move;
  } else {
    r.killer2 = r.killer1;
    r.killer1 = move;
  }
  uint32_t& h = Worker.history[SideToMove][move_from(move)][move_to(move)];
  h += uint32_t(depth);
  if (h > Worker.history_max) Worker.history_max = h;
}

void forget_killers() {
  for (Killers& killers : Worker.killers) killers = {};
  if (is_main_thread()) forget_helper_killers();
}
