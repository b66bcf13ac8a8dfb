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
// The same list for a node whose attack maps evaluate() has built: castling
// reads the opponent's map instead of testing its two squares.
void generate_moves_by_maps();
// Captures (en passant included) and queen promotions.
void generate_captures();
// Counts the pieces checking the side to move and fills EvasionMask and
// EvasionSet.
int find_checkers();
// Answers to check; reads the opponent's current attack map.
void generate_evasions();

// Squares where a non-king move can resolve the check (nonzero bytes).
inline thread_local uint8_t EvasionMask[128];
// The same squares as a set in PawnBits' layout.
inline thread_local uint64_t EvasionSet;

// Makes a generated move and keeps it only when the mover's own king is not
// left attacked; returns whether it was kept.
inline bool make_legal_move(Move move) {
  make_move(move);
  if (!in_check(Opponent)) return true;
  unmake_move(move);
  return false;
}
// What the legality test reads at a node whose check state is known and
// whose attack maps are built, taken once before its move loop: the check
// state, the king square of the side to move and the opponent's map.
struct NodeLegality {
  bool in_check;
  int king;
  const uint8_t* enemy_map;
  int enemy_king;
};
inline NodeLegality node_legality(bool in_check) {
  return {in_check, king_square(SideToMove), ply_attack_map(SearchPly, Opponent),
          king_square(Opponent)};
}
// make_legal_move for a move of that node: out of check the cheaper
// king_exposed gives in_check's answer.
inline bool make_legal_move(Move move, const NodeLegality& node) {
  make_move(move);
  const bool exposed = node.in_check
                           ? in_check(Opponent)
                           : king_exposed(move, node.king, node.enemy_map, node.enemy_king);
  if (!exposed) return true;
  unmake_move(move);
  return false;
}

// Whether a generated move is legal: made, tested and taken back.
inline bool is_legal_move(Move move) {
  if (!make_legal_move(move)) return false;
  unmake_move(move);
  return true;
}

// The first move of the current ply's generated list whose bits under
// `mask` equal `key`, or 0. The ply's list is left generated.
inline Move find_generated_move(Move key, Move mask) {
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i)
    if ((MoveStack[i].move & mask) == key) return MoveStack[i].move;
  return 0;
}

// Whether the move is a legal move of the position at the current ply.
inline bool is_legal_here(Move move) {
  return move && find_generated_move(move, ~Move(0)) && is_legal_move(move);
}

// The first legal move of the current ply in generation order, or 0. The
// ply's list is left generated.
inline Move first_legal_move() {
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i)
    if (is_legal_move(MoveStack[i].move)) return MoveStack[i].move;
  return 0;
}

// The rules that end a game at the current ply: the side to move
// checkmated, and the fifty-move rule (100 half-moves without a capture or
// pawn move draw, unless the side to move is checkmated). Both generate the
// ply's moves.
inline constexpr int FIFTY_MOVE_PLIES = 100;
bool side_to_move_mated();
inline bool fifty_move_draw() { return FiftyCount >= FIFTY_MOVE_PLIES && !side_to_move_mated(); }
