// "bench": ten fixed positions searched for ten seconds each, then the
// average depth reached and the average node rate.
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "driver/clock.h"
#include "driver/commands.h"
#include "driver/control.h"
#include "movegen/perft.h"
#include "position/output.h"
#include "search/search.h"

namespace {

constexpr const char* BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqk1nr/pp4b1/2p1p1B1/3pP2p/3P4/8/PPP2PPP/RNBQK2R b KQkq - 0 8",
    "r1b1kb1r/1pqppppp/p4n2/1Bp5/3nP3/2N2N2/PPPP1PPP/R1BQR1K1 w kq - 0 7",
    "rnbqkb1r/ppp2p1p/3p1n2/8/4PpNP/8/PPPP2P1/RNBQKB1R w KQkq - 0 7",
    "r3k2r/2q1bppp/p1b1pn2/1p2P3/8/P1N2B2/1PP3PP/R1BQ1R1K b kq - 0 14",
    "1n1b1kr1/r4p1p/pp1q4/2pNN2Q/8/6P1/PPP2PBP/2KR4 w - - 0 19",
    "3rr1k1/pp2bppp/1qp1n1b1/3n4/2BP4/P4NNP/1P1B1PP1/2RQR1K1 w - - 0 19",
    "4rbk1/2pb1qpp/p2p1p2/3P4/n1NQNB2/RP1P1P1P/6P1/6K1 b - - 0 26",
    "2rr2k1/pp2Bnq1/4R1p1/5p1p/B2P1P2/2P5/P5P1/4Q1K1 w - - 0 33",
    "8/8/8/3K1P2/2p4p/k2p3P/3Br3/1R6 w - - 0 67",
};
constexpr int BENCH_COUNT = sizeof BenchPositions / sizeof BenchPositions[0];
constexpr int BENCH_SECONDS = 10;
// The depth of every search of "tarvex bench".
constexpr int FIXED_BENCH_DEPTH = 9;

}  // namespace

// Each position searched with full windows to the depth "go depth" last set,
// for at most BENCH_SECONDS; the depth averaged is the iteration each
// search ended in.
void console_bench_command(const char*) {
  int64_t total_depth = 0;
  uint64_t total_rate = 0;
  for (const char* fen : BenchPositions) {
    print_text("position   %s\n", fen);
    read_fen(fen);
    SearchLimits request;
    request.depth = ConsoleDepth;
    request.stop_time = clock_ms() + 1000 * BENCH_SECONDS;
    request.style = CONSOLE_BENCH_STYLE;
    total_depth += iterate(request);
    if (ExitStatus >= 0) return;
    total_rate += NodeCount / BENCH_SECONDS;
  }
  print_text("Averages: \n");
  print_text("  depth: %" PRId64 ".%02" PRId64 " \n", total_depth / BENCH_COUNT,
              (100 / BENCH_COUNT) * (total_depth % BENCH_COUNT));
  print_text("  nps: %" PRIu64 " \n", total_rate / BENCH_COUNT);
}

// Each bench position searched as "go depth" searches it, one after the
// other on one table; the node total is the engine's signature.
int signature_bench() {
  uint64_t nodes = 0;
  SearchReadsInput = false;
  const int64_t start = clock_ms();
  for (const char* fen : BenchPositions) {
    print_text("position   %s\n", fen);
    read_fen(fen);
    SearchLimits request;
    request.depth = FIXED_BENCH_DEPTH;
    iterate(request);
    nodes += NodeCount;
  }
  const int64_t elapsed = std::max<int64_t>(clock_ms() - start, 1);
  print_text("%" PRIu64 " nodes %" PRIu64 " nps\n", nodes, nodes * 1000 / uint64_t(elapsed));
  return 0;
}
