#include "movegen/perft.h"

#include "eval/evaluate.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "position/board.h"

void perft(int depth) {
  if (depth <= 0) return;
  evaluate();
  if (in_check(SideToMove)) generate_evasions();
  else generate_moves();
  const int end = ply_list_end(SearchPly);
  for (int i = ply_list_start(SearchPly); i < end; ++i) {
    const Move move = MoveStack[i].move;
    make_move(move);
    if (!in_check(Opponent)) {
      ++NodeCount;
      perft(depth - 1);
    }
    unmake_move(move);
  }
}
