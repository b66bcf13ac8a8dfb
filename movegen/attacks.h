// Attack and check tests on the board and piece lists; king_exposed also
// reads the attack maps of the ply a move was made from.
#pragma once

#include "position/board.h"
#include "position/move.h"

// Directions-table bit of each piece code (pawns by colour).
inline constexpr int PieceMask[16] = {
    0, DIR_WHITE_PAWN, DIR_KNIGHT, DIR_BISHOP, DIR_ROOK, DIR_QUEEN, DIR_KING, 0,
    0, DIR_BLACK_PAWN, DIR_KNIGHT, DIR_BISHOP, DIR_ROOK, DIR_QUEEN, DIR_KING, 0};

// True when a piece of `side` attacks the on-board square.
bool square_attacked(int side, int square);
// True when the king of `side` is attacked by the other side.
bool in_check(int side);
// After make_move: the answer of in_check for the side that has just moved,
// for a move made while that side was not in check, from a ply whose attack
// maps evaluate() has built. Only a king move, an en-passant capture or a
// line opened through the from-square can expose the king then, so most
// moves need one short walk from the king and king steps a map look-up.
bool king_exposed(Move move);
// True when the move of the side to move, not yet made, checks the
// opponent's king. Blind to the castling rook's check and to a discovered
// check along the rank of a pawn taken en passant.
bool gives_check(Move move);
