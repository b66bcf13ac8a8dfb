/*
 * Walks the move tree recursively, making, testing and unmaking each generated move on the one
 * shared board.
 */
#include "movegen/perft.h"

#include "eval/attackmap.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "position/board.h"

uint64_t perft(int depth) {
  if (depth <= 0) return 0;
  build_attack_maps();
  const NodeLegality node = node_legality(maps_show_check());
  if (node.in_check) generate_evasions();
  else generate_moves_by_maps();
  const int end = ply_list_end(SearchPly);
  uint64_t count = 0;
  for (int i = ply_list_start(SearchPly); i < end; ++i) {
    const Move move = MoveStack[i].move;
    if (!make_legal_move(move, node)) continue;
    // Shorter sequences count too: from the usual starting position, depth 2 gives 20 + 400 = 420.
    ++count;
    if (depth > 1) count += perft(depth - 1);  // perft(0) would do nothing
    unmake_move(move);
  }
  return count;
}
