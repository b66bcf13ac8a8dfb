#include "movegen/attacks.h"

#include "eval/attackmap.h"
#include "position/board.h"

namespace {

// The first square from `from` along `step` that is not empty.
inline int first_piece(int from, int step) {
  int sq = from + step;
  while (Board[sq] == EMPTY) sq += step;
  return sq;
}

// The same, passing over `skip` as if it were empty.
inline int first_blocker(int from, int step, int skip) {
  int sq = from + step;
  while (Board[sq] == EMPTY || sq == skip) sq += step;
  return sq;
}

// True when a slider of `code` on the line towards `square` sees it.
inline bool slider_attacks(int code, int bit, int square) {
  FOR_EACH_PIECE(code, sq) {
    const DirectionEntry& e = DirectionTable[square - sq];
    if ((e.bits & bit) && Board[first_piece(square, e.step)] == code) return true;
  }
  return false;
}

}  // namespace

bool square_attacked(int side, int square) {
  const int base = side * 8;
  FOR_EACH_PIECE(base + KNIGHT, sq)
    if (DirectionTable[sq - square].bits & DIR_KNIGHT) return true;
  if (slider_attacks(base + BISHOP, DIR_BISHOP, square)) return true;
  if (slider_attacks(base + ROOK, DIR_ROOK, square)) return true;
  if (slider_attacks(base + QUEEN, DIR_QUEEN, square)) return true;
  if (side == WHITE) {
    if (Board[square - 15] == WHITE_PAWN || Board[square - 17] == WHITE_PAWN) return true;
  } else {
    if (Board[square + 15] == BLACK_PAWN || Board[square + 17] == BLACK_PAWN) return true;
  }
  return king_distance(king_square(side), square) <= 1;
}

bool in_check(int side) { return square_attacked(side ^ 1, king_square(side)); }

bool slider_behind(int king, const DirectionEntry& line) {
  const int piece = Board[first_piece(king, line.step)];
  const int enemy = SideToMove * 8;  // the king's side has just moved
  return piece == enemy + QUEEN || piece == enemy + ((line.bits & DIR_ROOK) ? ROOK : BISHOP);
}

bool gives_check(Move move) {
  const int king = king_square(Opponent);
  const int f = move_from(move), t = move_to(move);
  const int code = (move & MOVE_PROMOTION_MASK) ? promotion_kind(move) : Board[f];

  // Direct check by the piece on its new square.
  if (DirectionTable[king - t].bits & PieceMask[code]) {
    const int kind = kind_of(code);
    if (kind == PAWN || kind == KNIGHT || kind == KING) return true;
    if (first_blocker(t, DirectionTable[t - king].step, f) == king) return true;
  }

  // Discovered check: the piece leaves a line between the king and a slider.
  const DirectionEntry& line = DirectionTable[king - f];
  if (line.step == DirectionTable[king - t].step) return false;
  const int own = SideToMove * 8;
  if (line.bits & DIR_BISHOP) {
    const int piece = Board[first_blocker(king, line.step, f)];
    return piece == own + BISHOP || piece == own + QUEEN;
  }
  if (line.bits & DIR_ROOK) {
    const int piece = Board[first_blocker(king, line.step, f)];
    return piece == own + ROOK || piece == own + QUEEN;
  }
  return false;
}
