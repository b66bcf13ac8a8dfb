// The root search and iterative deepening.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "eval/attackmap.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/process.h"
#include "search/level.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "search/threads.h"

namespace {

constexpr int ASPIRATION = 100;

int search_root(int depth, int alpha, int beta);

// Whether a line of lines[0 .. count) starts with the move.
bool among_lines(Move move, int count) {
  for (int i = 0; i < count; ++i)
    if (Worker.lines[i].moves[0] == move) return true;
  return false;
}

// Whether this root move is left out: not among "go searchmoves", the
// move of a line already completed in this iteration, or one that gives up
// the tablebase result.
bool excluded_root_move(Move move) {
  if (among_lines(move, Worker.lines_done)) return true;
  if (tb_root_excludes(move)) return true;
  if (Limits.root_move_count == 0) return false;
  const Move* const begin = Limits.root_moves;
  const Move* const end = begin + Limits.root_move_count;
  return std::find(begin, end, move) == end;
}

// The score of a root without legal moves: mated or stalemated; false when
// the side to move has a legal move.
bool root_without_moves(int& score) {
  restart_move_list();
  if (first_legal_move()) return false;
  score = in_check(SideToMove) ? -MATE_SCORE : 0;
  return true;
}

// The number of legal root moves within "go searchmoves".
int searchable_root_moves() {
  restart_move_list();
  generate_moves();
  int count = 0;
  for (int i = ply_list_start(0); i < ply_list_end(0); ++i)
    if (!excluded_root_move(MoveStack[i].move) && is_legal_move(MoveStack[i].move)) ++count;
  return count;
}

// A mate in Limits.mate moves or fewer for the side to move.
bool mate_limit_reached(int score) {
  return Limits.mate > 0 && score > MATE_BAND && (MATE_SCORE + 1 - score) / 2 <= Limits.mate;
}

// How a root score relates to the window it was searched with.
int window_bound(int score, int alpha, int beta) {
  if (score >= beta) return BOUND_LOWER;
  if (score <= alpha) return BOUND_UPPER;
  return BOUND_EXACT;
}

// lines[0 .. count) of one iteration best first, equal scores in their
// order: a line can score above the one before it, whose search saw its
// move only through a null window.
void sort_lines(int count) {
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && Worker.lines[j].score > Worker.lines[j - 1].score; --j)
      std::swap(Worker.lines[j], Worker.lines[j - 1]);
}

// The lines to report after a stop in the middle of an iteration: those it
// completed, then the previous iteration's lines not already among them, up
// to `count`. The line being searched at the stop is dropped: it saw only
// part of the root moves, or only its failed window. Returns the number of
// lines kept, 0 when the stop came in iteration 1's first line.
int merge_previous_lines(int count) {
  sort_lines(Worker.lines_done);
  int kept = Worker.lines_done;
  for (int i = 0; i < count && kept < count; ++i) {
    const RootLineResult& line = Worker.previous[i];
    if (line.depth == 0 || among_lines(line.moves[0], kept)) continue;
    Worker.lines[kept++] = line;
  }
  return kept;
}

void print_lines(int count) {
  for (int i = 0; i < count; ++i) {
    const RootLineResult& line = Worker.lines[i];
    print_line(Worker.multi_line ? i + 1 : 0, line.depth, line.score, BOUND_EXACT, line.moves);
  }
}

// What a search of one line reports after a stop: the score, the iteration
// it comes from and its bound.
struct StopResult {
  int score, depth, bound;
};

// Searches line lines_done of iteration n inside a window around the line's
// previous score, and with the full window when that fails. Returns whether
// its last search was whole and inside its window; the line is then in
// lines[lines_done]. After a stop, `stop` holds what one line reports: the
// stopped search counts once two root moves were searched; otherwise the
// failed window's result stands, or the previous iteration's; a search
// that was whole when the stop came stands as it is. A line that
// ends the first iteration arms the limits when it is whole.
bool search_line(int n, StopResult& stop, bool ends_first_iteration = false) {
  // The line's previous move is its hash move.
  const RootLineResult& before = Worker.previous[Worker.lines_done];
  restore_root_line(before);
  int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
  if (n > 1 && !Limits.style.full_windows) {
    alpha = std::max(before.score - ASPIRATION, -INFINITE_SCORE);
    beta = std::min(before.score + ASPIRATION, +INFINITE_SCORE);
  }
  int score = search_root(ONE_PLY * n, alpha, beta);
  bool whole = !StopFlag;  // every root move was searched
  // The first iteration's window is the full one: whole, it is complete.
  if (ends_first_iteration && whole) FirstIterationDone = true;
  search_poll();
  const int bound = window_bound(score, alpha, beta);
  if (bound != BOUND_EXACT) whole = false;

  // The window failed: report it and search again with the full window.
  if (!StopFlag && bound != BOUND_EXACT) {
    if (!Worker.multi_line && is_main_thread()) print_pv(score, bound);
    const int wide = search_root(ONE_PLY * n, -INFINITE_SCORE, INFINITE_SCORE);
    whole = !StopFlag;
    search_poll();
    if (StopFlag) {
      stop = Worker.root_legal_count > 1 || whole ? StopResult{wide, n, BOUND_EXACT}
                                                  : StopResult{score, n, bound};
      if (whole) save_root_line(Worker.lines[Worker.lines_done], wide, n);
      return whole;
    }
    score = wide;
  } else if (StopFlag) {
    // A search that was whole before the stop came is this iteration's.
    stop = Worker.root_legal_count > 1 || whole ? StopResult{score, n, bound}
                                                : StopResult{before.score, n - 1, BOUND_EXACT};
  }
  if (whole) save_root_line(Worker.lines[Worker.lines_done], score, n);
  return whole;
}

// The largest iteration of the search: its depth, or twice the mate
// distance, within the cap.
int iteration_limit() {
  return std::min(Limits.mate > 0 ? std::min(2 * Limits.mate, MAX_ITERATION) : Limits.depth,
                  Limits.iteration_cap);
}

// What one thread resets for a search: its own state and its root ply.
void new_thread_search() {
  Worker.reset();
  prepare_root_ply();
  restart_move_list();
}

// The root line, where a helper's line goes on from all of it: the helper's
// moves, which its own search found from the same root (so each is legal).
void extend_from_helpers() {
  RootLineResult longer;
  if (!longer_helper_line(Worker.root_line, Worker.root_line_length, longer)) return;
  const int length = std::min(int(longer.length), PV_COLUMNS - 1);
  std::copy(longer.moves, longer.moves + length, Worker.root_line);
  Worker.root_line[length] = 0;
  Worker.root_line_length = length;
}

// Main thread, after the search: the reported lines, or the stopped
// search's root line, completed once more (line 1 first from a helper's
// longer line) from the table as the search left it; line `played` is the
// root line again.
void complete_reported_lines(int reported, int played, int stopped_depth) {
  if (reported == 0) {
    extend_from_helpers();
    complete_root_line(stopped_depth);
    return;
  }
  for (int i = 0; i < reported; ++i) {
    RootLineResult& line = Worker.lines[i];
    restore_root_line(line);
    if (i == 0) extend_from_helpers();
    complete_root_line(line.depth);
    save_root_line(line, line.score, line.depth);
  }
  restore_root_line(Worker.lines[played]);
}

// Main thread: the best move is a helper's when its last completed
// iteration is deeper than the main thread's reported line and its score no
// worse; the line then takes its place.
void take_deeper_helper_line(int& reported, const StopResult& last) {
  const int depth = reported > 0 ? Worker.lines[0].depth : last.depth;
  const int score = reported > 0 ? Worker.lines[0].score : last.score;
  if (!deeper_helper_line(depth, score, Worker.lines[0])) return;
  reported = 1;
  restore_root_line(Worker.lines[0]);
}

// The deepening loop of every search thread: iterations from `first_depth`
// to the limit, each searching its lines in order, each line with the moves
// of the lines before it left out. The main thread prints each completed
// iteration from the style's first printed one on; a helper prints nothing,
// leaves a depth that half of the helpers already search to them and keeps
// its last completed line in `result`. Returns the lines of Worker.lines to report
// (0: `last` holds what to print) and sets `ended` to the iteration the
// search ended in.
int deepen(int first_depth, int line_count, StopResult& last, int& ended,
           RootLineResult* result) {
  const bool main = is_main_thread();
  const int depth_limit = iteration_limit();
  int reported = 0;
  for (int n = std::min(first_depth, depth_limit);; ++n) {
    while (!main && n < depth_limit && 2 * helpers_at_depth(n) >= thread_count() - 1) ++n;
    Worker.iteration_depth = ended = n;
    std::copy(Worker.lines, Worker.lines + line_count, Worker.previous);
    if (!main) enter_depth(n);
    int first_line_legal = 0;
    for (Worker.lines_done = 0; Worker.lines_done < line_count; ++Worker.lines_done) {
      const bool ends_first = main && n == 1 && Worker.lines_done + 1 == line_count;
      const bool whole = search_line(n, last, ends_first);
      if (Worker.lines_done == 0) first_line_legal = Worker.root_legal_count;
      if (StopFlag) {
        if (whole) ++Worker.lines_done;
        break;
      }
    }
    if (!main) leave_depth(n);
    // Several lines keep the whole ones; one line, or none kept, prints the
    // stop result with the root line as the stopped search left it.
    if (StopFlag) {
      reported = Worker.multi_line ? merge_previous_lines(line_count) : 0;
      if (reported > 0) restore_root_line(Worker.lines[0]);
      break;
    }

    // Line 1 gives the best move.
    sort_lines(line_count);
    restore_root_line(Worker.lines[0]);
    reported = line_count;
    ended = n + 1;
    if (result) *result = Worker.lines[0];
    // A single reply to check ends a timed search after iteration 4.
    if (main && n > 3 && first_line_legal == 1 && in_check(SideToMove) && SearchMode == 0) break;
    if (main && n >= Limits.style.first_printed) print_lines(line_count);
    if (n + 1 > depth_limit || mate_limit_reached(Worker.lines[0].score)) break;
  }
  Worker.lines_done = 0;
  return reported;
}

// Everything one search sets up before its first iteration: the request's
// limits and clock, the per-search state and the root filter.
void start_search(const SearchLimits& request) {
  Limits = request;
  SearchMode = request.mode;
  new_search();
  StopTime = request.time_cap == NO_STOP_TIME
                 ? request.stop_time
                 : std::min(request.stop_time, SearchStartTime + request.time_cap);
  tb_filter_root();
}

}  // namespace

// Zero up to the killers: every member before them is plain data.
static_assert(std::is_standard_layout_v<SearchWorker>);
static_assert(std::is_trivially_copyable_v<SearchWorker>);
void SearchWorker::reset() {
  std::memset(static_cast<void*>(this), 0, offsetof(SearchWorker, killers));
}

void new_search() {
  StopFlag = false;
  FirstIterationDone = false;
  new_thread_search();
  tt_new_search();
  clear_helper_nodes();
  SearchStartTime = clock_ms();
}

void helper_iterate(int first_depth, RootLineResult& result) {
  new_thread_search();
  StopResult last = {0, 0, BOUND_EXACT};
  int ended = 0;
  if (iteration_limit() <= 0 || root_without_moves(last.score)) return;
  Worker.lines[0] = {};
  Worker.complete_lines = true;  // its line may become the main thread's
  deepen(first_depth, 1, last, ended, &result);
}

Move first_root_move() {
  SearchPly = 0;
  restart_move_list();
  generate_moves();
  Move first = 0;
  for (int i = ply_list_start(0); i < ply_list_end(0); ++i) {
    const Move move = MoveStack[i].move;
    if (!is_legal_move(move)) continue;
    if (!excluded_root_move(move)) return move;
    if (!first) first = move;
  }
  return first;
}

namespace {

// Searches the root moves: no table, no null move, no pruning; only checking
// moves are extended, and each new best move from iteration 3 on is reported.
int search_root(int depth, int alpha, int beta) {
  pv_reset(0);
  ++Worker.nodes;
  Worker.root_legal_count = 0;
  Worker.root_best_score = -INFINITE_SCORE;
  build_attack_maps();  // for the ordering's exchange test
  generate_moves();
  score_moves(Worker.root_line[0]);
  while (const Move move = pick_move()) {
    if (excluded_root_move(move)) continue;
    if (!make_legal_move(move)) {
      if (StopFlag) return Worker.root_best_score;
      continue;
    }
    ++Worker.root_legal_count;
    if (is_main_thread() && UciMode) print_current_move(move, Worker.root_legal_count);
    const bool gives = in_check(SideToMove);
    // Ply 1 reads its own move's extension in its depth-one cut-off test.
    PlyRecords[1].extension = gives ? ONE_PLY : 0;
    const int child_depth = depth - ONE_PLY + (gives ? ONE_PLY : 0);

    const int score = search_child(child_depth, alpha, beta, Worker.root_legal_count == 1);
    unmake_move(move);
    if (StopFlag) return Worker.root_best_score;

    if (score <= Worker.root_best_score) continue;
    Worker.root_best_score = score;
    if (score <= alpha) continue;
    const Move previous_best = Worker.root_line[0];
    pv_update(0, move);
    // A mate's line may end early on a table cut: the table finishes it.
    if (Worker.complete_lines || std::abs(score) > MATE_BAND)
      complete_root_line(Worker.iteration_depth);
    const bool reports = !Worker.multi_line && is_main_thread();
    if (Worker.iteration_depth > 2 && move != previous_best && reports)
      print_pv(score, score >= beta ? BOUND_LOWER : BOUND_EXACT);
    if (score >= beta) return score;
    alpha = score;
  }
  return Worker.root_best_score;
}

}  // namespace

int iterate(const SearchLimits& request) {
  start_search(request);
  StopResult last = {0, 0, BOUND_EXACT};  // printed when no lines are reported
  int reported = 0;                       // the lines of Worker.lines printed at the end
  int played = 0;                         // the line whose move is played
  int ended = 1;                          // the iteration the search ended in
  const bool level = plays_at_level(Limits);
  const Level plays = level ? search_level(Limits) : Level{};
  // A mated or stalemated root reports so at any depth, "go depth 0" too.
  if (!root_without_moves(last.score) && iteration_limit() > 0) {
    const int wanted = Limits.style.alone ? 1 : std::max(MultiPvCount, plays.lines);
    Worker.multi_line = wanted > 1;
    const int line_count = Worker.multi_line ? std::min(wanted, searchable_root_moves()) : 1;
    std::memset(Worker.lines, 0, sizeof Worker.lines[0] * size_t(line_count));
    // A level plays as it does at one thread: its node budget is its own.
    const bool helpers = thread_count() > 1 && !level && !Limits.style.alone;
    Worker.complete_lines = Worker.multi_line || helpers;
    if (helpers) start_helpers();
    reported = deepen(1, line_count, last, ended, nullptr);
    if (helpers) stop_helpers();
    if (!Worker.multi_line && helpers) take_deeper_helper_line(reported, last);
    // A level plays one of the lines reported, not always the best.
    if (level && reported > 0) {
      played = choose_level_line(plays, Worker.lines, reported);
      restore_root_line(Worker.lines[played]);
    }
  }
  // A "quit" during the search ends the program silently.
  if (ExitStatus >= 0) return ended;
  // The helpers' last entries may carry the reported lines further.
  if (Worker.complete_lines) complete_reported_lines(reported, played, last.depth);
  if (reported > 0) print_lines(reported);
  // A level's line played (another than line 1 at full strength) is printed
  // once more, last: a GUI reads the last line as the move's.
  const RootLineResult& line = Worker.lines[played];
  if (played > 0 || (level && reported > 1))
    print_line(0, line.depth, line.score, BOUND_EXACT, Worker.root_line);
  else if (reported == 0)
    print_line(Worker.multi_line ? 1 : 0, last.depth, last.score, last.bound, Worker.root_line);
  print_summary();
  return ended;
}
