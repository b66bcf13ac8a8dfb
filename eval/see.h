// Table-driven exchange estimates read from the attack maps.
#pragma once

#include <cstdint>

#include "eval/attackmap.h"
#include "position/board.h"
#include "position/move.h"

// Exchange values by piece code: pawn 1, minor 3, rook 5, queen 10, king 100;
// EMPTY and every other code 0.
inline constexpr int32_t SeeValue[33] = {0, 1, 3, 3, 5, 10, 100, 0, 0, 1, 3, 3, 5, 10, 100, 0, 0};

// Attack-map kind bit by piece kind.
inline constexpr uint8_t AttackerBit[8] = {
    0, ATTACK_PAWN, ATTACK_MINOR, ATTACK_MINOR, ATTACK_ROOK, ATTACK_QUEEN, ATTACK_KING, 0};

// A 256-entry table indexed by an attack-map byte.
struct ByteTable {
  uint8_t value[256];
  constexpr uint8_t operator[](int byte) const { return value[byte]; }
};

// For a byte with at least one attacker: the exchange value of its cheapest
// kind, pawn first, a queen's when no kind bit is set.
constexpr ByteTable least_attacker_table() {
  constexpr int kinds[5] = {PAWN, KNIGHT, ROOK, QUEEN, KING};  // by kind bit, cheapest first
  ByteTable t{};
  for (int x = 0; x < 256; ++x) {
    t.value[x] = uint8_t(SeeValue[QUEEN]);
    for (int k = 4; k >= 0; --k)
      if (x & AttackerBit[kinds[k]]) t.value[x] = uint8_t(SeeValue[kinds[k]]);
  }
  return t;
}

// The byte left once the cheapest attacker is used up: one fewer in the
// count; the cheapest kind's bit goes unless the count exceeds the number of
// kinds (the spare attackers are taken to be of the cheapest kind). Bytes
// with count 0 are never consulted and map to themselves.
constexpr ByteTable attackers_after_table() {
  ByteTable t{};
  for (int x = 0; x < 256; ++x) {
    const int count = x & ATTACK_COUNT, kinds = x & ~ATTACK_COUNT;
    int kind_count = 0;
    for (int b = ATTACK_PAWN; b <= ATTACK_KING; b <<= 1) kind_count += (kinds & b) != 0;
    const int cheapest = kinds & -kinds;
    if (count == 0) t.value[x] = uint8_t(x);
    else t.value[x] = uint8_t((count <= kind_count ? kinds & ~cheapest : kinds) | (count - 1));
  }
  return t;
}

inline constexpr ByteTable LeastAttacker = least_attacker_table();
inline constexpr ByteTable AttackersAfter = attackers_after_table();

// What the side that attacks a square wins by starting captures there, by
// the kind of the piece on it (0 pawn .. 5 king), indexed by the defenders'
// byte plus 256 times the attackers' byte.
inline uint8_t SeeTable[6][65536];

// Fills the exchange table; run once at start-up.
void build_see_table();
// Net gain of the side with attackers x capturing a piece worth c on a square
// where the other side's attackers are y.
int swap_off(int x, int y, int c);
// Expected material balance of a capture for its mover, in exchange units.
// Needs the attack maps of the current position (evaluate first).
int quicksee(Move move);
// Material of a side standing en prise, in centipawns.
int hung_value(int side);
