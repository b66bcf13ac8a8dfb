#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "eval/attackmap.h"
#include "eval/evaluate.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "position/moveinput.h"
#include "search/search.h"
#include "search/tt.h"
#include "search/wdl.h"
#include "test_support.h"

namespace {

using TableProbe = EngineTest;
using Picking = EngineTest;
using Scoring = EngineTest;
using Cutoffs = EngineTest;
using Quiescence = EngineTest;
using FullWidth = EngineTest;
using PvLine = EngineTest;

// A fresh search from the FEN at ply 0 (no killers or lines of an earlier
// case) whose clock never stops it.
void reset_search(const char* fen) {
  std::memset(PlyRecords, 0, sizeof PlyRecords);
  set_position(fen);
  new_search();
  tt_clear();
  StopTime = INT64_MAX;
  Worker.iteration_depth = MAX_SEARCH_PLY;  // no line reaches the extensions' end
}

// Searches the current position as a node at ply p, its list at the top of
// the move stack's room for that ply.
void place_at_ply(int p) {
  SearchPly = p;
  PlyRecords[p].Material = compute_material();
  PlyRecords[p].move_list_start = p * MOVES_PER_PLY;
}

Move move_of(const char* text) {
  const Move m = text_to_move(text);
  EXPECT_NE(m, 0u) << text;
  return m;
}

void play(const char* text) { make_move(move_of(text)); }

// The ordering score of a move in the current ply's list.
int score_of(Move m) {
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i)
    if (MoveStack[i].move == m) return MoveStack[i].score;
  ADD_FAILURE() << "move not in the list";
  return 0;
}

const TransEntry& slot_of_current_key() {
  return TransTable[HashKey % uint64_t(TransEntryCount)];
}
bool table_holds_current_key() {
  const TransEntry& e = slot_of_current_key();
  return holds_key(tt_load(e.check), tt_load(e.data), HashKey);
}

// King shuffles back to the start: the position repeats at ply 4.
const char* const ROOK_ENDING = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
void shuffle_kings() {
  for (const char* m : {"e1d1", "e8d8", "d1e1", "d8e8"}) play(m);
}

}  // namespace

// ---------------------------------------------------------------- table

TEST_F(TableProbe, ProbeResults) {
  const Move M = make_move_word(0x14, 0x34, MOVE_PAWN);  // e2e4
  struct Case {
    const char* what;
    int depth, score, bound;
    int probe_depth, alpha, beta, ply;
    int code, alpha_after, beta_after;
    bool null_after;
  } cases[] = {
      {"shallow upper bound below beta", 4, 50, BOUND_UPPER, 8, 0, 100, 0, TT_NO_CUT, 0, 100, 0},
      {"upper bound at alpha", 8, -50, BOUND_UPPER, 8, 0, 100, 0, TT_UPPER_CUT, -50, 100, 0},
      {"upper bound inside the window", 8, 50, BOUND_UPPER, 8, 0, 100, 0, TT_NO_CUT, 0, 100, 0},
      {"upper bound at beta keeps the null move", 8, 100, BOUND_UPPER, 8, 0, 100, 0, TT_NO_CUT, 0,
       100, 1},
      {"exact outside the window", 8, 500, BOUND_EXACT, 8, 0, 100, 0, TT_EXACT_CUT, 500, 100, 1},
      {"lower bound 120 vs beta 100", 8, 120, BOUND_LOWER, 8, 0, 100, 0, TT_LOWER_CUT, 0, 120, 1},
      {"lower bound 120 vs beta 150", 8, 120, BOUND_LOWER, 8, 0, 150, 0, TT_NO_CUT, 0, 150, 1},
      {"mate 32766 at ply 5", 8, 32766, BOUND_EXACT, 8, 0, 100, 5, TT_EXACT_CUT, 32761, 100, 1},
      {"mated -32766 at ply 5", 8, -32766, BOUND_EXACT, 8, 0, 100, 5, TT_EXACT_CUT, -32761, 100, 1},
      {"32467 is no mate", 8, 32467, BOUND_EXACT, 8, 0, 100, 5, TT_EXACT_CUT, 32467, 100, 1},
  };
  for (const Case& c : cases) {
    tt_clear();
    HashKey = 0x123456789ABCDEF0ull;
    SearchPly = 0;
    tt_store(c.depth, c.score, c.bound, c.bound == BOUND_UPPER ? 0 : M);
    SearchPly = c.ply;
    int alpha = c.alpha, beta = c.beta;
    bool null_ok = true;
    Move move = 7;
    EXPECT_EQ(tt_probe(c.probe_depth, alpha, beta, move, null_ok), c.code) << c.what;
    EXPECT_EQ(alpha, c.alpha_after) << c.what;
    EXPECT_EQ(beta, c.beta_after) << c.what;
    EXPECT_EQ(null_ok, c.null_after) << c.what;
    EXPECT_EQ(move, c.bound == BOUND_UPPER ? 0u : M) << c.what;  // shallow entries give it too
  }
  SearchPly = 0;
}

// A mate keeps its length through the table: four plies from the node
// that stored it at ply 3 (mate at ply 7) is four plies from a probe at
// ply 5 (mate at ply 9), for either side. It read back as 32755, a mate
// three plies longer than the truth.
TEST_F(TableProbe, MateScoresKeepTheirDistance) {
  for (const int sign : {1, -1}) {
    tt_clear();
    HashKey = 0x123456789ABCDEF0ull;
    SearchPly = 3;
    tt_store(8, sign * (MATE_SCORE - 7), BOUND_EXACT, 0);
    SearchPly = 5;
    int alpha = 0, beta = 100;
    bool null_ok = true;
    Move move;
    EXPECT_EQ(tt_probe(8, alpha, beta, move, null_ok), TT_EXACT_CUT);
    EXPECT_EQ(alpha, sign * (MATE_SCORE - 9));
  }
  SearchPly = 0;
}

TEST_F(TableProbe, MissAndReplacement) {
  tt_clear();
  tt_new_search();
  const uint64_t first = 0x0F0F0F0F12345678ull;
  const uint64_t second = first + uint64_t(TransEntryCount);  // the same slot
  auto holds = [](uint64_t key) {
    HashKey = key;
    int alpha = -5, beta = 5;
    bool null_ok = true;
    Move move = 99;
    const int code = tt_probe(0, alpha, beta, move, null_ok);
    if (code == TT_MISS) {
      EXPECT_EQ(move, 0u);
      EXPECT_EQ(alpha, -5);
      EXPECT_EQ(beta, 5);
      EXPECT_TRUE(null_ok);
    }
    return code != TT_MISS;
  };
  auto store = [](uint64_t key, int depth) {
    HashKey = key;
    tt_store(depth, 10, BOUND_EXACT, 0x1434);
  };
  EXPECT_FALSE(holds(first));
  store(first, 12);
  store(second, 8);  // shallower, same search: declined
  EXPECT_TRUE(holds(first));
  EXPECT_FALSE(holds(second));
  store(second, 12);  // as deep: replaces
  EXPECT_TRUE(holds(second));
  EXPECT_FALSE(holds(first));
  store(first, 40);
  tt_new_search();
  store(second, 0);  // an older search's entry gives way to any depth
  EXPECT_TRUE(holds(second));
  EXPECT_FALSE(holds(first));
}

// The slot without a division is the key modulo the count, for the start-up
// count, the counts of the Hash sizes and other counts up to 2^31 - 1.
TEST_F(TableProbe, SlotIndexIsTheKeyModuloTheCount) {
  const int32_t start_count = TransEntryCount;
  const int32_t counts[] = {1, 2, 3, 7, 1000003, 262144, 262142, 16777214, 0x40000000, INT32_MAX};
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (const int32_t count : counts) {
    TransEntryCount = count;
    tt_set_slot_factor();
    std::vector<uint64_t> keys = {0, 1, uint64_t(count) - 1, uint64_t(count), ~0ull, ~0ull - 1,
                                  1ull << 63, (1ull << 63) - 1};
    for (int i = 0; i < 2000; ++i) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      keys.push_back(state);
    }
    for (const uint64_t key : keys)
      ASSERT_EQ(tt_slot_index(key), key % uint64_t(count)) << "key " << key << " count " << count;
  }
  TransEntryCount = start_count;
  tt_set_slot_factor();
}

// ---------------------------------------------------------------- ordering

TEST_F(Picking, HandOutOrder) {
  PlyRecord& r = PlyRecords[0];
  r.move_list_start = 0;
  PlyRecords[1].move_list_start = 3;
  SearchPly = 0;
  const auto fill = [&](int score) {
    for (int i = 0; i < 3; ++i) MoveStack[i] = {Move(i + 1), score};
    r.pick_end = 2;
  };
  fill(0);
  EXPECT_EQ(pick_move(), 1u);
  EXPECT_EQ(pick_move(), 3u);  // the last entry filled the first one's place
  EXPECT_EQ(pick_move(), 2u);
  EXPECT_EQ(pick_move(), 0u);
  fill(-1);
  EXPECT_EQ(pick_move(), 0u);
  r.move_list_start = 5;  // an empty list: pick_end lies before its start
  r.pick_end = 4;
  EXPECT_EQ(pick_move(), 0u);
}

TEST_F(Scoring, FullWidthScores) {
  // Queen takes a pawn defended by a pawn; killers and history on quiet moves.
  reset_search("4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1");
  const Move qxd5 = move_of("d1d5"), qd2 = move_of("d1d2"), kf1 = move_of("e1f1"),
             kf2 = move_of("e1f2"), qd3 = move_of("d1d3"), qa4 = move_of("d1a4");
  search_evaluate();
  Worker.killers[0].killer1 = qd2;
  Worker.killers[0].killer2 = kf1;
  Worker.killers[0].mate_killer = qd3;
  generate_moves();
  score_moves(0);
  EXPECT_EQ(score_of(qxd5), 549050);
  EXPECT_EQ(score_of(qd3), 900000);
  EXPECT_EQ(score_of(qd2), 500000);
  EXPECT_EQ(score_of(kf1), 400000);
  EXPECT_EQ(score_of(kf2), 0);  // quiet moves at search start
  EXPECT_EQ(pick_move(), qd3);
  EXPECT_EQ(pick_move(), qxd5);
  EXPECT_EQ(pick_move(), qd2);

  // The hash move wins even as a capture; a capture killer keeps its capture score.
  Worker.killers[0].killer1 = qxd5;
  score_moves(qxd5);
  EXPECT_EQ(score_of(qxd5), 1000000);
  score_moves(0);
  EXPECT_EQ(score_of(qxd5), 549050);

  // History scaled by the maximum in 64 bits, even at the counters' limit.
  Worker.history[WHITE][move_from(qa4)][move_to(qa4)] = 50;
  Worker.history_max = 100;
  score_moves(0);
  EXPECT_EQ(score_of(qa4), 50 * 256 / 101);
  Worker.history[WHITE][move_from(qa4)][move_to(qa4)] = UINT32_MAX;
  Worker.history_max = UINT32_MAX;
  score_moves(0);
  EXPECT_EQ(score_of(qa4), 255);

  // The scaled score is the exact quotient wherever it meets a whole number
  // or falls just below one, and for a counter above the maximum.
  const uint32_t pairs[][2] = {
      {1, 0}, {1, 1}, {3, 2}, {127, 127}, {255, 255}, {16777215, 16777215},
      {UINT32_MAX - 1, UINT32_MAX}, {1u << 31, UINT32_MAX}, {UINT32_MAX, 0}, {4294967, 4294967}};
  auto check = [&](uint32_t h, uint32_t max) {
    Worker.history[WHITE][move_from(qa4)][move_to(qa4)] = h;
    Worker.history_max = max;
    score_moves(0);
    EXPECT_EQ(score_of(qa4), int32_t(uint64_t(h) * 256 / (uint64_t(max) + 1)))
        << "h " << h << " max " << max;
  };
  for (const auto& [h, max] : pairs) check(h, max);
  // Divisors on either side of each power of two: the multiplier is largest
  // just above one.
  for (int k = 1; k < 32; ++k) {
    const uint32_t power = 1u << k;
    for (const uint32_t max : {power - 2, power - 1, power}) {
      check(max, max);
      check(max - 1, max);
      check(max / 2 + 1, max);
    }
  }
  uint64_t state = 12345;
  for (int i = 0; i < 1000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const uint32_t max = uint32_t(state >> 32) >> (i % 32);
    check(uint32_t(uint64_t(max) * (state & 0xFFFF) >> 16), max);
  }
}

TEST_F(Scoring, QuiescenceScoresAndOrder) {
  // An even rook capture, en passant onto an undefended square, a queen
  // capture of a defended pawn and a queen promotion by a push.
  reset_search("q3k3/7P/8/r2pP3/8/8/8/R2QK3 w - d6 0 1");
  const Move rxa5 = move_of("a1a5"), ep = move_of("e5d6"), qxd5 = move_of("d1d5"),
             promote = move_of("h7h8q");
  search_evaluate();
  generate_captures();
  score_captures();
  EXPECT_EQ(score_of(rxa5), 100000);
  EXPECT_EQ(score_of(ep), 99900);
  EXPECT_EQ(score_of(qxd5), -1);
  EXPECT_EQ(score_of(promote), 0);
  EXPECT_EQ(pick_move(), rxa5);
  EXPECT_EQ(pick_move(), ep);
  EXPECT_EQ(pick_move(), promote);
  EXPECT_EQ(pick_move(), 0u) << "a losing capture is never handed out";
}

TEST_F(Cutoffs, KillersAndHistory) {
  reset_search(START_FEN);
  const Move a = move_of("g1f3"), b = move_of("b1c3"), c = move_of("e2e4");
  Killers& r = Worker.killers[0];
  record_cutoff(a, 8, 32766);
  EXPECT_EQ(r.mate_killer, a);
  EXPECT_EQ(r.killer1, 0u);
  EXPECT_EQ(r.killer2, 0u);
  record_cutoff(b, 8, 500);
  record_cutoff(c, 12, 500);
  EXPECT_EQ(r.killer1, c);
  EXPECT_EQ(r.killer2, b);
  EXPECT_EQ(r.mate_killer, a);
  record_cutoff(c, 12, 500);
  EXPECT_EQ(r.killer2, c) << "both slots may hold the same move";
  EXPECT_EQ(Worker.history[WHITE][move_from(c)][move_to(c)], 24u);
  EXPECT_EQ(Worker.history_max, 24u);

  const Move capture = make_move_word(0x33, 0x44, MOVE_CAPTURE);
  record_cutoff(capture, 40, 500);
  EXPECT_EQ(r.killer1, c);
  EXPECT_EQ(Worker.history[WHITE][0x33][0x44], 0u);
  EXPECT_EQ(Worker.history_max, 24u);
}

// A new search clears the thread's search state in one reset, all but the
// killers (which carry over until forgotten) and the thread's index.
TEST_F(Cutoffs, NewSearchKeepsOnlyTheKillers) {
  reset_search(START_FEN);
  const Move a = move_of("g1f3");
  record_cutoff(a, 8, 500);
  Worker.nodes = 5;
  Worker.sel_depth = 9;
  Worker.lines_done = 2;
  Worker.root_line[0] = a;
  Worker.root_line_length = 1;
  new_search();
  EXPECT_EQ(Worker.nodes, 0u);
  EXPECT_EQ(Worker.sel_depth, 0);
  EXPECT_EQ(Worker.lines_done, 0);
  EXPECT_EQ(Worker.root_line[0], 0u);
  EXPECT_EQ(Worker.root_line_length, 0);
  EXPECT_EQ(Worker.history[WHITE][move_from(a)][move_to(a)], 0u);
  EXPECT_EQ(Worker.history_max, 0u);
  EXPECT_EQ(Worker.killers[0].killer1, a) << "the killers carry over";
  EXPECT_TRUE(is_main_thread());
  forget_killers();
  EXPECT_EQ(Worker.killers[0].killer1, 0u);
}

// ---------------------------------------------------------------- quiesce

TEST_F(Quiescence, InCheck) {
  // Every evasion illegal (the king steps back along the rook's line): no
  // mate score, alpha rises to the stand-pat score.
  reset_search("k2rrr2/8/8/8/4K3/8/8/8 w - - 0 1");
  int stand = search_evaluate();
  generate_evasions();
  EXPECT_EQ(ply_list_end(0) - ply_list_start(0), 1);
  EXPECT_EQ(quiesce(0, -INFINITE_SCORE, INFINITE_SCORE), stand);

  // Mated, but the static score reaches beta: the check is not looked at.
  const char* mated = "7k/8/8/8/8/QQQ5/6q1/5b1K w - - 0 1";
  reset_search(mated);
  stand = search_evaluate();
  ASSERT_GT(stand, 100);
  EXPECT_EQ(quiesce(0, 0, 100), stand);

  // No pseudo-legal evasion at ply 7.
  reset_search(mated);
  place_at_ply(7);
  EXPECT_EQ(quiesce(0, -INFINITE_SCORE, INFINITE_SCORE), -32760);
  SearchPly = 0;
}

TEST_F(Quiescence, RepetitionAndDeepestPly) {
  reset_search(ROOK_ENDING);
  shuffle_kings();
  ASSERT_EQ(SearchPly, 4);
  // The repetition is found before evaluating: ply 4's maps stay untouched.
  std::memset(AttackMapStorage[4], 0xAA, ATTACK_BLOCK);
  EXPECT_EQ(quiesce(0, -100, 100), 0);
  EXPECT_EQ(AttackMapStorage[4][WHITE_MAP_OFFSET + 0x34], 0xAA);

  // At ply 51 the static score, outside the window and with no repetition test.
  place_at_ply(51);
  const int stand = search_evaluate();
  ASSERT_GT(stand, 100);
  EXPECT_EQ(quiesce(0, -10, 10), stand);
  EXPECT_EQ(Worker.pv_length[51], 51);
  SearchPly = 0;
}

TEST_F(Quiescence, PushPromotionIsSearched) {
  reset_search("7k/P7/8/8/8/8/8/4K3 w - - 0 1");
  const int stand = search_evaluate();
  EXPECT_GT(quiesce(0, -INFINITE_SCORE, INFINITE_SCORE), stand + 700);
}

TEST_F(Quiescence, CrowdedBoardScoreIsClamped) {
  const char* queens = "7k/5ppp/8/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK b - - 0 1";
  reset_search(queens);
  ASSERT_LT(evaluate(), -STATIC_SCORE_LIMIT);  // the fixture's point
  EXPECT_EQ(search_evaluate(), -STATIC_SCORE_LIMIT);
  EXPECT_EQ(quiesce(0, -INFINITE_SCORE, INFINITE_SCORE), -STATIC_SCORE_LIMIT);
  reset_search("7k/5ppp/8/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - - 0 1");
  EXPECT_EQ(quiesce(0, -INFINITE_SCORE, INFINITE_SCORE), STATIC_SCORE_LIMIT);
  // A real position is unchanged.
  reset_search(ROOK_ENDING);
  EXPECT_EQ(search_evaluate(), evaluate());
}

// ---------------------------------------------------------------- alpha-beta

TEST_F(FullWidth, EndsOfTheGame) {
  struct Case {
    const char* fen;
    int ply, expected;
  } cases[] = {
      {"7k/8/8/8/8/QQQ5/6q1/5b1K w - - 0 1", 3, -32764},  // checkmate at ply 3
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, 0},           // stalemate
  };
  for (const Case& c : cases) {
    reset_search(c.fen);
    place_at_ply(c.ply);
    EXPECT_EQ(alpha_beta(8, -INFINITE_SCORE, INFINITE_SCORE, 1), c.expected) << c.fen;
  }
  SearchPly = 0;
}

// Returns before the entry gate empty the node's line, so the parent never
// copies a stale one.
TEST_F(FullWidth, RepetitionAndStopEmptyTheLine) {
  reset_search(ROOK_ENDING);
  shuffle_kings();
  Worker.pv_length[4] = 9;
  EXPECT_EQ(alpha_beta(8, -100, 100, 1), 0);
  EXPECT_EQ(Worker.pv_length[4], 4);
  EXPECT_EQ(Worker.nodes, 0u);

  reset_search(START_FEN);
  StopFlag = true;
  Worker.pv_length[0] = 9;
  EXPECT_EQ(alpha_beta(8, -100, 100, 1), 0);
  EXPECT_EQ(Worker.pv_length[0], 0);
}

// One ply from the horizon a non-PV node well above beta with nothing hanging
// cuts at once, but only while the material is above 2730.
TEST_F(FullWidth, HangingPieceCutoffNeedsMaterialAbove2730) {
  for (int32_t material : {2731, 2730}) {
    reset_search("4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1");
    PlyRecords[0].Material = material;
    const int beta = search_evaluate() - 50;
    GameHistory[1].move = 0xDEAD;
    const int v = alpha_beta(4, beta - 1, beta, 1);
    if (material == 2731) {
      EXPECT_EQ(v, beta);
      EXPECT_EQ(Worker.nodes, 1u);
    } else {
      EXPECT_GT(Worker.nodes, 1u);
      EXPECT_NE(GameHistory[1].move, 0u) << "no null move either";
    }
  }
}

// The null move writes move 0 into the next game-history entry; after a
// null-move cut-off nothing else has been played there.
TEST_F(FullWidth, NullMoveConditions) {
  struct Case {
    const char* what;
    const char* fen;
    bool upper_bound_entry, null_move;
  } cases[] = {
      {"a queen: null move", "4k3/8/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", false, true},
      {"pawns only: none", "4k3/8/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", false, false},
      {"shallow upper bound below beta: none", "4k3/8/8/8/8/8/PPPPPPPP/3QK3 w - - 0 1", true,
       false},
  };
  for (const Case& c : cases) {
    reset_search(c.fen);
    const int beta = search_evaluate() - 50;
    if (c.upper_bound_entry) tt_store(0, beta - 10, BOUND_UPPER, 0);
    GameHistory[1].move = 0xDEAD;
    alpha_beta(8, beta - 1, beta, 1);
    EXPECT_EQ(GameHistory[1].move == 0, c.null_move) << c.what;
  }
}

// After a pass Kb8 is forced and Rh8 mates (the killer makes the reply at
// ply 2 try it first): a mate found after a pass is no proven mate, so the
// null move cuts with beta.
TEST_F(FullWidth, NullMoveMateScoreCutsWithBeta) {
  reset_search("k7/8/1K6/8/8/8/8/7R w - - 0 1");
  Worker.killers[2].mate_killer = make_move_word(H1, H8, 0);
  EXPECT_EQ(alpha_beta(20, 299, 300, 1), 300);
  EXPECT_EQ(GameHistory[1].move, 0u) << "the cut came from the null move";
  EXPECT_EQ(Worker.killers[2].killer1, 0u);
}

// The child's table entry shows the depth it was searched with.
TEST_F(FullWidth, ExtensionsAreCappedAtOnePly) {
  struct Case {
    const char* fen;
    const char* move;
    int child_depth;
  } cases[] = {
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 8},  // check and queen: 4, not 7
      {"k7/8/4P3/8/8/8/8/4K3 w - - 0 1", "e6e7", 7},   // seventh rank: 3
      {"4k3/8/8/8/8/8/3n1P2/4K3 w - - 0 1", "e1d2", 8},   // the last piece: a pawn ending
      {"4k3/8/8/8/8/8/3n1P2/4K1N1 w - - 0 1", "e1d2", 4},  // one of two pieces
  };
  for (const Case& c : cases) {
    reset_search(c.fen);
    const Move m = move_of(c.move);
    Worker.killers[0].mate_killer = m;  // searched first, as a PV node
    alpha_beta(8, -INFINITE_SCORE, INFINITE_SCORE, 1);
    make_move(m);
    ASSERT_TRUE(table_holds_current_key()) << c.move;
    EXPECT_EQ(depth_of(slot_of_current_key().data), c.child_depth) << c.move;
    unmake_move(m);
  }
}

// A non-PV node far below alpha: futility prunes its quiet moves but never a
// capture, a promotion or a check; the move found fails high, is stored as a
// lower bound and becomes a killer only when quiet.
TEST_F(FullWidth, FutilityAndFailHigh) {
  struct Case {
    const char* what;
    const char* fen;
    const char* move;
    bool quiet;
  } cases[] = {
      {"capture", "r6k/8/8/3q4/8/2N5/8/4K3 w - - 0 1", "c3d5", false},
      {"promotion", "8/1P4k1/8/8/8/8/7r/4K3 w - - 0 1", "b7b8q", true},
      {"check", "r2q3k/8/8/6N1/8/8/8/4K3 w - - 0 1", "g5f7", true},
  };
  for (const Case& c : cases) {
    reset_search(c.fen);
    const Move m = move_of(c.move);
    const int eval = search_evaluate();
    const int margin = PlyRecords[0].Material >= 2730 ? 300 : 400;
    const int alpha = eval + margin + 1;
    const int v = alpha_beta(8, alpha, alpha + 1, 1);
    EXPECT_GT(v, alpha) << c.what;
    const TransEntry& e = slot_of_current_key();
    ASSERT_TRUE(table_holds_current_key()) << c.what;
    EXPECT_EQ((info_of(e.data) >> 24) & 3, uint32_t(BOUND_LOWER)) << c.what;
    EXPECT_EQ(info_of(e.data) & 0xFFFFFF, m) << c.what;
    EXPECT_EQ(score_of(e.data), v) << c.what;
    EXPECT_EQ(Worker.killers[0].killer1, c.quiet ? m : 0u) << c.what;
  }
}

// Every legal move pruned: a sound fail-low (alpha), and no table entry.
TEST_F(FullWidth, NodeEmptiedByFutilityFailsLowWithAlpha) {
  reset_search("r2q3k/8/8/8/8/8/8/4K3 w - - 0 1");
  const int alpha = search_evaluate() + 401;
  EXPECT_EQ(alpha_beta(8, alpha, alpha + 1, 1), alpha);
  EXPECT_FALSE(table_holds_current_key());
  EXPECT_EQ(Worker.nodes, 1u);
}

// The inner search of internal iterative deepening ends in a null-move
// cut-off, which leaves the node's move range empty: the node generates its
// moves again instead of scoring a stalemate.
TEST_F(FullWidth, IterativeDeepeningRefillsAnEmptiedRange) {
  reset_search("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  const int v = alpha_beta(13, 0, 100, 0);
  EXPECT_EQ(Worker.iid_count, 1u);
  EXPECT_GE(v, 100);
  EXPECT_NE(Worker.pv[0][0], 0u);
}

// The deepest plies: a full-width node at ply 50 after the longest game the
// commands accept, with its list at the top of the move stack.
TEST_F(FullWidth, DeepestPlyAfterTheLongestGame) {
  reset_search("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1");
  GamePly = MAX_COMMAND_GAME_PLY;
  GameHistory[GamePly].key = HashKey;
  place_at_ply(MAX_SEARCH_PLY);
  const int v = alpha_beta(5 * ONE_PLY, -INFINITE_SCORE, INFINITE_SCORE, 1);
  EXPECT_GT(v, -MATE_BAND);
  EXPECT_LT(v, MATE_BAND);
  EXPECT_EQ(SearchPly, MAX_SEARCH_PLY);
  EXPECT_EQ(GamePly, MAX_COMMAND_GAME_PLY);
  SearchPly = 0;
}

// Mates from ply 0: mated at ply p scores p - 32767. A mate in one needs one
// ply (the check extends the reply); a mate in two three plies.
TEST_F(FullWidth, FindsMates) {
  struct Case {
    const char* fen;
    int depth, expected, line_length;
    const char* first;  // the mating move, where it is the only one
  } cases[] = {
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 4, 32766, 1, "h1h8"},
      {"6k1/5ppp/8/8/8/8/1q3PPP/1R1R2K1 w - - 0 1", 4, 32766, 1, "d1d8"},  // not Rxb2
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 12, 32764, 3, nullptr},            // Kb6 or Kc7
      {"2k5/8/3K4/8/8/8/8/7R w - - 0 1", 12, 32764, 3, nullptr},
      {"7k/8/8/8/8/QQQ5/6q1/5b1K w - - 0 1", 4, -32767, 0, nullptr},  // mated at the root
  };
  for (const Case& c : cases) {
    reset_search(c.fen);
    const Move first = c.first ? move_of(c.first) : 0;
    EXPECT_EQ(alpha_beta(c.depth, -INFINITE_SCORE, INFINITE_SCORE, 1), c.expected) << c.fen;
    // A mate's line that a table cut ends early is finished from the table,
    // as the root does.
    complete_root_line(c.line_length);
    EXPECT_EQ(Worker.root_line_length, c.line_length) << c.fen;
    if (first) {
      EXPECT_EQ(Worker.root_line[0], first) << c.fen;
    }
  }
}

// The fifty-move rule: a node whose count reaches 100 half-moves is a draw
// whatever the material, unless its side to move is checkmated, and its
// line ends there. A capture or pawn move starts the count again.
TEST_F(FullWidth, FiftyMoveRuleDraws) {
  struct Case {
    const char* fen;
    int expected_min, expected_max, line_length;
  } cases[] = {
      {"7k/8/8/8/8/8/8/KQ6 w - - 99 1", 0, 0, 1},                 // every move draws
      {"7k/8/8/8/8/8/8/KQ6 w - - 98 1", 0, 0, 2},                 // so does every reply
      {"7k/8/8/8/8/8/8/KQ6 w - - 0 1", 500, 32000, 8},            // no rule yet: a queen up
      {"7k/8/6K1/8/8/8/Q7/8 w - - 99 1", 32766, 32766, 1},        // mate on the 100th
      {"7k/8/8/8/8/8/r7/KQ6 w - - 99 1", 500, 32000, 8},          // Kxa2 or Qxa2 restarts it
      {"7k/8/8/8/8/8/8/K7 b - - 150 1", 0, 0, 0},                 // drawn before it moves
  };
  for (const Case& c : cases) {
    reset_search(c.fen);
    const int score = alpha_beta(8 * ONE_PLY, -INFINITE_SCORE, INFINITE_SCORE, 1);
    EXPECT_GE(score, c.expected_min) << c.fen;
    EXPECT_LE(score, c.expected_max) << c.fen;
    if (c.line_length < 8) {
      EXPECT_EQ(Worker.pv_length[0], c.line_length) << c.fen;
    }
  }
}

// ---------------------------------------------------------------- PV

TEST_F(PvLine, RootLineEndsWhereRowZeroEnds) {
  const Move a = 0x1434, b = 0x6444, c = 0x0625, d = 0x7655;
  Worker.pv[1][0] = b;
  Worker.pv[1][1] = c;
  Worker.pv_length[1] = 3;
  pv_update(0, a);
  EXPECT_EQ(Worker.pv_length[0], 3);
  EXPECT_EQ(Worker.root_line_length, 3);
  const Move longer[4] = {a, b, c, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Worker.root_line[i], longer[i]) << i;

  // A shorter line: row 0 keeps the older moves behind it, the root line not.
  pv_reset(1);
  pv_update(0, d);
  EXPECT_EQ(Worker.root_line_length, 1);
  EXPECT_EQ(Worker.root_line[0], d);
  EXPECT_EQ(Worker.root_line[1], 0u);
  EXPECT_EQ(Worker.pv[0][1], b);

  // Deeper plies leave the root line alone.
  Worker.pv_length[3] = 3;
  pv_update(2, a);
  EXPECT_EQ(Worker.pv_length[2], 3);
  EXPECT_EQ(Worker.root_line[0], d);
}

// The win/draw/loss model: per mille summing to 1000, the win share rising
// with the score at every material, a score and its negation mirrored, and
// mates certain.
TEST(WinDrawLossModel, SplitsAThousandAndRisesWithTheScore) {
  for (const int material : {0, 8, 30, 58, 78, 120}) {
    int last_win = -1;
    for (int score = -5000; score <= 5000; score += 25) {
      const WinDrawLoss wdl = win_draw_loss(score, material);
      EXPECT_EQ(wdl.win + wdl.draw + wdl.loss, 1000) << score << " at " << material;
      EXPECT_GE(std::min({wdl.win, wdl.draw, wdl.loss}), 0) << score << " at " << material;
      EXPECT_GE(wdl.win, last_win) << score << " at " << material;
      last_win = wdl.win;
      const WinDrawLoss other = win_draw_loss(-score, material);
      EXPECT_NEAR(wdl.win, other.loss, 1) << score << " at " << material;
    }
  }
  EXPECT_EQ(win_draw_loss(MATE_SCORE - 5, 40).win, 1000);
  EXPECT_EQ(win_draw_loss(5 - MATE_SCORE, 40).loss, 1000);
  set_position(START_FEN);
  EXPECT_EQ(board_material(), 78);
}

namespace {

using Reporting = EngineTest;

// The wdl fields of every progress line of "go depth 3" in a position.
std::vector<std::string> reported_wdl(const char* fen, const std::string& go = "go depth 3") {
  run("uci");
  run("setoption name UCI_ShowWDL value true");
  run(std::string("position fen ") + fen);
  std::vector<std::string> fields;
  const std::string out = run(go);
  for (size_t at = out.find(" wdl "); at != std::string::npos; at = out.find(" wdl ", at + 1)) {
    const size_t end = out.find(" nodes ", at);
    fields.push_back(out.substr(at + 5, end - at - 5));
  }
  return fields;
}

}  // namespace

// A draw that the rules settle at the root is certain on every line, whatever
// the score says (two bishops on one colour cannot mate); a live root keeps
// the model's shares, a score of 0 too.
TEST_F(Reporting, SettledDrawsAreCertain) {
  const struct {
    const char* fen;
    bool settled;
  } cases[] = {
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", true},        // stalemated
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},         // K v K
      {"8/8/4k3/8/8/3KN3/8/8 b - - 0 1", true},        // a lone knight
      {"8/8/3bk3/8/8/3KB3/8/8 w - - 0 1", true},       // bishops on one colour
      {"8/8/4k3/3b4/2B5/3K4/4B3/8 w - - 0 1", true},   // three of them, score above 0
      {"8/8/5k2/3n4/8/2K1N3/8/8 w - - 0 1", false},    // knights can mate
      {"8/8/2b1k3/8/8/3KB3/8/8 w - - 0 1", false},     // bishops on both colours
      {"8/8/5k2/3r4/8/2K1R3/8/8 w - - 0 1", false},    // a 0 of a live position
      {"7k/5Q2/6K1/8/8/8/8/8 w - - 0 1", false},       // mates in one
  };
  for (const auto& c : cases) {
    const std::vector<std::string> fields = reported_wdl(c.fen);
    ASSERT_FALSE(fields.empty()) << c.fen;
    for (const std::string& wdl : fields) EXPECT_EQ(wdl == "0 1000 0", c.settled) << wdl << " in " << c.fen;
  }
  // Depth 0 searches nothing: only a root without moves can be stalemated.
  EXPECT_EQ(reported_wdl("7k/5Q2/6K1/8/8/8/8/8 w - - 0 1", "go depth 0"),
            std::vector<std::string>{"92 816 92"});
  EXPECT_EQ(reported_wdl("8/8/4k3/8/8/3K4/8/8 w - - 0 1", "go depth 0"),
            std::vector<std::string>{"0 1000 0"});
}
