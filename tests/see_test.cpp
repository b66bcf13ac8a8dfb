#include <gtest/gtest.h>

#include "eval/attackmap.h"
#include "eval/evaluate.h"
#include "eval/see.h"
#include "test_support.h"

using ExchangeTable = EngineTest;
using Quicksee = EngineTest;
using HungValue = EngineTest;

namespace {

Move capture(const char* from, const char* to) {
  return make_move_word(square(from), square(to), MOVE_CAPTURE);
}

int see_entry(int kind, int defenders, int attackers) {
  return SeeTable[kind - 1][defenders + 256 * attackers];
}

}  // namespace

static_assert(LeastAttacker[0x1a] == 1 && AttackersAfter[0x1a] == 0x11);
static_assert(AttackersAfter[0x1b] == 0x1a);
static_assert(AttackersAfter[0xff] == 0xfe);
static_assert(LeastAttacker[0x01] == 10 && AttackersAfter[0x01] == 0x00);
static_assert(LeastAttacker[0xa1] == 5 && AttackersAfter[0xa1] == 0x80);
static_assert(LeastAttacker[0x81] == 100);

TEST_F(ExchangeTable, Examples) {
  EXPECT_EQ(see_entry(PAWN, 0x09, 0x09), 0) << "pawn defended and attacked by a pawn";
  EXPECT_EQ(see_entry(QUEEN, 0x09, 0x21), 5) << "queen defended by a pawn, attacked by a rook";
  EXPECT_EQ(see_entry(KNIGHT, 0x00, 0x09), 3) << "undefended knight attacked by a pawn";
  EXPECT_EQ(see_entry(ROOK, 0x01, 0x09), 4);
}

// Every entry is a gain between nothing and the standing piece; no attacker
// wins nothing; attackers against no defenders win the piece. Bytes whose
// count carried over (eight attackers) read as count 0 and end the exchange.
TEST_F(ExchangeTable, EntriesStayInRange) {
  for (int kind = PAWN; kind <= KING; ++kind) {
    const int value = SeeValue[kind];
    for (int a = 0; a < 256; ++a) {
      for (int d = 0; d < 256; ++d) {
        const int entry = see_entry(kind, a, d);
        ASSERT_LE(entry, value) << "kind " << kind << " a " << a << " d " << d;
        const int expected = (d & ATTACK_COUNT) == 0 ? 0 : (a & ATTACK_COUNT) == 0 ? value : entry;
        ASSERT_EQ(entry, expected) << "kind " << kind << " a " << a << " d " << d;
      }
    }
  }
  EXPECT_EQ(swap_off(0x18, 0x00, 10), 0);
}

TEST_F(Quicksee, CapturesReadBothMaps) {
  struct Case {
    const char* fen;
    const char* from;
    const char* to;
    int own, enemy, expected;
  } cases[] = {
      // Pawn takes an undefended knight.
      {"7k/8/8/3n4/4P3/8/8/K7 w - - 0 1", "e4", "d5", 0x09, 0x00, 3},
      // Pawn takes a rook defended only by the queen.
      {"3q3k/8/8/3r4/4P3/8/8/K7 w - - 0 1", "e4", "d5", 0x09, 0x41, 4},
      // Knight takes a pawn defended by a pawn.
      {"7k/8/3p4/4p3/8/5N2/8/K7 w - - 0 1", "f3", "e5", 0x11, 0x09, -2},
      // Queen takes a pawn defended by a pawn.
      {"7k/8/3p4/4p3/8/8/4Q3/K7 w - - 0 1", "e2", "e5", 0x41, 0x09, -9},
      // Rook takes a knight defended by a pawn, a second rook behind it.
      {"7k/8/3p4/R3n3/8/8/8/K3R3 w - - 0 1", "e1", "e5", 0x22, 0x09, -1},
      // Black pawn takes an undefended White knight.
      {"k7/8/8/4p3/3N4/8/8/7K b - - 0 1", "e5", "d4", 0x09, 0x00, 3},
  };
  for (const Case& c : cases) {
    set_position(c.fen);
    evaluate();
    const int to = square(c.to);
    EXPECT_EQ(AttackMap[SideToMove][to], c.own) << c.fen;
    EXPECT_EQ(AttackMap[Opponent][to], c.enemy) << c.fen;
    EXPECT_EQ(quicksee(capture(c.from, c.to)), c.expected) << c.fen << " " << c.from << c.to;
  }
}

// A queen promotion onto a square no own piece covers (own byte 0): the pawn
// is counted as leaving no defenders behind, so an attacked square loses the
// pawn and a free one loses nothing.
TEST_F(Quicksee, PromotionWithoutOwnAttackers) {
  set_position("7r/P7/8/8/8/8/8/K6k w - - 0 1");
  evaluate();
  const Move push = make_move_word(square("a7"), square("a8"), PROMOTE_QUEEN | MOVE_PAWN);
  ASSERT_EQ(AttackMap[WHITE][square("a8")], 0);
  EXPECT_EQ(quicksee(push), -1);
  set_position("8/P7/8/8/8/8/8/K6k w - - 0 1");
  evaluate();
  EXPECT_EQ(quicksee(push), 0);
}

TEST_F(HungValue, SumsWhatTheOpponentWins) {
  struct Case {
    const char* fen;
    int expected;
  } cases[] = {
      {START_FEN, 0},
      {"7k/8/8/4p3/3N4/8/8/K7 w - - 0 1", 300},    // knight hit by a pawn
      {"7k/8/8/4p3/3N4/2P5/8/K7 w - - 0 1", 200},  // ... defended by a pawn
      {"3r3k/8/8/8/3P4/2P5/8/K7 w - - 0 1", 0},    // pawn hit by a rook, defended
      {"3r3k/8/8/8/3Q4/8/8/K7 w - - 0 1", 1000},   // undefended queen hit by a rook
      {"7k/8/4n3/8/3R4/8/8/K2Q4 w - - 0 1", 200},  // rook hit by a knight, queen defends
      {"k6r/8/8/4p3/3N4/7Q/8/K7 w - - 0 1", 1300},  // two pieces hanging add up
      {"4r2k/8/8/8/8/8/8/4K3 w - - 0 1", 0},       // a king in check adds nothing
  };
  for (const Case& c : cases) {
    set_position(c.fen);
    evaluate();
    EXPECT_EQ(hung_value(WHITE), c.expected) << c.fen;
  }
  set_position(START_FEN);
  evaluate();
  EXPECT_EQ(hung_value(BLACK), 0);
}

TEST_F(HungValue, EightAttackersReadAsNone) {
  // The count of d4 carries over to 0: the queen there looks unattacked.
  set_position("7k/8/2N1N3/1N3N2/3q4/1N3N2/2N1N3/7K w - - 0 1");
  evaluate();
  EXPECT_EQ(hung_value(BLACK), 0);
}
