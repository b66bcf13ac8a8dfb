// Small writers shared by the three generators.
#pragma once

#include "movegen/movestack.h"
#include "position/board.h"

// Appends one move word and returns the next free entry.
inline MoveEntry* emit(MoveEntry* out, int from, int to, uint32_t flags) {
  out->move = make_move_word(from, to, flags);
  return out + 1;
}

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

// EnPassant when an en-passant capture from it can be made soundly: an empty
// square on the sixth rank of the side to move with an enemy pawn in front of
// it; NO_SQUARE otherwise. A FEN can set EnPassant to any number.
inline int usable_en_passant() {
  const int ep = EnPassant;
  if (!on_board(ep) || Board[ep] != EMPTY) return NO_SQUARE;
  if (SideToMove == WHITE)
    return rank_of(ep) == 5 && Board[ep - 16] == BLACK_PAWN ? ep : NO_SQUARE;
  return rank_of(ep) == 2 && Board[ep + 16] == WHITE_PAWN ? ep : NO_SQUARE;
}

// Where the current ply's list starts in the MoveStack.
inline MoveEntry* list_begin() { return MoveStack + PlyRecords[SearchPly].move_list_start; }
// Stores the end of the current ply's list as the next ply's list start.
inline void list_close(const MoveEntry* out) {
  PlyRecords[SearchPly + 1].move_list_start = int32_t(out - MoveStack);
}
