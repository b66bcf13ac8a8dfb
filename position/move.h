// The move word and its coordinate text.
#pragma once

#include <cstdint>

#include "position/board.h"

// Bits 0-7 to-square, 8-15 from-square, 16-19 promotion piece, 20-23 kind.
using Move = uint32_t;

inline constexpr uint32_t MOVE_TO_MASK = 0xFF;
inline constexpr uint32_t MOVE_FROM_MASK = 0xFF00;
inline constexpr uint32_t PROMOTE_KNIGHT = 0x10000;
inline constexpr uint32_t PROMOTE_BISHOP = 0x20000;
inline constexpr uint32_t PROMOTE_ROOK = 0x40000;
inline constexpr uint32_t PROMOTE_QUEEN = 0x80000;
inline constexpr uint32_t MOVE_PROMOTION_MASK = 0xF0000;
inline constexpr int MOVE_PROMOTION_SHIFT = 16;
inline constexpr uint32_t MOVE_CAPTURE = 0x100000;
inline constexpr uint32_t MOVE_EN_PASSANT = 0x200000;
inline constexpr uint32_t MOVE_PAWN = 0x400000;
inline constexpr uint32_t MOVE_CASTLE = 0x800000;
inline constexpr uint32_t MOVE_IDENTITY_MASK = 0xFFFFF;  // squares and promotion: unique in a position

constexpr int move_to(Move m) { return int(m & MOVE_TO_MASK); }
constexpr int move_from(Move m) { return int((m & MOVE_FROM_MASK) >> 8); }
constexpr Move make_move_word(int from, int to, uint32_t flags) {
  return uint32_t(to) | (uint32_t(from) << 8) | flags;
}

// Piece kind of a promotion nibble (bits 16-19); 0 for no promotion.
struct PromotionPieceTable {
  int kind[16];
  constexpr PromotionPieceTable() : kind{} {
    kind[PROMOTE_KNIGHT >> MOVE_PROMOTION_SHIFT] = KNIGHT;
    kind[PROMOTE_BISHOP >> MOVE_PROMOTION_SHIFT] = BISHOP;
    kind[PROMOTE_ROOK >> MOVE_PROMOTION_SHIFT] = ROOK;
    kind[PROMOTE_QUEEN >> MOVE_PROMOTION_SHIFT] = QUEEN;
  }
  constexpr int operator[](int nibble) const { return kind[nibble]; }
};
inline constexpr PromotionPieceTable PromotionPiece{};
constexpr int promotion_kind(Move m) {
  return PromotionPiece[int((m & MOVE_PROMOTION_MASK) >> MOVE_PROMOTION_SHIFT)];
}

// Text form of a move (e2e4, e7e8q), returned by value so that several moves
// can be printed in one line: printf("%s", move_to_text(m).text).
struct MoveText {
  char text[8];
};
MoveText move_to_text(Move move);
