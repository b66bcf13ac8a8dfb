// What the search prints: progress lines, the node rate and the summary.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "movegen/perft.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/process.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/wdl.h"

namespace {

constexpr int CONSOLE_PV_MOVES = 10;

int64_t search_time() { return clock_ms() - SearchStartTime; }

// A protocol line's pieces go out with print_uci, a console line's with
// print_text.
using Printer = void (*)(const char*, ...);
Printer line_printer() { return UciMode ? print_uci : print_text; }

// A line's moves, each followed by a blank: at most `limit` of them,
// ending at the first empty entry.
void print_moves(const Move* moves, int limit) {
  const Printer print = line_printer();
  for (int i = 0; i < limit && i < PV_COLUMNS && moves[i]; ++i)
    print("%s ", move_to_text(moves[i]).text);
}

// Moves to mate for a mate score: positive when the side to move mates.
int mate_distance(int score) {
  // Mating at ply 3 scores 32764, and (32768 - 32764) / 2 gives mate in 2.
  if (score > 0) return (MATE_SCORE + 1 - score) / 2;
  // Being mated at ply 2 scores -32765 and gives -1; a root already mated gives 0.
  return -((MATE_SCORE - std::abs(score)) / 2);
}

const char* bound_text(int bound) {
  if (bound == BOUND_LOWER) return " lowerbound";
  if (bound == BOUND_UPPER) return " upperbound";
  return "";
}

// A root line's expectation: certain for a draw that the rules or the
// tables settle at the root, from the score otherwise.
WinDrawLoss line_win_draw_loss(int score, const Move* moves) {
  if (settled_root_draw(moves[0] == 0)) return {0, 1000, 0};
  return win_draw_loss(score, board_material());
}

}  // namespace

void print_line(int number, int depth, int score, int bound, const Move* moves) {
  const int64_t time = search_time();
  score = tb_reported_score(score);
  if (UciMode) {
    const uint64_t nodes = searched_nodes();
    print_uci("info depth %d seldepth %d", depth, std::max(depth, int(Worker.sel_depth)));
    if (number > 0) print_uci(" multipv %d", number);
    if (std::abs(score) > MATE_BAND)
      print_uci(" score mate %d", mate_distance(score));
    else
      print_uci(" score cp %d", score);
    print_uci("%s", bound_text(bound));
    if (ShowWdl) {
      const WinDrawLoss wdl = line_win_draw_loss(score, moves);
      print_uci(" wdl %d %d %d", wdl.win, wdl.draw, wdl.loss);
    }
    print_uci(" nodes %" PRIu64 " nps %" PRIu64 " hashfull %d", nodes,
              nodes * 1000 / uint64_t(std::max<int64_t>(time, 1)), tt_hashfull());
    if (TbLargest > 0) print_uci(" tbhits %" PRIu64, searched_tbhits());
    print_uci(" time %" PRId64 " pv ", time);
    print_moves(moves, depth);
  } else {
    print_text("%3d  %6d    %6" PRId64 "  %8" PRIu64 "    ", Worker.iteration_depth, score, time,
               searched_nodes());
    print_moves(moves, std::min(int(Worker.iteration_depth), CONSOLE_PV_MOVES));
  }
  line_printer()("\n");
}

void print_pv(int score, int bound) {
  print_line(0, Worker.iteration_depth, score, bound, Worker.root_line);
}

void print_current_move(Move move, int number) {
  if (search_time() < CURRMOVE_AFTER_MS) return;
  print_uci("info depth %d currmove %s currmovenumber %d\n", Worker.iteration_depth,
            move_to_text(move).text, number);
}

void print_node_rate() {
  if (!UciMode) return;
  int64_t time = search_time();
  // Keeps the division below from dividing by zero.
  if (time == 0) time = 1;
  const uint64_t nodes = searched_nodes();
  // Dividing first yields whole thousands: 12345 nodes in 10 ms print 1234000, and fewer nodes
  // than milliseconds print 0.
  print_uci("info nodes %" PRIu64 " nps %" PRIu64 "\n", nodes, nodes / uint64_t(time) * 1000);
}

void print_summary() {
  if (UciMode) return;
  const int64_t time = search_time();
  const int64_t seconds = time / 1000;
  const int64_t millis = time == 0 ? 1 : time - 1000 * seconds;
  const uint64_t divisor = time == 0 ? 1 : uint64_t(time);
  const uint64_t nodes = searched_nodes();
  print_text("Time: %" PRId64 ".%03" PRId64 "  Nodes: %" PRIu64 "  Nps: %" PRIu64 " \n", seconds,
              millis, nodes, nodes / divisor * 1000);
  int threads = 1;
  const SummaryCounts counts = summary_counts(threads);
  const ExtensionCounts& e = counts.extensions;
  print_text("check %" PRIu64 "  prom %" PRIu64 "  p7 %" PRIu64 "  single %" PRIu64
              "  mt %" PRIu64 "  kt 0 simple %" PRIu64 " \n",
              e.check, e.prom, e.p7, e.single, e.mt, e.simple);
  print_text("max hist: %u  iid_cnt: %" PRIu64 "\n", counts.history_max, counts.iid);
  // Every count above is of one kind: the threads that searched.
  if (threads > 1) print_text("counts of all %d threads\n", threads);
}
