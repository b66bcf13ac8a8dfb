// The move word and its coordinate text.
#pragma once

#include <cstdint>

// Bits 0-7 to-square, 8-15 from-square, 16-19 promotion piece, 20-23 kind.
using Move = uint32_t;

inline constexpr uint32_t MOVE_TO_MASK = 0xFF;
inline constexpr uint32_t MOVE_FROM_MASK = 0xFF00;
inline constexpr uint32_t PROMOTE_KNIGHT = 0x10000;
inline constexpr uint32_t PROMOTE_BISHOP = 0x20000;
inline constexpr uint32_t PROMOTE_ROOK = 0x40000;
inline constexpr uint32_t PROMOTE_QUEEN = 0x80000;
inline constexpr uint32_t MOVE_PROMOTION_MASK = 0xF0000;
inline constexpr uint32_t MOVE_CAPTURE = 0x100000;
inline constexpr uint32_t MOVE_EN_PASSANT = 0x200000;
inline constexpr uint32_t MOVE_PAWN = 0x400000;
inline constexpr uint32_t MOVE_CASTLE = 0x800000;
inline constexpr uint32_t MOVE_IDENTITY_MASK = 0xFFFFF;  // squares and promotion: unique in a position

constexpr int move_to(Move m) { return int(m & 0xFF); }
constexpr int move_from(Move m) { return int((m >> 8) & 0xFF); }
constexpr Move make_move_word(int from, int to, uint32_t flags) {
  return uint32_t(to) | (uint32_t(from) << 8) | flags;
}

// Piece kind of a promotion nibble (bits 16-19): knight 2, bishop 3, rook 4,
// queen 5; 0 for no promotion.
inline constexpr int PromotionPiece[16] = {0, 2, 3, 0, 4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0};
constexpr int promotion_kind(Move m) { return PromotionPiece[(m >> 16) & 15]; }

// Text form of a move (e2e4, e7e8q), returned by value so that several moves
// can be printed in one line: printf("%s", move_to_text(m).text).
struct MoveText {
  char text[8];
};
MoveText move_to_text(Move move);
