#include "eval/see.h"

#include "eval/attackmap.h"
#include "position/board.h"

// Each level uses up one attacker of x, whose count is 1..7, and the sides
// swap, so the recursion ends within fifteen levels for any two bytes.
int swap_off(int x, int y, int c) {
  if ((x & ATTACK_COUNT) == 0) return 0;
  if ((y & ATTACK_COUNT) == 0) return c;
  const int gain = c - swap_off(y, AttackersAfter[x], LeastAttacker[x]);
  return gain > 0 ? gain : 0;
}

void build_see_table() {
  for (int table = 0; table < 6; ++table) {
    const int value = SeeValue[table + 1];
    for (int defenders = 0; defenders < 256; ++defenders)
      for (int attackers = 0; attackers < 256; ++attackers)
        SeeTable[table][defenders + 256 * attackers] =
            uint8_t(swap_off(attackers, defenders, value));
  }
}

// The moving piece leaves its own side's attackers: one fewer in the count
// and its whole kind bit gone. A mover that does not attack its target (a
// promotion push onto a square no own piece covers, own byte 0) is counted
// as leaving no defenders behind.
int quicksee(Move move) {
  const int from = move_from(move), to = move_to(move);
  const int piece = Board[from];
  const int side = side_of(piece), kind = kind_of(piece);
  const int own = AttackMap[side][to], enemy = AttackMap[side ^ 1][to];
  const int gain = SeeValue[Board[to]];
  if (enemy == 0) return gain;
  const int rest = own == 0 ? 0 : (own - 1) & ~AttackerBit[kind];
  return gain - SeeTable[kind - 1][rest + 256 * enemy];
}

int hung_value(int side) {
  const uint8_t* own = AttackMap[side];
  const uint8_t* enemy = AttackMap[side ^ 1];
  int sum = 0;
  for (int kind = QUEEN; kind >= PAWN; --kind) {
    const uint8_t* table = SeeTable[kind - 1];
    FOR_EACH_PIECE(side * 8 + kind, sq) sum += table[own[sq] + 256 * enemy[sq]];
  }
  return sum * 100;
}
