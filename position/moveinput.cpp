#include "position/moveinput.h"

// The one call from position/ outward: a move text is found among the
// position's generated moves.
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "position/board.h"

namespace {

// The 0x88 square of a file letter and rank digit, or -1.
int square_of_text(const char* text) {
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
  return (text[0] - 'a') + (text[1] - '1') * 16;
}

uint32_t promotion_bit(char c) {
  switch (c) {
    case 'q': case 'Q': return PROMOTE_QUEEN;
    case 'r': case 'R': return PROMOTE_ROOK;
    case 'b': case 'B': return PROMOTE_BISHOP;
    case 'n': case 'N': return PROMOTE_KNIGHT;
    default: return 0;
  }
}

}  // namespace

bool looks_like_move(const char* text) {
  return square_of_text(text) >= 0 && square_of_text(text + 2) >= 0;
}

// Looks the text up among the generated moves, so the word carries the
// generator's flags. At the last ply record there is no room to generate
// (the list's end goes to the next record): nothing matches there.
Move text_to_move(const char* text) {
  const int from = square_of_text(text);
  if (from < 0) return 0;
  const int to = square_of_text(text + 2);
  if (to < 0) return 0;
  if (SearchPly >= PLY_RECORDS - 1) return 0;
  const uint32_t promotion = promotion_bit(text[4]);
  // The squares are compared as each move is written (written_to_square):
  // a king step that shares both squares with a castling move (king b1,
  // rook a1: b1c1) stays the step.
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
    const Move m = MoveStack[i].move;
    if (move_from(m) == from && written_to_square(m) == to &&
        (m & MOVE_PROMOTION_MASK) == promotion)
      return m;
  }
  return 0;
}
