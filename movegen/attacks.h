// Attack and check tests on the board and piece lists; king_exposed also
// reads the attack maps of the ply a move was made from.
#pragma once

#include "eval/attackmap.h"
#include "position/board.h"
#include "position/castling.h"
#include "position/move.h"

// Directions-table bit of each piece code (pawns by colour).
inline constexpr int PieceMask[16] = {
    0, DIR_WHITE_PAWN, DIR_KNIGHT, DIR_BISHOP, DIR_ROOK, DIR_QUEEN, DIR_KING, 0,
    0, DIR_BLACK_PAWN, DIR_KNIGHT, DIR_BISHOP, DIR_ROOK, DIR_QUEEN, DIR_KING, 0};

// True when a piece of `side` attacks the on-board square.
bool square_attacked(int side, int square);
// True when the king of `side` is attacked by the other side.
bool in_check(int side);
// After make_move: true when a slider of the side to move looks at the
// other side's king along `line`, the DirectionTable entry of the king's
// square minus an emptied square on one of its lines.
bool slider_behind(int king, const DirectionEntry& line);

// After make_move: the answer of in_check for the side that has just moved,
// for a move made while that side was not in check, from a node whose attack
// maps evaluate() has built. `king` is the mover's king square and
// `enemy_map` the other side's map at that node and `enemy_king` that side's
// king square, all read before the move.
// Out of check no slider looks at the king, so a king step is attacked
// exactly when the map before the move shows its target attacked: leaving a
// square opens no line onto it, and a captured piece never attacked its own
// square. Another piece opens a line only when an enemy slider attacked its
// square; the map rules that out for most squares (not where a knight or
// the king attacks). Both readings stay exact when eight or more pieces
// attack a square (map_shows_attack). Standard castling is a king step in
// this sense: the squares it empties (the king's and the rook's start) lie
// on no line through the king's destination that the rook's new square does
// not block. En passant, and Chess960 castling, whose rook can leave a
// square that shielded the king's destination, take the full test. Inline:
// it runs for nearly every move made.
inline bool king_exposed(Move move, int king, const uint8_t* enemy_map, int enemy_king) {
  if (move & MOVE_EN_PASSANT) return in_check(Opponent);
  if ((move & MOVE_CASTLE) && !Castling.standard) return in_check(Opponent);
  const int f = move_from(move);
  if (f == king) return map_shows_attack(enemy_map, move_to(move), enemy_king);
  const DirectionEntry& line = DirectionTable[king - f];
  if (!(line.bits & DIR_QUEEN)) return false;  // off the king's lines
  if (map_rules_out_sliders(enemy_map, f, enemy_king)) return false;
  return slider_behind(king, line);
}
// True when the move of the side to move, not yet made, checks the
// opponent's king. Blind to the castling rook's check and to a discovered
// check along the rank of a pawn taken en passant.
bool gives_check(Move move);
