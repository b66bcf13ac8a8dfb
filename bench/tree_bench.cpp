// Search-tree speed: nodes per second of fixed-depth searches, each the
// search "go depth" runs (iterate: the root, the aspiration windows, the
// tree below), printing its console table.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "driver/control.h"
#include "driver/engine.h"
#include "movegen/perft.h"
#include "position/board.h"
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

}  // namespace

int main() {
  if (!initialize()) return 1;
  SearchReadsInput = false;  // nothing but the depth ends a search
  uint64_t total_nodes = 0;
  double total_time = 0;
  for (const Case& c : Cases) {
    tt_clear();
    read_fen(c.fen);
    SearchLimits request;
    request.depth = c.plies;
    const auto start = std::chrono::steady_clock::now();
    iterate(request);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t nodes = Worker.nodes;
    std::printf("depth %2d  nodes %10" PRIu64 "  %.3f s  %.2f M nodes/s  %s\n", c.plies, nodes,
                took, double(nodes) / took / 1e6, c.fen);
    total_nodes += Worker.nodes;
    total_time += took;
  }
  std::printf("total: %" PRIu64 " nodes in %.3f s: %.2f M nodes/s\n", total_nodes, total_time,
              double(total_nodes) / total_time / 1e6);
  return 0;
}
