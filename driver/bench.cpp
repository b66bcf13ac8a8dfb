// The benchmarks: the console "bench" (ten fixed positions searched for ten
// seconds each, then the average depth reached and the average node rate)
// and "tarvex bench" (the same positions to a fixed depth: the signature).
#include "driver/bench.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "driver/control.h"
#include "movegen/perft.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "platform/process.h"
#include "search/search.h"

namespace {

// The list of driver/bench_positions.txt, one string a line (made by CMake).
constexpr const char* BenchPositions[] = {
#include "bench_positions.inc"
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
    SearchLimits request = driver_request();
    request.depth = ConsoleDepth;
    request.stop_time = clock_ms() + 1000 * BENCH_SECONDS;
    request.style = CONSOLE_BENCH_STYLE;
    total_depth += iterate(request);
    if (ExitStatus >= 0) return;
    total_rate += Worker.nodes / BENCH_SECONDS;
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
    SearchLimits request = driver_request();
    request.depth = FIXED_BENCH_DEPTH;
    iterate(request);
    nodes += Worker.nodes;
  }
  const int64_t elapsed = std::max<int64_t>(clock_ms() - start, 1);
  print_text("%" PRIu64 " nodes %" PRIu64 " nps\n", nodes, nodes * 1000 / uint64_t(elapsed));
  return 0;
}
