// The move generators. Each writes the current ply's list into the MoveStack
// and stores its end as the next ply's list start.
#pragma once

#include <cstdint>

#include "movegen/attacks.h"
#include "movegen/movestack.h"
#include "position/board.h"
#include "position/history.h"

// Every pseudo-legal move of the side to move.
void generate_moves();
// Captures (en passant included) and queen promotions.
void generate_captures();
// Counts the pieces checking the side to move and fills EvasionMask.
int find_checkers();
// Answers to check; reads the opponent's current attack map.
void generate_evasions();

// Squares where a non-king move can resolve the check (nonzero bytes).
inline uint8_t EvasionMask[128];

// Makes a generated move and keeps it only when the mover's own king is not
// left attacked; returns whether it was kept.
inline bool make_legal_move(Move move) {
  make_move(move);
  if (!in_check(Opponent)) return true;
  unmake_move(move);
  return false;
}
// The same for a node whose check state is known and whose attack maps are
// built: out of check the cheaper king_exposed gives in_check's answer.
inline bool make_legal_move(Move move, bool was_in_check) {
  make_move(move);
  if (!(was_in_check ? in_check(Opponent) : king_exposed(move))) return true;
  unmake_move(move);
  return false;
}

// The first legal move of the current ply in generation order, or 0. The
// ply's list is left generated.
inline Move first_legal_move() {
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
    const Move move = MoveStack[i].move;
    if (!make_legal_move(move)) continue;
    unmake_move(move);
    return move;
  }
  return 0;
}
