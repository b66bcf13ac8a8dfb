/*
 * Spells a move word as from-square, to-square and any promotion letter, returned by value.
 */
#include "position/move.h"

#include "position/castling.h"

MoveText move_to_text(Move move) {
  MoveText result{};
  char* text = result.text;
  const int from = move_from(move);
  // Chess960 writes castling as the king taking its own rook.
  const int to = Chess960 && (move & MOVE_CASTLE) ? castling_rule(move).rook_from : move_to(move);
  // The low four bits hold the file, the next the rank: 0x34 gives e4.
  text[0] = char('a' + (from & 15));
  text[1] = char('1' + (from >> 4));
  text[2] = char('a' + (to & 15));
  text[3] = char('1' + (to >> 4));
  int n = 4;
  if (move & PROMOTE_QUEEN) text[n++] = 'q';
  else if (move & PROMOTE_ROOK) text[n++] = 'r';
  else if (move & PROMOTE_BISHOP) text[n++] = 'b';
  else if (move & PROMOTE_KNIGHT) text[n++] = 'n';
  // At most index 5, within the eight bytes.
  text[n] = 0;
  return result;
}
