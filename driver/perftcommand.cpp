// The "perft" command: parsing, timing and printing around the counter.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "driver/diagnostics.h"
#include "driver/text.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "position/history.h"
#include "position/makemove.h"

namespace {

// True when the text holds a decimal number after optional space and sign.
bool holds_number(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  if (*text == '+' || *text == '-') ++text;
  return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

// The deepest perft the position allows: each ply of depth also needs a
// game-history entry above the current one.
int deepest_perft() { return std::min(GAME_HISTORY_SIZE - 1 - GamePly, PERFT_MAX_DEPTH); }

// The move paths of exactly `depth` plies: perft counts those of 1 to depth
// plies, so the ones of depth - 1 plies or fewer are taken off.
uint64_t leaves(int depth) {
  if (depth == 0) return 1;
  return perft(depth) - perft(depth - 1);
}

}  // namespace

void perft_command(const char* args) {
  const int depth = holds_number(args) ? read_number(args) : -1;
  const int deepest = deepest_perft();
  if (depth < 0 || depth > deepest) {
    print_text("perft needs a depth from 0 to %d\n", deepest);
    return;
  }
  print_text("perft for depth %d\n", depth);
  const int64_t start = clock_ms();
  prepare_root_ply();
  const uint64_t nodes = perft(depth);
  const int64_t elapsed = std::max<int64_t>(clock_ms() - start, 1);
  print_text("Nodes: %" PRIu64 "   time: %" PRId64 ".%03" PRId64 "   Nodes/sec: %" PRIu64 "\n",
             nodes, elapsed / 1000, elapsed % 1000, nodes / uint64_t(elapsed) * 1000);
}

void divided_perft(int depth) {
  depth = std::clamp(depth, 1, deepest_perft());
  prepare_root_ply();
  restart_move_list();
  generate_moves();
  uint64_t total = 0;
  for (int i = ply_list_start(0); i < ply_list_end(0); ++i) {
    const Move move = MoveStack[i].move;
    if (!make_legal_move(move)) continue;
    const uint64_t count = leaves(depth - 1);
    unmake_move(move);
    total += count;
    print_uci("%s: %" PRIu64 "\n", move_to_text(move).text, count);
  }
  print_uci("\nNodes searched: %" PRIu64 "\n", total);
}
