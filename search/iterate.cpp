// The root search and iterative deepening.
#include <algorithm>
#include <cstring>

#include "driver/clock.h"
#include "driver/commands.h"
#include "eval/evaluate.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "search/search.h"

namespace {

constexpr int ASPIRATION = 100;

// Best root score found so far in the current search_root call.
int RootBestScore;

// Whether "go searchmoves" left this root move out.
bool excluded_root_move(Move move) {
  if (RootMoveCount == 0) return false;
  const Move* const begin = RootMoves;
  const Move* const end = begin + RootMoveCount;
  return std::find(begin, end, move) == end;
}

// The score of a root without legal moves: mated or stalemated; false when
// the side to move has a legal move.
bool root_without_moves(int& score) {
  PlyRecords[0].move_list_start = 0;
  if (first_legal_move()) return false;
  score = in_check(SideToMove) ? -MATE_SCORE : 0;
  return true;
}

// A mate in MateLimit moves or fewer for the side to move.
bool mate_limit_reached(int score) {
  return MateLimit > 0 && score > MATE_BAND && (MATE_SCORE + 1 - score) / 2 <= MateLimit;
}

}  // namespace

void new_search() {
  StopFlag = false;
  NodeCount = 0;
  HistoryMax = 0;
  prepare_root_ply();
  PlyRecords[0].move_list_start = 0;
  tt_new_search();
  IidCount = 0;
  Extensions = {};
  std::memset(PvTable, 0, sizeof PvTable);
  std::memset(PvLength, 0, sizeof PvLength);
  std::memset(RootLine, 0, sizeof RootLine);
  RootLineLength = 0;
  std::memset(HistoryTable, 0, sizeof HistoryTable);
  IterationDepth = 0;
  SearchStartTime = clock_ms();
}

// Searches the root moves: no table, no null move, no pruning; only checking
// moves are extended, and each new best move from iteration 3 on is reported.
int search_root(int depth, int alpha, int beta) {
  pv_reset(0);
  ++NodeCount;
  RootLegalCount = 0;
  RootBestScore = -INFINITE_SCORE;
  evaluate();  // builds ply 0's attack maps for the ordering's exchange test
  generate_moves();
  score_moves(RootLine[0]);
  while (const Move move = pick_move()) {
    if (excluded_root_move(move)) continue;
    make_move(move);
    if (in_check(Opponent)) {
      unmake_move(move);
      if (StopFlag) return RootBestScore;
      continue;
    }
    ++RootLegalCount;
    const bool gives = in_check(SideToMove);
    PlyRecords[1].in_check = gives;
    // Ply 1 reads its own move's extension in its depth-one cut-off test.
    PlyRecords[1].extension = gives ? ONE_PLY : 0;
    const int child_depth = depth - ONE_PLY + (gives ? ONE_PLY : 0);

    int score;
    if (RootLegalCount == 1) {
      score = -alpha_beta(child_depth, -beta, -alpha, 1);
    } else {
      score = -alpha_beta(child_depth, -alpha - 1, -alpha, 1);
      if (alpha < score && score < beta && !StopFlag)
        score = -alpha_beta(child_depth, -beta, -alpha, 1);
    }
    unmake_move(move);
    if (StopFlag) return RootBestScore;

    if (score <= RootBestScore) continue;
    RootBestScore = score;
    if (score <= alpha) continue;
    const Move previous_best = RootLine[0];
    pv_update(0, move);
    if (IterationDepth > 2 && move != previous_best) print_pv(score);
    if (score >= beta) return score;
    alpha = score;
  }
  return RootBestScore;
}

void iterate() {
  new_search();
  int result = 0;
  const int depth_limit =
      std::min(MateLimit > 0 ? std::min(2 * MateLimit, 255) : SearchDepth, SearchDepthCap);
  if (depth_limit > 0 && !root_without_moves(result)) {
    int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE, previous = 0;
    for (int n = 1;; ++n) {
      // Search the iteration inside the aspiration window.
      IterationDepth = n;
      int score = search_root(ONE_PLY * n, alpha, beta);
      search_poll();
      if (StopFlag) {
        result = RootLegalCount > 1 ? score : previous;
        break;
      }

      // The window failed: report it and search again with the full window.
      if (score <= alpha || score >= beta) {
        print_pv(score);
        const int wide = search_root(ONE_PLY * n, -INFINITE_SCORE, INFINITE_SCORE);
        search_poll();
        if (StopFlag) {
          result = RootLegalCount > 1 ? wide : score;
          break;
        }
        score = wide;
      }
      result = score;

      // A single reply to check ends a timed search after iteration 4.
      if (n > 3 && RootLegalCount == 1) {
        if (in_check(SideToMove) && SearchMode == 0) break;
        print_pv(score);
      } else if (n > 2) {
        print_pv(score);
      }
      if (n + 1 > depth_limit || mate_limit_reached(score)) break;

      alpha = std::max(score - ASPIRATION, -INFINITE_SCORE);
      beta = std::min(score + ASPIRATION, +INFINITE_SCORE);
      previous = score;
    }
  }
  // A "quit" or the end of input during the search ends the program silently.
  if (ExitStatus >= 0) return;
  print_pv(result);
  print_summary();
}
