// The search: scores and limits, the state each search thread owns and the
// state they share, and the steps the driver and the search's own files
// call. The driver sets the limits and
// modes, calls iterate() and reads the root line afterwards.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "movegen/movestack.h"
#include "position/history.h"
#include "position/move.h"
#include "search/tt.h"

// Scores, in centipawns from the side to move's point of view.
inline constexpr int INFINITE_SCORE = 32767;  // the widest window is -32767 .. 32767
inline constexpr int MATE_SCORE = 32767;      // mated at ply p scores p - 32767
inline constexpr int MATE_BAND = 32567;       // |score| above this is a mate score
// A null move answered below this: the opponent threatens mate.
inline constexpr int MATE_THREAT_SCORE = -MATE_BAND;
// A cut-off above this makes its move the ply's mate killer.
inline constexpr int MATE_KILLER_THRESHOLD = MATE_SCORE - 100;
// The table stores scores beyond this as distances from the storing node,
// so a probe moves them towards zero by its own ply.
inline constexpr int TABLE_MATE_SCORE = MATE_BAND - 100;
inline constexpr int STATIC_SCORE_LIMIT = 32000;  // static scores are clamped to this

// Depth is counted in quarter plies.
inline constexpr int ONE_PLY = 4;
inline constexpr int THREE_QUARTER_PLY = 3;
// Nodes deeper than this are handed to quiesce, which only evaluates there.
// A search therefore reaches SearchPly MAX_SEARCH_PLY + 1 at most: every ply
// record, attack-map pair, PV row and move list it touches lies below 52.
inline constexpr int MAX_SEARCH_PLY = 50;
inline constexpr int DEEPEST_PLY = MAX_SEARCH_PLY + 1;

// SearchMode bits: while either is set the clock does not stop the search.
inline constexpr int32_t SEARCH_INFINITE = 1;
inline constexpr int32_t SEARCH_PONDER = 2;

// No search iterates beyond this many plies ("go depth" and "go mate" are
// cut to it): four times it fits the table's 16-bit depth.
inline constexpr int32_t MAX_ITERATION = 255;
// The iterations of a search that names no depth, in plies.
inline constexpr int32_t DEFAULT_SEARCH_DEPTH = 50;
// A stop time that is never reached.
inline constexpr int64_t NO_STOP_TIME = INT64_MAX;
inline constexpr int MAX_ROOT_MOVES = 256;

// How a search deepens and reports: the one thing that tells its callers
// apart. Every search thread runs the same loop; helpers are always silent.
struct SearchStyle {
  // Every iteration with the widest window, without aspiration.
  bool full_windows;
  // The first iteration whose completed lines are printed.
  int32_t first_printed;
  // One line whatever "MultiPV" says, and no helper threads.
  bool alone;
};
// "go", "think", "hint" and "tarvex bench".
inline constexpr SearchStyle PLAY_STYLE = {
    .full_windows = false, .first_printed = 3, .alone = false};
// The console "bench".
inline constexpr SearchStyle CONSOLE_BENCH_STYLE = {
    .full_windows = true, .first_printed = 6, .alone = true};

// A request that plays no beginner level (SearchLimits::beginner).
inline constexpr int32_t NO_BEGINNER = -1;

// What one search is asked to do: everything a search reads of its
// request. The command that starts a search fills one in; iterate() copies
// it into Limits before anything else, so nothing of one search's limits
// reaches the next.
struct SearchLimits {
  int32_t depth = DEFAULT_SEARCH_DEPTH;  // iterations, in plies
  int32_t mate = 0;                      // "go mate": moves to mate (0: none)
  uint64_t nodes = 0;                    // nodes of all threads (0: none)
  int32_t level_elo = 0;                 // the rating played at (0: full strength)
  int32_t beginner = NO_BEGINNER;        // the beginner level played ("Skill Level" 0 to 5)
  int32_t mode = 0;                      // SEARCH_INFINITE, SEARCH_PONDER
  // The side to move's clock: time left and increment (ms), moves to the
  // next time control (0: none); own_clock when "go" gave its time.
  int64_t time_left = 0, increment = 0;
  int32_t moves_to_go = 0;
  bool own_clock = false;
  int64_t stop_time = NO_STOP_TIME;      // clock reading that ends a timed search
  // A limit of its own (a depth, nodes, a mate distance, a time): only such
  // a search runs on when the input ends.
  bool limited = true;
  // The deepest iteration and the longest time (ms) whatever the rest says;
  // only the fuzz harness lowers them, so that each of its inputs is quick.
  int32_t iteration_cap = MAX_ITERATION;
  int64_t time_cap = NO_STOP_TIME;
  SearchStyle style = PLAY_STYLE;
  int32_t root_move_count = 0;           // "go searchmoves" (0: every move)
  Move root_moves[MAX_ROOT_MOVES];
};

// The number of root lines searched and reported ("MultiPV"), 1 to
// MAX_MULTI_PV; line 1 gives the best move.
inline constexpr int MAX_MULTI_PV = 256;

// Counters of one search, printed in the console summary (whose "kt"
// field, an extension this search does not make, always reads 0).
struct ExtensionCounts {
  uint64_t check, prom, p7, single, mt, simple;
};
// The summary's counters of one thread, and their totals over threads (the
// largest history counter for history_max).
struct SummaryCounts {
  ExtensionCounts extensions;
  uint64_t iid;
  uint32_t history_max;
  void add(const SummaryCounts& other);
};

// Principal variations: row p is the line of the node at ply p, starting
// with its own move; pv_length[p] is the ply just behind its end.
inline constexpr int PV_ROWS = 59;
inline constexpr int PV_COLUMNS = 61;

// Ply bounds, in one place. Full-width and quiescence nodes run up to ply
// MAX_SEARCH_PLY and make moves (null moves included) to DEEPEST_PLY at
// most, where quiesce only evaluates. So ply records, attack-map pairs and
// PV lengths are indexed up to DEEPEST_PLY, the move lists of the plies
// below it end by DEEPEST_PLY * MOVES_PER_PLY, PV row p reads row p + 1 and
// no line is longer than DEEPEST_PLY; a game of MAX_COMMAND_GAME_PLY plies
// gains at most DEEPEST_PLY history entries during a search (checked where
// the commands' limit is).
static_assert(DEEPEST_PLY < PLY_RECORDS);
static_assert(DEEPEST_PLY * MOVES_PER_PLY <= MOVE_STACK_SIZE);
static_assert(DEEPEST_PLY < PV_ROWS);
static_assert(DEEPEST_PLY < PV_COLUMNS);

// One root line of a search with several lines: its moves (ended by a 0
// entry), their number, its score and the iteration that completed it.
struct RootLineResult {
  Move moves[PV_COLUMNS];
  int32_t length, score, depth;
};

// The quiet moves that last caused a beta cut-off at one ply: killer1 the
// newer, mate_killer the last one with a mate score (0 when never set).
struct Killers {
  Move killer1, killer2, mate_killer;
};

// ---- Owned by one search thread -----------------------------------------
// Everything a search thread changes as it searches, in one object per
// thread (Worker). reset() clears it for every search, all but the members
// after `killers`: the killers carry over from one search to the next, and
// the thread's index is set once when the thread starts. The position the
// thread searches (board, lists, ply records, move lists, attack maps,
// evaluation terms) is per thread as well, but keeps its own thread_local
// globals: board.h says why.
struct SearchWorker {
  uint64_t nodes;    // nodes visited: every node counts itself once
  uint64_t tb_hits;  // tablebase probes that answered
  // The root: the iteration being searched (in plies), the legal root moves
  // searched so far and the best score found in the current search_root.
  int32_t iteration_depth, root_legal_count, root_best_score;
  int32_t sel_depth;  // the deepest ply reached, quiescence included
  ExtensionCounts extensions;
  uint64_t iid_count;
  // History of quiet cut-off moves: [side][from][to], and its largest entry.
  uint32_t history[2][128][128];
  uint32_t history_max;
  Move pv[PV_ROWS][PV_COLUMNS];
  int32_t pv_length[PLY_RECORDS];
  // The root's line as last updated in this search: the best move, the
  // ponder move and the printed PV come from here.
  Move root_line[PV_COLUMNS];
  int32_t root_line_length;
  // The static score of each ply's last evaluation, for the side to move.
  int32_t static_score[PLY_RECORDS];
  // Whether the search reports several lines ("MultiPV" above 1): it then
  // prints whole iterations only, no new best moves or failed windows.
  bool multi_line;
  // Whether root lines are completed from the table (complete_root_line):
  // with several lines or several threads, whose table entries cut them
  // short. One thread with one line keeps its lines as it finds them.
  bool complete_lines;
  // The lines of the iteration being searched (the first lines_done of them
  // completed) and, after it, the lines reported; `previous` holds the last
  // completed iteration's lines while the next one is searched.
  int32_t lines_done;
  RootLineResult lines[MAX_MULTI_PV];
  RootLineResult previous[MAX_MULTI_PV];

  // Kept by reset().
  Killers killers[PLY_RECORDS];  // cleared only by forget_killers()
  int32_t index;                 // 0: the main thread; 1 ..: the helpers

  void reset();
};
inline thread_local SearchWorker Worker;

inline bool is_main_thread() { return Worker.index == 0; }

// ---- Shared by every search thread ---------------------------------------
// The main thread writes these between searches, and only the stop flag and
// the modes during one; the helpers only read them. The other shared state
// is the transposition table (tt.h, written by every thread without a lock),
// the tablebase root filter (tablebase.cpp, written by the main thread
// before the helpers start) and the loaded tables (tablebase.h, set between
// searches). A level is part of the request (Limits.level_elo); only the
// main thread chooses its line.

// The request of the running search, as iterate() received it.
inline SearchLimits Limits;
// SEARCH_INFINITE, SEARCH_PONDER: set from the request as the search starts,
// cleared by "stop" and "ponderhit" during it (main thread).
inline int32_t SearchMode;
// Clock reading (ms) at which a timed search stops; the clock reading at
// its start, the zero of the reported times. Set as the search starts.
inline int64_t StopTime;
inline int64_t SearchStartTime;
// Raised by search_poll (the main thread's, or a helper's at the node
// limit) or when the main thread's search ends; every node of every search
// thread returns at once while it is up. Cleared as a search starts.
inline std::atomic<bool> StopFlag;
// Raised by the main thread once its first iteration is complete. Until
// then no node limit stops the search, and the clock only once twice the
// time given has passed, so that every answer comes from a finished line;
// "stop" and "quit" still stop it.
inline std::atomic<bool> FirstIterationDone;
// Options, set between searches: "MultiPV", and "UCI_ShowWDL" (progress
// lines carry the win, draw and loss expectation).
inline int32_t MultiPvCount = 1;
inline bool ShowWdl;
// The input half of the poll, which the driver owns and sets at start-up:
// reads what came and acts on it; true when it stops the search. The search
// calls up into the driver only through it (at most once per POLL_INTERVAL
// nodes).
inline bool (*SearchInput)() = nullptr;

// Forgets the killer moves that searches carry from one to the next, in
// every search thread (the helpers before their next search).
void forget_killers();

// Move ordering (ordering.cpp).
void score_moves(Move hash_move);
void score_captures();
Move pick_move();
void record_cutoff(Move move, int depth, int score);

// The tree below the root (quiesce.cpp, alphabeta.cpp).
int quiesce(int depth, int alpha, int beta);
int alpha_beta(int depth, int alpha, int beta, bool null_ok);
// The principal-variation search of one made move, in the parent's scores:
// the first move gets the whole window; the others a null window first,
// and the whole one again when they land strictly inside it.
inline int search_child(int depth, int alpha, int beta, bool first) {
  if (first) return -alpha_beta(depth, -beta, -alpha, true);
  const int v = -alpha_beta(depth, -alpha - 1, -alpha, true);
  if (v <= alpha || v >= beta || StopFlag) return v;
  // A mate the null window found is a proven lower bound: the re-search
  // looks only for a shorter one, and the found mate stands when it fails.
  if (v <= MATE_BAND) return -alpha_beta(depth, -beta, -alpha, true);
  return std::max(v, -alpha_beta(depth, -beta, -(v - 1), true));
}
// evaluate() clamped to +-STATIC_SCORE_LIMIT, as every search node uses it;
// after a null move, the previous ply's evaluation copied and negated.
int search_evaluate();

// The root and the iterations (iterate.cpp).
// The per-search state: the stop flag, the calling thread's SearchWorker
// and root ply, the table's age, the helpers' published counts, the start
// time.
void new_search();
// Runs the search the request asks for in the main thread, with the
// helpers when it may, and prints its lines and summary. Returns the
// iteration it ended in: the one it was stopped in, or one beyond the last
// it completed (1 when it had none to search).
int iterate(const SearchLimits& request);
// The move to play when the search left no line (stopped in its first
// iteration, or no iteration at all): the first legal root move that the
// search would have searched ("searchmoves", the tablebase filter), else the
// first legal move, else 0.
Move first_root_move();

// A helper thread's part of the running search: the same iterations,
// silent, from `first_depth` on. `result` holds its last completed
// iteration's line (depth 0 when none completed).
void helper_iterate(int first_depth, RootLineResult& result);

// PV and reports (pv.cpp, report.cpp).

void pv_reset(int ply);
void pv_update(int ply, Move move);
// Extends a root line shorter than `depth` plies with the table's hash
// moves; called at the root (SearchPly 0), which it leaves as it was.
void complete_root_line(int depth);
// Copies the root line into a line result, and a line result back.
void save_root_line(RootLineResult& line, int score, int depth);
void restore_root_line(const RootLineResult& line);
// A progress line for the root line at the current iteration; a bound
// (BOUND_LOWER, BOUND_UPPER) marks a result outside the window in UCI mode.
void print_pv(int score, int bound = BOUND_EXACT);
// A progress line for any line: `number` 0 prints no "multipv" field, and
// `depth` is the iteration the result comes from (the console table shows
// the current iteration).
void print_line(int number, int depth, int score, int bound, const Move* moves);
void print_node_rate();
// "info depth D currmove M currmovenumber N" as a root move is started,
// once the search has run for CURRMOVE_AFTER_MS (UCI mode, main thread).
inline constexpr int64_t CURRMOVE_AFTER_MS = 3000;
void print_current_move(Move move, int number);
void print_summary();

// The periodic check of the clock, the limits and the input, run every
// POLL_INTERVAL nodes and after every iteration (poll.cpp).
void search_poll();
inline constexpr uint64_t POLL_INTERVAL = 8192;  // a power of two
// Whether a node polls: the node counter, before the node counts itself,
// is a multiple of POLL_INTERVAL.
inline bool poll_due() { return (Worker.nodes & (POLL_INTERVAL - 1)) == 0; }
