// The "perft" command: parsing, timing and printing around the counter.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "platform/clock.h"
#include "driver/commands.h"
#include "driver/diagnostics.h"
#include "movegen/perft.h"
#include "position/history.h"
#include "platform/output.h"

namespace {

// True when the text holds a decimal number after optional space and sign.
bool holds_number(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  if (*text == '+' || *text == '-') ++text;
  return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

}  // namespace

void perft_command(const char* args) {
  const int depth = holds_number(args) ? read_number(args) : -1;
  // Each ply of depth also needs a game-history entry above the current one.
  const int deepest = GAME_HISTORY_SIZE - 1 - GamePly < PERFT_MAX_DEPTH
                          ? GAME_HISTORY_SIZE - 1 - GamePly
                          : PERFT_MAX_DEPTH;
  if (depth < 0 || depth > deepest) {
    print_text("perft needs a depth from 0 to %d\n", deepest);
    return;
  }
  print_text("perft for depth %d\n", depth);
  const int64_t start = clock_ms();
  prepare_root_ply();
  NodeCount = 0;
  perft(depth);
  const int64_t elapsed = std::max<int64_t>(clock_ms() - start, 1);
  print_text("Nodes: %" PRIu64 "   time: %" PRId64 ".%03" PRId64 "   Nodes/sec: %" PRIu64 "\n",
             NodeCount, elapsed / 1000, elapsed % 1000, NodeCount / uint64_t(elapsed) * 1000);
}
