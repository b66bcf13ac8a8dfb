#include <cstring>

#include "eval/attackmap.h"
#include "movegen/emit.h"
#include "movegen/movegen.h"

namespace {

inline void mark_evasion(int sq) {
  ++EvasionMask[sq];
  EvasionSet |= square_bit(sq);
}

// Marks the squares from the king up to and including each piece of `code`
// (line bit `bit`) that sees the king along a line; returns how many do.
// Each line from the king ends at one piece, so these are the checkers a
// walk along every line would find, with a walk only where one is aligned.
inline int mark_slider_checks(int king, int code, int bit) {
  int count = 0;
  FOR_EACH_PIECE(code, sq) {
    const DirectionEntry& line = DirectionTable[king - sq];
    if (!(line.bits & bit)) continue;
    int t = king + line.step;
    while (Board[t] == EMPTY) t += line.step;
    if (t != sq) continue;
    for (; t != king; t -= line.step) mark_evasion(t);
    ++count;
  }
  return count;
}

}  // namespace

int find_checkers() {
  std::memset(EvasionMask, 0, sizeof EvasionMask);
  EvasionSet = 0;
  const int king = king_square(SideToMove);
  const int enemy = Opponent * 8;
  int count = 0;
  for (const int* o = KnightOffsets; *o; ++o) {
    if (Board[king + *o] != enemy + KNIGHT) continue;
    mark_evasion(king + *o);
    ++count;
  }
  count += mark_slider_checks(king, enemy + BISHOP, DIR_BISHOP);
  count += mark_slider_checks(king, enemy + ROOK, DIR_ROOK);
  count += mark_slider_checks(king, enemy + QUEEN, DIR_QUEEN);
  // Enemy pawns check from one rank further up the board (white to move) or
  // down (black to move), one file to either side.
  const int forward = SideToMove == WHITE ? 1 : -1;
  for (int offset = 15; offset <= 17; offset += 2) {
    const int sq = king + forward * offset;
    if (Board[sq] != enemy + PAWN) continue;
    mark_evasion(sq);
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
    const uint64_t targets = EvasionSet;
    FOR_EACH_PIECE(base + KNIGHT, sq)
      if (StepSets.knight[sq] & targets) out = step_moves<T>(out, sq, KnightOffsets, enemy);
    FOR_EACH_PIECE(base + BISHOP, sq) out = bishop_moves_towards<T>(out, sq, enemy, targets);
    FOR_EACH_PIECE(base + ROOK, sq) out = rook_moves_towards<T>(out, sq, enemy, targets);
    FOR_EACH_PIECE(base + QUEEN, sq) out = queen_moves_towards<T>(out, sq, enemy, targets);
    out = pawn_moves<T>(out, side, usable_en_passant());
  }
  list_close(out);
}
