// Evaluation speed: evaluate() calls per second over a fixed set of
// positions (openings, middlegames, endgames), best of a few runs.
#include <chrono>
#include <cstdio>

#include "driver/engine.h"
#include "eval/evaluate.h"
#include "position/board.h"
#include "position/history.h"
#include "position/makemove.h"

namespace {

// Adding or removing a position changes both the average rate and the checksum, so figures compare
// only between runs over the same list.
constexpr const char* Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R w - - 0 1",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 1",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/3R4/8/6P1/r4PK1/8 b - - 0 1",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1",
};

constexpr int CALLS_PER_POSITION = 200000;
constexpr int RUNS = 5;

}  // namespace

int main() {
  if (!initialize()) return 1;
  constexpr int count = sizeof Positions / sizeof Positions[0];
  double best = 1e30;
  // Printing the sum makes every result count, so the calls cannot be optimized away. It adds up
  // over all runs, so it also depends on RUNS.
  long long checksum = 0;
  for (int run = 0; run < RUNS; ++run) {
    double took = 0;
    for (const char* fen : Positions) {
      read_fen(fen);
      prepare_root_ply();
      // The clock starts after the position is set up, so FEN parsing stays out of the measured
      // time.
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < CALLS_PER_POSITION; ++i) checksum += evaluate();
      took += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (took < best) best = took;
  }
  // One run's calls, to match `best`, which is one run's time: 8 positions x 200000 = 1.6 million,
  // so 0.1 s would print 16.00 M evaluations/s.
  const double calls = double(count) * CALLS_PER_POSITION;
  std::printf("%d positions, %.0f evaluations in %.3f s: %.2f M evaluations/s (checksum %lld)\n",
              count, calls, best, calls / best / 1e6, checksum);
  return 0;
}
