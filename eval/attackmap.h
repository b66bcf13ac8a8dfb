// Per-ply attack maps: for each side and square, how many pieces of that side
// attack the square and of which kinds. Their home is here: the storage, the
// builder and the readers; the evaluation's pass over the pieces marks them
// as it scores (evaluate.cpp), so every evaluate() rebuilds them too.
#pragma once

#include <cstdint>

#include "position/history.h"

inline constexpr uint8_t ATTACK_COUNT = 0x07;
inline constexpr uint8_t ATTACK_PAWN = 0x08;
inline constexpr uint8_t ATTACK_MINOR = 0x10;
inline constexpr uint8_t ATTACK_ROOK = 0x20;
inline constexpr uint8_t ATTACK_QUEEN = 0x40;
inline constexpr uint8_t ATTACK_KING = 0x80;

// Each ply owns one block: guard, White map, guard, Black map, guard.
// Off-board marks (at most 33 squares below a1 or beyond h8) land in guard
// bytes, which are never cleared; the king zone reads up to 34 beyond a
// square but masks those bytes off.
inline constexpr int ATTACK_GUARD = 48;
inline constexpr int WHITE_MAP_OFFSET = ATTACK_GUARD;
inline constexpr int BLACK_MAP_OFFSET = 2 * ATTACK_GUARD + 128;
inline constexpr int ATTACK_BLOCK = 3 * ATTACK_GUARD + 256;

// Per search thread.
inline thread_local uint8_t AttackMapStorage[PLY_RECORDS][ATTACK_BLOCK];
// The current White and Black maps, indexed by side: pointers into the
// thread's own storage, so each thread sets them (select_attack_maps(0))
// before its first use; initialize() does it for the main thread.
inline thread_local uint8_t* AttackMap[2];

// Builds the current ply's attack maps and piece counts, for a caller that
// wants the maps and not the score: it runs the evaluation's pass and drops
// the score. Needs what evaluate() needs.
void build_attack_maps();

// The map of one side as the evaluation at a ply left it.
inline const uint8_t* ply_attack_map(int ply, int side) {
  return AttackMapStorage[ply] + (side == WHITE ? WHITE_MAP_OFFSET : BLACK_MAP_OFFSET);
}

// Makes the pair of a ply current again without rebuilding it.
inline void select_attack_maps(int ply) {
  AttackMap[0] = AttackMapStorage[ply] + WHITE_MAP_OFFSET;
  AttackMap[1] = AttackMapStorage[ply] + BLACK_MAP_OFFSET;
}

// A byte marked eight times or more may read anything: the count carries
// into the kind bits. Going through every mix of attackers one square can
// have (at most two pawns, eight knights, eight sliders and the king, marked
// in that order) shows which readings stay exact:
// - a byte reads 0 after eight or more marks only when the king is one of
//   the attackers, so a 0 on a square away from that side's king means no
//   attacker;
// - a byte with none of the bits MINOR, ROOK, QUEEN and KING is 0, a pawn or
//   two, or that same 0 of a king's neighbour.
// `king` is the square of the map side's king.
inline bool next_to(int sq, int king) { return DirectionTable[sq - king].bits & DIR_KING; }
inline bool map_shows_attack(const uint8_t* map, int sq, int king) {
  return map[sq] != 0 || next_to(sq, king);
}
// True when no bishop, rook or queen of the map's side attacks `sq`; false
// when one may (or a knight or the king does, or the byte was marked eight
// times or more).
inline bool map_rules_out_sliders(const uint8_t* map, int sq, int king) {
  const uint8_t byte = map[sq];
  return !(byte & (ATTACK_MINOR | ATTACK_ROOK | ATTACK_QUEEN | ATTACK_KING)) &&
         (byte != 0 || !next_to(sq, king));
}

// in_check's answer for the side to move, read from the current maps; they
// must be those of the current position.
inline bool maps_show_check() {
  return map_shows_attack(AttackMap[Opponent], king_square(SideToMove), king_square(Opponent));
}

// One attacker of the given kind bit: (byte OR kind) + 1, kept to 8 bits.
inline void mark_attack(uint8_t* map, int sq, uint8_t kind) {
  map[sq] = uint8_t((map[sq] | kind) + 1);
}
