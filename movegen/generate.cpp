#include "movegen/attacks.h"
#include "movegen/emit.h"
#include "movegen/movegen.h"
#include "position/castling.h"

namespace {

// Whether the squares a castling move needs empty are empty and those the
// king stands on and crosses are not attacked. With MAPS the attack tests
// read the opponent's map of the current ply.
template <bool MAPS>
inline bool castling_path_free(const CastlingRule& c, int side) {
  for (int k = 0; k < c.empty_count; ++k)
    if (Board[c.empty[k]] != EMPTY) return false;
  if constexpr (MAPS) {
    const uint8_t* const enemy_map = ply_attack_map(SearchPly, side ^ 1);
    const int enemy_king = king_square(side ^ 1);
    for (int k = 0; k < c.safe_count; ++k)
      if (map_shows_attack(enemy_map, c.safe[k], enemy_king)) return false;
  } else {
    for (int k = 0; k < c.safe_count; ++k)
      if (square_attacked(side ^ 1, c.safe[k])) return false;
  }
  return true;
}

// Castling short before long. Besides the right, the king and the rook must
// stand on their start squares, so a FEN right without them gives nothing.
template <bool MAPS>
inline MoveEntry* castling_moves(MoveEntry* out, int side) {
  const int base = side * 8;
  for (int i = 2 * side; i < 2 * side + 2; ++i) {
    const CastlingRule& c = Castling.rule[i];
    if (!(CastleRights & CastlingRight[i])) continue;
    if (Board[c.king_from] != base + KING || Board[c.rook_from] != base + ROOK) continue;
    if (!castling_path_free<MAPS>(c, side)) continue;
    out->move = c.move;
    ++out;
  }
  return out;
}

// The seventh rank of each side in PawnBits' layout: pawns there promote.
constexpr uint64_t SeventhRankBits[2] = {0x00FF000000000000ull, 0x000000000000FF00ull};

// The squares of a side's pieces in PawnBits' layout.
inline uint64_t piece_set(int side) {
  uint64_t set = PawnBits[side];
  for (int kind = KNIGHT; kind <= KING; ++kind)
    FOR_EACH_PIECE(side * 8 + kind, sq) set |= square_bit(sq);
  return set;
}

// Pawn moves of the capture generator: captures (queen promotion only), en
// passant, and the queen promotion by push. Kept apart from the shared pawn
// loop, which promotes to all four pieces and pushes every pawn.
inline MoveEntry* pawn_captures(MoveEntry* out, int side, int enemy, int ep) {
  const int* offsets = PieceOffsets[side * 8 + PAWN];
  FOR_EACH_PIECE(side * 8 + PAWN, sq) {
    const uint32_t promotion = RelativeRank[side][sq] == 6 ? PROMOTE_QUEEN : 0;
    for (int i = 0; i < 2; ++i) {
      const int t = sq + offsets[i];
      if (side_of(Board[t]) == enemy)
        out = emit(out, sq, t, MOVE_PAWN | MOVE_CAPTURE | promotion);
      else if (t == ep)
        out = emit_en_passant(out, sq, t);
    }
    const int t = sq + offsets[2];
    if (promotion && Board[t] == EMPTY) out = emit(out, sq, t, MOVE_PAWN | PROMOTE_QUEEN);
  }
  return out;
}

// Order: king, castling, pawns, knights, bishops, rooks, queens; each kind
// in piece-list order. The order is visible in "moves" and in perft.
template <bool MAPS>
inline void all_moves() {
  const int side = SideToMove, enemy = Opponent, base = side * 8;
  MoveEntry* out = list_begin();
  constexpr Targets T = Targets::ALL;
  FOR_EACH_PIECE(base + KING, sq) out = step_moves<T>(out, sq, KingOffsets, enemy);
  if (CastleRights) out = castling_moves<MAPS>(out, side);
  out = pawn_moves<T>(out, side, usable_en_passant());
  FOR_EACH_PIECE(base + KNIGHT, sq) out = step_moves<T>(out, sq, KnightOffsets, enemy);
  FOR_EACH_PIECE(base + BISHOP, sq) out = bishop_moves<T>(out, sq, enemy);
  FOR_EACH_PIECE(base + ROOK, sq) out = rook_moves<T>(out, sq, enemy);
  FOR_EACH_PIECE(base + QUEEN, sq) out = queen_moves<T>(out, sq, enemy);
  list_close(out);
}

}  // namespace

void generate_moves() { all_moves<false>(); }

void generate_moves_by_maps() { all_moves<true>(); }

// Order: king, knights, bishops, rooks, queens, pawns. A king or knight
// with no enemy piece in reach, and a slider ray with no enemy piece on it,
// have no capture and are passed over; the rest are walked as usual.
void generate_captures() {
  const int side = SideToMove, enemy = Opponent, base = side * 8;
  const uint64_t targets = piece_set(enemy);
  MoveEntry* out = list_begin();
  constexpr Targets T = Targets::CAPTURES;
  FOR_EACH_PIECE(base + KING, sq)
    if (StepSets.king[sq] & targets) out = step_moves<T>(out, sq, KingOffsets, enemy);
  FOR_EACH_PIECE(base + KNIGHT, sq)
    if (StepSets.knight[sq] & targets) out = step_moves<T>(out, sq, KnightOffsets, enemy);
  FOR_EACH_PIECE(base + BISHOP, sq) out = bishop_moves_towards<T>(out, sq, enemy, targets);
  FOR_EACH_PIECE(base + ROOK, sq) out = rook_moves_towards<T>(out, sq, enemy, targets);
  FOR_EACH_PIECE(base + QUEEN, sq) out = queen_moves_towards<T>(out, sq, enemy, targets);
  // The pawns have nothing to do without an enemy piece in reach, an
  // en-passant square or a pawn on the seventh rank.
  const uint64_t pawns = PawnBits[side];
  const uint64_t reach = side == WHITE ? beside(pawns) << 8 : beside(pawns) >> 8;
  const int ep = usable_en_passant();
  if ((reach & targets) || ep != NO_SQUARE || (pawns & SeventhRankBits[side]))
    out = pawn_captures(out, side, enemy, ep);
  list_close(out);
}

bool side_to_move_mated() { return in_check(SideToMove) && !first_legal_move(); }
