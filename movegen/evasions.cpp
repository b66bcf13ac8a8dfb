#include <cstring>

#include "eval/attackmap.h"
#include "movegen/emit.h"
#include "movegen/movegen.h"

namespace {

// Marks the squares from `king` along `step` up to and including the first
// piece when that piece is one of the two checker codes; returns 1 then.
inline int mark_line(int king, int step, int code1, int code2) {
  int sq = king + step;
  while (Board[sq] == EMPTY) sq += step;
  if (Board[sq] != code1 && Board[sq] != code2) return 0;
  for (int t = sq; t != king; t -= step) ++EvasionMask[t];
  return 1;
}

}  // namespace

int find_checkers() {
  std::memset(EvasionMask, 0, sizeof EvasionMask);
  const int king = king_square(SideToMove);
  const int enemy = Opponent * 8;
  int count = 0;
  for (const int* o = KnightOffsets; *o; ++o) {
    if (Board[king + *o] != enemy + KNIGHT) continue;
    ++EvasionMask[king + *o];
    ++count;
  }
  for (const int* d = RookDirections; *d; ++d)
    count += mark_line(king, *d, enemy + ROOK, enemy + QUEEN);
  for (const int* d = BishopDirections; *d; ++d)
    count += mark_line(king, *d, enemy + BISHOP, enemy + QUEEN);
  // Enemy pawns check from one rank further up the board (white to move) or
  // down (black to move), one file to either side.
  const int forward = SideToMove == WHITE ? 1 : -1;
  for (int offset = 15; offset <= 17; offset += 2) {
    const int sq = king + forward * offset;
    if (Board[sq] != enemy + PAWN) continue;
    ++EvasionMask[sq];
    ++count;
  }
  return count;
}

// King moves to squares the opponent's attack map shows free; with a single
// checker also the captures and blocks of the other pieces.
void generate_evasions() {
  const int side = SideToMove, enemy = Opponent, base = side * 8;
  const int count = find_checkers();
  const uint8_t* attacked = AttackMap[enemy];
  const int king = king_square(side);
  MoveEntry* out = list_begin();
  for (const int* o = KingOffsets; *o; ++o) {
    const int t = king + *o;
    if (!on_board(t) || attacked[t]) continue;
    if (Board[t] == EMPTY) out = emit(out, king, t, 0);
    else if (side_of(Board[t]) == enemy) out = emit(out, king, t, MOVE_CAPTURE);
  }
  if (count < 2) {
    constexpr Targets T = Targets::EVASION_MASK;
    FOR_EACH_PIECE(base + KNIGHT, sq) out = step_moves<T>(out, sq, KnightOffsets, enemy);
    FOR_EACH_PIECE(base + BISHOP, sq) out = bishop_moves<T>(out, sq, enemy);
    FOR_EACH_PIECE(base + ROOK, sq) out = rook_moves<T>(out, sq, enemy);
    FOR_EACH_PIECE(base + QUEEN, sq) out = queen_moves<T>(out, sq, enemy);
    out = pawn_moves<T>(out, side, usable_en_passant());
  }
  list_close(out);
}
