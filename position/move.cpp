#include "position/move.h"

#include "position/castling.h"

MoveText move_to_text(Move move) {
  MoveText result{};
  char* text = result.text;
  const int from = move_from(move), to = written_to_square(move);
  text[0] = char('a' + (from & 15));
  text[1] = char('1' + (from >> 4));
  text[2] = char('a' + (to & 15));
  text[3] = char('1' + (to >> 4));
  int n = 4;
  if (move & PROMOTE_QUEEN) text[n++] = 'q';
  else if (move & PROMOTE_ROOK) text[n++] = 'r';
  else if (move & PROMOTE_BISHOP) text[n++] = 'b';
  else if (move & PROMOTE_KNIGHT) text[n++] = 'n';
  text[n] = 0;
  return result;
}

// Chess960 writes castling as the king taking its own rook. Standard chess
// writes the king's step, unless the king does not move or steps to a
// neighbour (a setup Chess960 read): that text would name no move, or a
// plain king move, so the king takes its rook there too.
int written_to_square(Move move) {
  if (!(move & MOVE_CASTLE)) return move_to(move);
  const CastlingRule& c = castling_rule(move);
  return Chess960 || king_distance(c.king_from, c.king_to) <= 1 ? c.rook_from : c.king_to;
}
