// Small writers shared by the three generators, and the step, slide and pawn
// loops that the full and the evasion generator share.
#pragma once

#include <cassert>

#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "position/board.h"

// Appends one move word and returns the next free entry.
inline MoveEntry* emit_word(MoveEntry* out, Move move) {
  out->move = move;
  return out + 1;
}
inline MoveEntry* emit(MoveEntry* out, int from, int to, uint32_t flags) {
  return emit_word(out, make_move_word(from, to, flags));
}

// The word of a move from `from` to from + d is this plus d: the to-square
// is the low byte and stays within it for every square of the board.
inline Move step_base(int from) { return make_move_word(from, from, 0); }

// The four promotions of one pawn move, queen, knight, rook, bishop.
inline MoveEntry* emit_promotions(MoveEntry* out, int from, int to, uint32_t flags) {
  out = emit(out, from, to, flags | PROMOTE_QUEEN);
  out = emit(out, from, to, flags | PROMOTE_KNIGHT);
  out = emit(out, from, to, flags | PROMOTE_ROOK);
  return emit(out, from, to, flags | PROMOTE_BISHOP);
}

// A pawn capture; from the seventh rank the four capture promotions.
inline MoveEntry* emit_pawn_capture(MoveEntry* out, int from, int to, int rank) {
  if (rank == 6) return emit_promotions(out, from, to, MOVE_PAWN | MOVE_CAPTURE);
  return emit(out, from, to, MOVE_PAWN | MOVE_CAPTURE);
}

// A single pawn push; from the seventh rank the four push promotions.
inline MoveEntry* emit_pawn_push(MoveEntry* out, int from, int to, int rank) {
  if (rank == 6) return emit_promotions(out, from, to, MOVE_PAWN);
  return emit(out, from, to, MOVE_PAWN);
}

inline MoveEntry* emit_en_passant(MoveEntry* out, int from, int to) {
  return emit(out, from, to, MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT);
}

// EnPassant when an en-passant capture to it can be made soundly and the
// double push it names could have been played: an empty square on the sixth
// rank of the side to move, an enemy pawn in front of it and the square the
// pawn came from empty; NO_SQUARE otherwise. A FEN can set EnPassant to any
// number.
inline int usable_en_passant() {
  const int ep = EnPassant;
  if (!on_board(ep) || Board[ep] != EMPTY) return NO_SQUARE;
  const int rank = SideToMove == WHITE ? 5 : 2;
  const int ahead = SideToMove == WHITE ? -16 : 16;  // where the enemy pawn stands
  const bool pushed = rank_of(ep) == rank && Board[ep + ahead] == Opponent * 8 + PAWN &&
                      Board[ep - ahead] == EMPTY;
  return pushed ? ep : NO_SQUARE;
}

// Where the current ply's list starts in the MoveStack. The next ply's
// record takes the list's end, so the current ply lies below the last record.
inline MoveEntry* list_begin() {
  assert(SearchPly >= 0 && SearchPly < PLY_RECORDS - 1);
  return MoveStack + PlyRecords[SearchPly].move_list_start;
}
// Stores the end of the current ply's list as the next ply's list start.
inline void list_close(const MoveEntry* out) {
  assert(out - MoveStack <= MOVE_STACK_SIZE);
  PlyRecords[SearchPly + 1].move_list_start = int32_t(out - MoveStack);
}

// The targets a shared loop keeps: every one (the full generator), only the
// squares marked in the EvasionMask (the evasion generator), or only the
// enemy pieces (the capture generator's king, knights and sliders). The
// loops and their orders are the same for all three.
enum class Targets { ALL, EVASION_MASK, CAPTURES };

// For an on-board square.
template <Targets T>
inline bool wanted(int sq) {
  if constexpr (T == Targets::EVASION_MASK) return EvasionMask[sq] != 0;
  else return true;
}

// King and knight moves: quiet to an empty target, capture of an enemy.
// A fixed count of eight offsets lets the compiler unroll the loop.
template <Targets T>
inline MoveEntry* step_moves(MoveEntry* out, int from, const int (&offsets)[9], int enemy) {
  const uint8_t* const cell = Board + from;
  const Move base = step_base(from);
  for (int i = 0; i < 8; ++i) {
    const int d = offsets[i];
    if constexpr (T == Targets::EVASION_MASK) {
      if (!on_board(from + d) || !wanted<T>(from + d)) continue;
    }
    if (cell[d] == EMPTY) {
      if constexpr (T != Targets::CAPTURES) out = emit_word(out, base + d);
    } else if (side_of(cell[d]) == enemy) {
      out = emit_word(out, (base + d) | MOVE_CAPTURE);
    }
  }
  return out;
}

// One slider ray, its step a constant: the empty squares, then a capture of
// an enemy.
template <Targets T, int STEP>
inline MoveEntry* slide_ray(MoveEntry* out, int from, int enemy) {
  const uint8_t* const cell = Board + from;
  const Move base = step_base(from);
  int t = STEP;
  for (; cell[t] == EMPTY; t += STEP)
    if (T != Targets::CAPTURES && wanted<T>(from + t)) out = emit_word(out, base + t);
  if (side_of(cell[t]) == enemy && wanted<T>(from + t))
    out = emit_word(out, (base + t) | MOVE_CAPTURE);
  return out;
}

// The slider rays in the orders of BishopDirections, RookDirections and
// QueenDirections (the rook's rays, then the bishop's).
template <Targets T>
inline MoveEntry* bishop_moves(MoveEntry* out, int from, int enemy) {
  out = slide_ray<T, 15>(out, from, enemy);
  out = slide_ray<T, 17>(out, from, enemy);
  out = slide_ray<T, -15>(out, from, enemy);
  return slide_ray<T, -17>(out, from, enemy);
}
template <Targets T>
inline MoveEntry* rook_moves(MoveEntry* out, int from, int enemy) {
  out = slide_ray<T, -1>(out, from, enemy);
  out = slide_ray<T, 1>(out, from, enemy);
  out = slide_ray<T, 16>(out, from, enemy);
  return slide_ray<T, -16>(out, from, enemy);
}
template <Targets T>
inline MoveEntry* queen_moves(MoveEntry* out, int from, int enemy) {
  return bishop_moves<T>(rook_moves<T>(out, from, enemy), from, enemy);
}

// The on-board squares one knight jump or king step from each square, in
// PawnBits' layout.
struct StepSetTable {
  uint64_t knight[128], king[128];
  constexpr StepSetTable() : knight{}, king{} {
    for (int sq = 0; sq < 128; ++sq)
      for (int i = 0; i < 8 && on_board(sq); ++i) {
        if (on_board(sq + KnightOffsets[i])) knight[sq] |= SquareBits.bit[sq + KnightOffsets[i]];
        if (on_board(sq + KingOffsets[i])) king[sq] |= SquareBits.bit[sq + KingOffsets[i]];
      }
  }
};
inline constexpr StepSetTable StepSets{};

// The on-board squares along the ray of STEP from each square.
template <int STEP>
struct RaySetTable {
  uint64_t ray[128];
  constexpr RaySetTable() : ray{} {
    for (int sq = 0; sq < 128; ++sq)
      for (int t = sq + STEP; on_board(sq) && on_board(t); t += STEP) ray[sq] |= SquareBits.bit[t];
  }
};
template <int STEP>
inline constexpr RaySetTable<STEP> RaySets{};

// The slider loops for a generator whose targets all lie in the set
// `targets` (the enemy pieces for captures, the EvasionMask's squares for
// evasions): a ray without one of them has nothing to give and is not
// walked. The orders are those of the loops above.
template <Targets T, int STEP>
inline MoveEntry* ray_towards(MoveEntry* out, int from, int enemy, uint64_t targets) {
  if (!(RaySets<STEP>.ray[from] & targets)) return out;
  return slide_ray<T, STEP>(out, from, enemy);
}
template <Targets T>
inline MoveEntry* bishop_moves_towards(MoveEntry* out, int from, int enemy, uint64_t targets) {
  out = ray_towards<T, 15>(out, from, enemy, targets);
  out = ray_towards<T, 17>(out, from, enemy, targets);
  out = ray_towards<T, -15>(out, from, enemy, targets);
  return ray_towards<T, -17>(out, from, enemy, targets);
}
template <Targets T>
inline MoveEntry* rook_moves_towards(MoveEntry* out, int from, int enemy, uint64_t targets) {
  out = ray_towards<T, -1>(out, from, enemy, targets);
  out = ray_towards<T, 1>(out, from, enemy, targets);
  out = ray_towards<T, 16>(out, from, enemy, targets);
  return ray_towards<T, -16>(out, from, enemy, targets);
}
template <Targets T>
inline MoveEntry* queen_moves_towards(MoveEntry* out, int from, int enemy, uint64_t targets) {
  return bishop_moves_towards<T>(rook_moves_towards<T>(out, from, enemy, targets), from, enemy,
                                 targets);
}

// Pawn moves of side S: the two captures (promoting to all four pieces from
// the seventh rank, en passant on the usable square `ep`), then the push with
// its promotions or its double push. En passant is kept whether or not its
// square is marked: the capture can block a check as well as take the checker.
template <Targets T, int S>
inline MoveEntry* side_pawn_moves(MoveEntry* out, int ep) {
  constexpr int enemy = S ^ 1;
  constexpr const int* offsets = PieceOffsets[S * 8 + PAWN];
  constexpr int push = offsets[2];
  FOR_EACH_PIECE(S * 8 + PAWN, sq) {
    const uint8_t* const cell = Board + sq;
    const int rank = RelativeRank[S][sq];
    for (int i = 0; i < 2; ++i) {
      const int t = sq + offsets[i];
      if (side_of(cell[offsets[i]]) == enemy) {
        if (wanted<T>(t)) out = emit_pawn_capture(out, sq, t, rank);
      } else if (t == ep) {
        out = emit_en_passant(out, sq, t);
      }
    }
    if (cell[push] != EMPTY) continue;
    if (wanted<T>(sq + push)) out = emit_pawn_push(out, sq, sq + push, rank);
    if (rank == 1 && cell[2 * push] == EMPTY && wanted<T>(sq + 2 * push))
      out = emit_word(out, (step_base(sq) + 2 * push) | MOVE_PAWN);
  }
  return out;
}

template <Targets T>
inline MoveEntry* pawn_moves(MoveEntry* out, int side, int ep) {
  return side == WHITE ? side_pawn_moves<T, WHITE>(out, ep) : side_pawn_moves<T, BLACK>(out, ep);
}
