// Perft speed: legal moves made per second (every leaf made, tested and
// taken back; every interior node evaluated), best of a few runs.
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "driver/engine.h"
#include "movegen/perft.h"
#include "position/board.h"
#include "position/makemove.h"

namespace {

struct BenchCase {
  const char* name;
  const char* fen;
  int depth;
};

constexpr BenchCase Cases[] = {
    {"start position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4},
};

constexpr int RUNS = 5;

}  // namespace

int main() {
  if (!initialize()) return 1;
  for (const BenchCase& c : Cases) {
    double best = 1e30;
    uint64_t nodes = 0;
    for (int run = 0; run < RUNS; ++run) {
      read_fen(c.fen);
      prepare_root_ply();
      const auto start = std::chrono::steady_clock::now();
      nodes = perft(c.depth);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      if (took.count() < best) best = took.count();
    }
    std::printf("%-15s depth %d: %" PRIu64 " moves in %.3f s, %.2f million moves/s\n", c.name,
                c.depth, nodes, best, double(nodes) / best / 1e6);
  }
  return 0;
}
