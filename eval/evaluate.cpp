#include "eval/evaluate.h"

#include <cstring>

#include "eval/attackmap.h"
#include "position/board.h"

namespace {

void mark_steps(uint8_t* map, int sq, const int* offsets, uint8_t kind) {
  for (const int* o = offsets; *o; ++o) mark_attack(map, sq + *o, kind);
}

void mark_rays(uint8_t* map, int sq, const int* directions, uint8_t kind) {
  for (const int* d = directions; *d; ++d) {
    int t = sq + *d;
    while (Board[t] == EMPTY) {
      mark_attack(map, t, kind);
      t += *d;
    }
    mark_attack(map, t, kind);
  }
}

}  // namespace

// Placeholder: builds the attack maps only; the scoring terms land later.
int evaluate() {
  select_attack_maps(SearchPly);
  std::memset(AttackMap[0], 0, 128);
  std::memset(AttackMap[1], 0, 128);
  FOR_EACH_PIECE(WHITE_PAWN, sq) {
    mark_attack(AttackMap[0], sq + 15, ATTACK_PAWN);
    mark_attack(AttackMap[0], sq + 17, ATTACK_PAWN);
  }
  FOR_EACH_PIECE(BLACK_PAWN, sq) {
    mark_attack(AttackMap[1], sq - 17, ATTACK_PAWN);
    mark_attack(AttackMap[1], sq - 15, ATTACK_PAWN);
  }
  for (int side = WHITE; side <= BLACK; ++side) {
    uint8_t* map = AttackMap[side];
    const int base = side * 8;
    FOR_EACH_PIECE(base + KNIGHT, sq) mark_steps(map, sq, KnightOffsets, ATTACK_MINOR);
    FOR_EACH_PIECE(base + BISHOP, sq) mark_rays(map, sq, BishopDirections, ATTACK_MINOR);
    FOR_EACH_PIECE(base + ROOK, sq) mark_rays(map, sq, RookDirections, ATTACK_ROOK);
    FOR_EACH_PIECE(base + QUEEN, sq) mark_rays(map, sq, QueenDirections, ATTACK_QUEEN);
    FOR_EACH_PIECE(base + KING, sq) mark_steps(map, sq, KingOffsets, ATTACK_KING);
  }
  return 0;
}
