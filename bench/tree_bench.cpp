// Search-tree speed: nodes per second of fixed-depth searches below ply 0
// (alpha_beta from the position itself, deepened one ply at a time).
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "movegen/perft.h"
#include "position/board.h"
#include "position/history.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

struct Case {
  const char* fen;
  int plies;
};
constexpr Case Cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 9},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
    {"r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R w - - 0 1", 8},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 12},
};

// The state one search starts from; the killers carry over as in play.
void start_search(const char* fen) {
  read_fen(fen);
  SearchPly = 0;
  PlyRecords[0].Material = compute_material();
  SearchMode = 0;
  StopTime = INT64_MAX;
  StopFlag = false;
  NodeCount = 0;
  std::memset(HistoryTable, 0, sizeof HistoryTable);
  HistoryMax = 0;
  std::memset(PvLength, 0, sizeof PvLength);
  tt_new_search();
}

}  // namespace

int main() {
  // The searches poll standard input: give them an empty pipe that stays
  // open, so that no input (or its end) stops them.
  int input[2];
  if (pipe(input) != 0 || dup2(input[0], 0) < 0) return 1;
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  if (!initialize()) return 1;
  uint64_t total_nodes = 0;
  double total_time = 0;
  for (const Case& c : Cases) {
    tt_clear();
    start_search(c.fen);
    const auto start = std::chrono::steady_clock::now();
    int score = 0;
    for (int n = 1; n <= c.plies; ++n) score = alpha_beta(n * ONE_PLY, -INFINITE_SCORE, INFINITE_SCORE, 1);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("depth %2d  score %6d  nodes %10" PRIu64 "  %.3f s  %.2f M nodes/s  %s\n", c.plies,
                score, NodeCount, took, double(NodeCount) / took / 1e6, c.fen);
    total_nodes += NodeCount;
    total_time += took;
  }
  std::printf("total: %" PRIu64 " nodes in %.3f s: %.2f M nodes/s\n", total_nodes, total_time,
              double(total_nodes) / total_time / 1e6);
  return 0;
}
