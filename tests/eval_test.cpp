#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>

#include "eval/attackmap.h"
#include "eval/evaluate.h"
#include "eval/evalterms.h"
#include "test_support.h"

using Evaluate = EngineTest;
using Pawns = EngineTest;
using KingSafety = EngineTest;
using OpeningTerms = EngineTest;
using AttackMaps = EngineTest;

namespace {

const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

// Sets a position and overrides the material of ply 0.
void set_position(const char* fen, int32_t material) {
  ::set_position(fen);
  PlyRecords[0].Material = material;
}

// Phase scores of both sides after the pawn step alone.
struct Phases {
  int32_t mg[2], eg[2];
};
Phases capture_phases() {
  return {{midgame_score[WHITE], midgame_score[BLACK]}, {endgame_score[WHITE], endgame_score[BLACK]}};
}
Phases pawn_step(const char* fen, int32_t material) {
  set_position(fen, material);
  start_evaluation();
  evaluate_pawns();
  return capture_phases();
}
// Phase scores after the pawn and piece steps, before the middlegame terms.
Phases piece_steps(const char* fen, int32_t material) {
  pawn_step(fen, material);
  evaluate_pieces();
  return capture_phases();
}

// What one middlegame step adds to each side's midgame score, the maps and
// the earlier steps already in place.
struct Added {
  int32_t white, black;
};
template <void (*Step)()>
Added added_by(const char* fen, int32_t material) {
  piece_steps(fen, material);
  const int32_t white = midgame_score[WHITE], black = midgame_score[BLACK];
  Step();
  return {midgame_score[WHITE] - white, midgame_score[BLACK] - black};
}

std::string map_row(int side, int rank) {
  std::string row;
  char field[4];
  for (int file = 0; file < 8; ++file) {
    std::snprintf(field, sizeof field, "%02x ", AttackMap[side][rank * 16 + file]);
    row += field;
  }
  return row;
}

}  // namespace

TEST_F(Evaluate, WholePositionScores) {
  struct Case {
    const char* fen;
    int expected;
  } cases[] = {
      {START_FEN, 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
      {AFTER_E4, -47},
      {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2", 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 564},
      {"8/8/4k3/8/8/8/4P3/4K3 w - - 0 1", 70},
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 768},  // two bishops: pair 64, mobility 7 each
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", -564},
  };
  for (const Case& c : cases) {
    set_position(c.fen);
    EXPECT_EQ(evaluate(), c.expected) << c.fen;
  }
}

// 1. e4 raises White's midgame score by 25 (pawn placement), 30 (the f1
// bishop's mobility), 10 (d5 and f5 under pawn attack) and lowers it by 18
// (e2 no longer shelters the king).
TEST_F(Evaluate, FirstMoveContributions) {
  const Phases start = pawn_step(START_FEN, 8460), e4 = pawn_step(AFTER_E4, 8460);
  EXPECT_EQ(e4.mg[WHITE] - start.mg[WHITE], 25);
  const Phases start_pieces = piece_steps(START_FEN, 8460);
  const Phases e4_pieces = piece_steps(AFTER_E4, 8460);
  EXPECT_EQ((e4_pieces.mg[WHITE] - e4.mg[WHITE]) - (start_pieces.mg[WHITE] - start.mg[WHITE]), 30);
  EXPECT_EQ(added_by<king_safety>(AFTER_E4, 8460).white -
                added_by<king_safety>(START_FEN, 8460).white,
            -18);
  EXPECT_EQ(added_by<opening_terms>(AFTER_E4, 8460).white -
                added_by<opening_terms>(START_FEN, 8460).white,
            10);
  EXPECT_EQ(e4.mg[BLACK], start.mg[BLACK]);
}

TEST_F(Evaluate, BlendTruncatesTowardZero) {
  EXPECT_EQ(blend_score(1, 0, 2731), 0);
  EXPECT_EQ(blend_score(-1, 0, 2731), 0);
  EXPECT_EQ(blend_score(5730, 0, 2731), 1);
  EXPECT_EQ(blend_score(123, -45, 2730), -45);
  EXPECT_EQ(blend_score(123, -45, 8460), 123);
  EXPECT_EQ(blend_score(100, 200, 5595), 150);
  // Above full material the endgame score enters with a negative weight.
  EXPECT_EQ(blend_score(0, 5730, 8460 + 5730), -5730);
  // A board crowded with queens does not overflow.
  EXPECT_EQ(blend_score(70000, 0, 66000), 772931);
}

TEST_F(Evaluate, MiddlegameTermsStartAboveEndgameMaterial) {
  for (auto step : {king_safety, opening_terms}) {
    piece_steps(AFTER_E4, 2730);
    const Phases before = capture_phases();
    step();
    EXPECT_EQ(midgame_score[WHITE], before.mg[WHITE]);
    EXPECT_EQ(midgame_score[BLACK], before.mg[BLACK]);
  }
  EXPECT_EQ(added_by<king_safety>(AFTER_E4, 2731).white, 36);
  EXPECT_EQ(added_by<opening_terms>(AFTER_E4, 2731).white, -90);

  // At 2730 the score is the endgame difference alone; at 2731 the middlegame
  // difference has weight 1/5730.
  set_position(AFTER_E4, 2730);
  const int at_2730 = evaluate();
  EXPECT_EQ(at_2730, -(endgame_score[WHITE] - endgame_score[BLACK]));
  set_position(AFTER_E4, 2731);
  const int at_2731 = evaluate();
  EXPECT_EQ(at_2731, -blend_score(midgame_score[WHITE] - midgame_score[BLACK],
                                  endgame_score[WHITE] - endgame_score[BLACK], 2731));
}

TEST_F(Evaluate, InsufficientMaterialDraws) {
  struct Case {
    const char* fen;
    bool draw;
  } cases[] = {
      {"4k3/8/8/3b4/8/8/8/1N2K3 w - - 0 1", true},   // knight v bishop
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},     // bishop v nothing
      {"4k3/8/8/8/8/8/8/1N2K3 b - - 0 1", true},     // knight v nothing
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},       // bare kings
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},   // two bishops
      {"4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", false},  // two knights
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},     // rook
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false},     // queen
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},    // pawn
      {"4k3/4p3/8/8/8/8/8/2B1K3 w - - 0 1", false},  // bishop v pawn
  };
  for (const Case& c : cases) {
    set_position(c.fen);
    EXPECT_EQ(evaluate() == 0, c.draw) << c.fen << (c.draw ? " should" : " should not") << " score 0";
  }
}

TEST_F(Evaluate, PieceCountsOfThePly) {
  set_position("r1bqk2r/pppp1ppp/2n2n2/4p3/1bB1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1");
  evaluate();
  const PlyRecord& r = PlyRecords[0];
  EXPECT_EQ(r.pawn_count[WHITE], 8);
  EXPECT_EQ(r.knight_count[BLACK], 2);
  EXPECT_EQ(r.bishop_count[WHITE], 2);
  EXPECT_EQ(r.rook_count[BLACK], 2);
  EXPECT_EQ(r.queen_count[WHITE], 1);
  EXPECT_EQ(r.piece_count[WHITE], 7);
  EXPECT_EQ(r.piece_count[BLACK], 7);
}

TEST_F(Evaluate, BishopPairDependsOnPawnsLeft) {
  // Bishops on a1 and h1 never meet each other's rays, so everything but the
  // pair bonus cancels out.
  auto pair_bonus = [](const char* both, const char* first, const char* second, const char* none) {
    return piece_steps(both, 0).eg[WHITE] - piece_steps(first, 0).eg[WHITE] -
           piece_steps(second, 0).eg[WHITE] + piece_steps(none, 0).eg[WHITE];
  };
  EXPECT_EQ(pair_bonus("8/4k3/8/8/8/4K3/8/B6B w - - 0 1", "8/4k3/8/8/8/4K3/8/B7 w - - 0 1",
                       "8/4k3/8/8/8/4K3/8/7B w - - 0 1", "8/4k3/8/8/8/4K3/8/8 w - - 0 1"),
            64);
  EXPECT_EQ(pair_bonus("4k3/pppppppp/8/8/8/4K3/PPPPPPPP/B6B w - - 0 1",
                       "4k3/pppppppp/8/8/8/4K3/PPPPPPPP/B7 w - - 0 1",
                       "4k3/pppppppp/8/8/8/4K3/PPPPPPPP/7B w - - 0 1",
                       "4k3/pppppppp/8/8/8/4K3/PPPPPPPP/8 w - - 0 1"),
            0);
  // Three bishops count as one pair.
  const int32_t three = piece_steps("8/4k3/8/8/B7/4K3/8/B6B w - - 0 1", 0).eg[WHITE];
  const int32_t singles = piece_steps("8/4k3/8/8/B7/4K3/8/8 w - - 0 1", 0).eg[WHITE] +
                          piece_steps("8/4k3/8/8/8/4K3/8/B7 w - - 0 1", 0).eg[WHITE] +
                          piece_steps("8/4k3/8/8/8/4K3/8/7B w - - 0 1", 0).eg[WHITE];
  EXPECT_EQ(three - singles + 2 * piece_steps("8/4k3/8/8/8/4K3/8/8 w - - 0 1", 0).eg[WHITE], 64);
}

TEST_F(Evaluate, RookOnSeventhRankInEndgameScoreOnly) {
  // Endgame minus middlegame of a side: the king's two tables and the bonus.
  auto spread = [](const char* fen, int side) {
    const Phases p = piece_steps(fen, 0);
    return p.eg[side] - p.mg[side];
  };
  EXPECT_EQ(spread("7k/R7/8/8/8/8/8/4K3 w - - 0 1", WHITE) -
                spread("7k/8/R7/8/8/8/8/4K3 w - - 0 1", WHITE),
            30);
  EXPECT_EQ(spread("8/R7/7k/8/8/8/8/4K3 w - - 0 1", WHITE) -
                spread("8/8/R6k/8/8/8/8/4K3 w - - 0 1", WHITE),
            10);
  EXPECT_EQ(spread("4k3/8/8/8/8/8/r7/7K b - - 0 1", BLACK) -
                spread("4k3/8/8/8/8/r7/8/7K b - - 0 1", BLACK),
            30);
}

TEST_F(Pawns, PlacementStructureAndPassedValue) {
  struct Case {
    const char* fen;
    int32_t material, mg, eg;
  } cases[] = {
      // e6 passed, e7 empty: b = 55 (+27, +55); unsupported -7, -14.
      {"k7/8/4P3/8/8/8/8/4K3 w - - 0 1", 8460, 90 + 8 - 7 + 27, 100 + 8 - 14 + 55},
      // e7 occupied: b = 27.
      {"8/4k3/4P3/8/8/8/8/4K3 w - - 0 1", 8460, 90 + 8 - 7 + 13, 100 + 8 - 14 + 27},
      // Material 2000, own king e5, enemy king a8: b = 55 + 22 - 5 = 72.
      {"k7/8/4P3/4K3/8/8/8/8 w - - 0 1", 2000, 90 + 8 - 7 + 36, 100 + 8 - 14 + 72},
      // At exactly 2730 the king distances do not count.
      {"k7/8/4P3/4K3/8/8/8/8 w - - 0 1", 2730, 90 + 8 - 7 + 27, 100 + 8 - 14 + 55},
      // A pawn on its seventh rank is never unsupported; on its sixth it is.
      {"8/P7/8/8/8/8/7k/4K3 w - - 0 1", 8460, 90 + 2 + 45, 100 + 12 + 90},
      {"8/8/P7/8/8/8/7k/4K3 w - - 0 1", 8460, 90 + 0 - 7 + 27, 100 + 8 - 14 + 55},
  };
  for (const Case& c : cases) {
    const Phases p = pawn_step(c.fen, c.material);
    EXPECT_EQ(p.mg[WHITE], c.mg) << c.fen << " material " << c.material;
    EXPECT_EQ(p.eg[WHITE], c.eg) << c.fen << " material " << c.material;
  }
  set_position("k7/8/4P3/4K3/8/8/8/8 w - - 0 1", 2000);
  EXPECT_EQ(passed_pawn_bonus(WHITE, square("e6"), 5), 72);
}

TEST_F(Pawns, DoubledPawnsEachPay) {
  // Pawns far apart on one file do not touch each other's other terms.
  auto alone = [](const char* fen) { return pawn_step(fen, 8460); };
  const Phases c2 = alone("4k3/8/8/8/8/8/2P5/4K3 w - - 0 1");
  const Phases c4 = alone("4k3/8/8/8/2P5/8/8/4K3 w - - 0 1");
  const Phases c6 = alone("4k3/8/2P5/8/8/8/8/4K3 w - - 0 1");
  const Phases two = alone("4k3/8/2P5/8/8/8/2P5/4K3 w - - 0 1");
  const Phases three = alone("4k3/8/2P5/8/2P5/8/2P5/4K3 w - - 0 1");
  EXPECT_EQ(two.mg[WHITE] - c2.mg[WHITE] - c6.mg[WHITE], -8);
  EXPECT_EQ(two.eg[WHITE] - c2.eg[WHITE] - c6.eg[WHITE], -14);
  EXPECT_EQ(three.mg[WHITE] - c2.mg[WHITE] - c4.mg[WHITE] - c6.mg[WHITE], -12);
  EXPECT_EQ(three.eg[WHITE] - c2.eg[WHITE] - c4.eg[WHITE] - c6.eg[WHITE], -21);
}

TEST_F(Pawns, RookBehindPassedPawn) {
  // Passed e5 pawn, base 35; a rook behind it changes b by 20.
  const Phases none = pawn_step("4k3/8/8/4P3/8/8/8/R5K1 w - - 0 1", 8460);
  const Phases own = pawn_step("4k3/8/8/4P3/8/8/8/4R1K1 w - - 0 1", 8460);
  const Phases enemy = pawn_step("4k3/8/8/4P3/8/8/8/4r1K1 w - - 0 1", 8460);
  const Phases hidden = pawn_step("4k3/8/8/4P3/8/4N3/8/4R1K1 w - - 0 1", 8460);
  EXPECT_EQ(own.eg[WHITE] - none.eg[WHITE], 20);
  EXPECT_EQ(own.mg[WHITE] - none.mg[WHITE], 10);
  EXPECT_EQ(enemy.eg[WHITE] - none.eg[WHITE], -20);
  EXPECT_EQ(enemy.mg[WHITE] - none.mg[WHITE], -10);  // 15 / 2 against 35 / 2
  EXPECT_EQ(hidden.eg[WHITE], none.eg[WHITE]);
}

TEST_F(Pawns, SupportedAndFlankedPassedPawn) {
  // d5 passed (base 35); a defender on c4 and a neighbour on e5 each add 70.
  set_position("4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", 8460);
  EXPECT_EQ(passed_pawn_bonus(WHITE, square("d5"), 4), 35);
  set_position("4k3/8/8/3P4/2P5/8/8/4K3 w - - 0 1", 8460);
  EXPECT_EQ(passed_pawn_bonus(WHITE, square("d5"), 4), 35 + 70);
  set_position("4k3/8/8/3PP3/2P5/8/8/4K3 w - - 0 1", 8460);
  EXPECT_EQ(passed_pawn_bonus(WHITE, square("d5"), 4), 35 + 140);
  // Black's mirror image: d4 pawn, defender e5.
  set_position("4k3/8/8/4p3/3p4/8/8/4K3 b - - 0 1", 8460);
  EXPECT_EQ(passed_pawn_bonus(BLACK, square("d4"), 3), 35 + 70);
}

TEST_F(Pawns, KingWingsChooseThePlacementTable) {
  // White a2 and Black h7: PawnTable -4 each; kings on opposite wings make
  // White's a2 a storming pawn (-12) and Black's h7 likewise (-12).
  const Phases centre = pawn_step("2k5/7p/8/8/8/8/P7/4K3 w - - 0 1", 8460);
  const Phases wings = pawn_step("2k5/7p/8/8/8/8/P7/6K1 w - - 0 1", 8460);
  const Phases swapped = pawn_step("6k1/7p/8/8/8/8/P7/2K5 w - - 0 1", 8460);
  EXPECT_EQ(wings.mg[WHITE] - centre.mg[WHITE], -8);
  EXPECT_EQ(wings.mg[BLACK] - centre.mg[BLACK], -8);
  EXPECT_EQ(swapped.mg[WHITE] - centre.mg[WHITE], 14);  // queenside table: a2 10
  EXPECT_EQ(swapped.mg[BLACK] - centre.mg[BLACK], 14);
  EXPECT_EQ(wings.eg[WHITE], centre.eg[WHITE]);
}

TEST_F(Pawns, FileTablesWithoutPawns) {
  pawn_step("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 530);
  EXPECT_EQ(PlyRecords[0].pawn_count[WHITE], 0);
  EXPECT_EQ(PlyRecords[0].pawn_count[BLACK], 0);
  for (int f = 0; f < 10; ++f) {
    EXPECT_EQ(pawns_on_file[WHITE][f], 0);
    EXPECT_EQ(pawns_on_file[BLACK][f], 0);
    EXPECT_EQ(rearmost_pawn[WHITE][f], 6);
    EXPECT_EQ(rearmost_pawn[BLACK][f], 1);
  }
}

TEST_F(KingSafety, ShelterAndAttackScores) {
  struct Case {
    const char* fen;
    int white_attack, white_added;
  } cases[] = {
      {START_FEN, 0, 54},
      {"4k3/8/8/8/8/8/5PPP/6K1 w - - 0 1", 0, 54},
      // f1 attacked by two knights (+3), g2 by one (+2); minor pieces alone
      // carry no kinds weight.
      {"4k3/8/8/8/8/4n3/3n1PPP/6K1 w - - 0 1", 5, 54 - 25},
      // h1 without g- and h-pawns: zone 1 plus three pawnless files.
      {"4k3/8/8/8/8/8/8/7K w - - 0 1", 4, -16},
      // Rook and queen near the king: three neighbours at +2, weight 2 ...
      {"4k3/8/8/8/7q/8/5PPP/r5K1 w - - 0 1", 8, 54 - 64},
      // ... and 3 once a pawn also attacks a square two ranks ahead.
      {"4k3/8/8/8/4p2q/8/5PPP/r5K1 w - - 0 1", 9, 54 - 81},
  };
  for (const Case& c : cases) {
    const Added added = added_by<king_safety>(c.fen, 8460);
    EXPECT_EQ(king_attack[WHITE], c.white_attack) << c.fen;
    EXPECT_EQ(added.white, c.white_added) << c.fen;
  }
  EXPECT_EQ(added_by<king_safety>(START_FEN, 8460).black, 54);
}

// Marks that leave the board on one side wrap into the 0x88 cells beside the
// other edge; a king on an edge must not count them.
TEST_F(KingSafety, EdgeKingsReadOnlyOnBoardSquares) {
  // Junk in every cell beside and around the maps: none of it may count.
  piece_steps("8/8/6N1/7k/K7/1n6/8/8 w - - 0 1", 8460);
  for (int side = WHITE; side <= BLACK; ++side)
    for (int cell = -ATTACK_GUARD; cell < 128 + ATTACK_GUARD; ++cell)
      if (!on_board(cell)) AttackMap[side][cell] = 0xFF;
  king_safety();
  EXPECT_EQ(king_attack[WHITE], 3 + 2 + 3);  // zone, a5 attacked, a-, b- and edge file
  EXPECT_EQ(king_attack[BLACK], 3 + 2 + 3);  // zone, h4 attacked, g-, h- and edge file
}

TEST_F(OpeningTerms, DevelopmentCentreAndShutInRooks) {
  struct Case {
    const char* fen;
    int white_added;
  } cases[] = {
      {START_FEN, -100},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w kq - 0 1", -65},
      {AFTER_E4, -90},
      {"r3k2r/8/8/8/8/8/8/5RK1 w - - 0 1", 0},    // castled short
      {"r3k2r/8/8/8/8/8/8/5K1R w - - 0 1", -60},  // king walked to f1
      {"r3k2r/8/8/8/8/8/8/R1K5 w - - 0 1", -60},  // queen side
      {"4k3/8/8/8/2PPPP2/8/8/4K3 w - - 0 1", 20},  // all four centre squares
  };
  for (const Case& c : cases) EXPECT_EQ(added_by<opening_terms>(c.fen, 8460).white, c.white_added) << c.fen;
  EXPECT_EQ(added_by<opening_terms>("r4rk1/8/8/8/8/8/8/4K3 b - - 0 1", 8460).black, 0);
  EXPECT_EQ(added_by<opening_terms>("r4k1r/8/8/8/8/8/8/4K3 b - - 0 1", 8460).black, -60);
}

TEST_F(AttackMaps, StartPosition) {
  set_position(START_FEN);
  evaluate();
  const char* white[8] = {"00 21 41 81 41 81 21 00 ", "21 11 41 d4 d4 81 11 21 ",
                          "1a 0a 1b 0a 0a 1b 0a 1a "};
  for (int rank = 0; rank < 8; ++rank) {
    const std::string expected = rank < 3 ? white[rank] : "00 00 00 00 00 00 00 00 ";
    EXPECT_EQ(map_row(WHITE, rank), expected) << "White rank " << rank + 1;
    EXPECT_EQ(map_row(BLACK, 7 - rank), expected) << "Black rank " << 8 - rank;
  }
}

TEST_F(AttackMaps, CountsKindsAndRayEnds) {
  set_position("7k/8/8/p4N2/8/Q4N2/8/R6K w - - 0 1");
  evaluate();
  EXPECT_EQ(AttackMap[WHITE][square("d4")], 0x12) << "two knights";
  EXPECT_EQ(AttackMap[WHITE][square("a2")], 0x62) << "rook and queen";
  EXPECT_EQ(AttackMap[WHITE][square("a3")], 0x21) << "the rook marks its blocker";
  EXPECT_EQ(AttackMap[WHITE][square("a4")], 0x41) << "no x-ray through the queen";
  EXPECT_EQ(AttackMap[WHITE][square("a5")], 0x41) << "an enemy blocker is marked";
  EXPECT_EQ(AttackMap[WHITE][square("a6")], 0x00);
  EXPECT_EQ(AttackMap[BLACK][square("b4")], 0x09);
}

TEST_F(AttackMaps, EightAttackersCarryIntoTheKindBits) {
  set_position("7k/8/2N1N3/1N3N2/3q4/1N3N2/2N1N3/7K w - - 0 1");
  evaluate();
  EXPECT_EQ(AttackMap[WHITE][square("d4")], 0x18);
}

// Every mix of attackers one square can have, marked in the evaluation's
// order: what map_shows_attack and map_rules_out_sliders read from the byte
// stays true however far the count carried. The square is a1; the king of
// the map's side stands on b1 when it is an attacker, else on c1.
TEST_F(AttackMaps, ExactReadingsSurviveTheCarry) {
  constexpr uint8_t kinds[] = {ATTACK_PAWN,  ATTACK_MINOR, ATTACK_MINOR,
                               ATTACK_ROOK, ATTACK_QUEEN, ATTACK_KING};
  int wrapped = 0;
  for (int pawns = 0; pawns <= 2; ++pawns)
    for (int knights = 0; knights <= 8; ++knights)
      for (int bishops = 0; bishops <= 8; ++bishops)
        for (int rooks = 0; bishops + rooks <= 8; ++rooks)
          for (int queens = 0; bishops + rooks + queens <= 8; ++queens)
            for (int king = 0; king <= 1; ++king) {
              const int counts[] = {pawns, knights, bishops, rooks, queens, king};
              uint8_t map[1] = {0};
              int marks = 0;
              for (int k = 0; k < 6; ++k)
                for (int i = 0; i < counts[k]; ++i, ++marks) mark_attack(map, 0, kinds[k]);
              const bool sliders_hidden = !(map[0] & (ATTACK_MINOR | ATTACK_ROOK | ATTACK_QUEEN));
              wrapped += marks >= 8 && (map[0] == 0 || sliders_hidden);
              const int king_square = king ? square("b1") : square("c1");
              ASSERT_EQ(map_shows_attack(map, 0, king_square), marks > 0) << marks;
              if (map_rules_out_sliders(map, 0, king_square)) {
                ASSERT_EQ(bishops + rooks + queens, 0) << int(map[0]);
              }
            }
  EXPECT_GT(wrapped, 0);  // the carry does hide attackers
}

TEST_F(AttackMaps, EachPlyKeepsItsOwnPair) {
  set_position(START_FEN);
  SearchPly = 3;
  PlyRecords[3].Material = compute_material();
  evaluate();
  const std::string rank2 = map_row(WHITE, 1);
  read_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  SearchPly = 4;
  PlyRecords[4].Material = compute_material();
  evaluate();
  EXPECT_NE(map_row(WHITE, 1), rank2);
  select_attack_maps(3);
  EXPECT_EQ(map_row(WHITE, 1), rank2);
}

namespace {

// A random position with both kings off b1 and b8 (where the king's
// middlegame table is deliberately not mirrored) and no pawn on a back rank.
struct RandomBoard {
  char cell[8][8];  // [rank][file], '.' empty
  int side;
  int castle;

  std::string fen() const {
    std::string out;
    for (int rank = 7; rank >= 0; --rank) {
      int gap = 0;
      for (int file = 0; file < 8; ++file) {
        if (cell[rank][file] == '.') {
          ++gap;
          continue;
        }
        if (gap) out += char('0' + gap);
        gap = 0;
        out += cell[rank][file];
      }
      if (gap) out += char('0' + gap);
      if (rank) out += '/';
    }
    out += side == WHITE ? " w " : " b ";
    const char* names = "KQkq";
    std::string rights;
    for (int i = 0; i < 4; ++i)
      if (castle & (1 << i)) rights += names[i];
    out += rights.empty() ? "-" : rights;
    return out + " - 0 1";
  }

  // Board flipped top to bottom, colours, rights and side exchanged.
  RandomBoard mirrored() const {
    RandomBoard m;
    for (int rank = 0; rank < 8; ++rank) {
      for (int file = 0; file < 8; ++file) {
        const char c = cell[7 - rank][file];
        m.cell[rank][file] = c == '.' ? c : char(std::islower(c) ? std::toupper(c) : std::tolower(c));
      }
    }
    m.side = side ^ 1;
    m.castle = ((castle & 3) << 2) | (castle >> 2);
    return m;
  }
};

RandomBoard random_board(std::mt19937& rng) {
  RandomBoard b;
  for (auto& rank : b.cell)
    for (char& c : rank) c = '.';
  auto free_square = [&](bool pawn) {
    for (;;) {
      const int sq = int(rng() % 64), rank = sq / 8, file = sq % 8;
      if (b.cell[rank][file] != '.') continue;
      if (pawn && (rank == 0 || rank == 7)) continue;
      return sq;
    }
  };
  for (const char king : {'K', 'k'}) {
    int sq;
    do sq = free_square(false);
    while (sq == 1 || sq == 57);
    b.cell[sq / 8][sq % 8] = king;
  }
  const char* kinds = "PPPPNBRQppppnbrq";
  const int count = int(rng() % 40);
  for (int i = 0; i < count; ++i) {
    const char piece = kinds[rng() % 16];
    const int sq = free_square(piece == 'P' || piece == 'p');
    b.cell[sq / 8][sq % 8] = piece;
  }
  b.side = int(rng() % 2);
  b.castle = int(rng() % 16);
  return b;
}

}  // namespace

TEST_F(Evaluate, MirrorImageScoresAlike) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 3000; ++i) {
    const RandomBoard board = random_board(rng);
    const std::string fen = board.fen(), mirror = board.mirrored().fen();
    set_position(fen.c_str());
    const int score = evaluate();
    set_position(mirror.c_str());
    ASSERT_EQ(evaluate(), score) << fen << " against its mirror " << mirror;
  }
  // Real positions with every term in play.
  const char* games[] = {
      "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/2KR1B1R w - - 0 1",
      "r3k2r/pb1nqppp/1p2pn2/2pp4/2PP4/1P2PN2/PB1NQPPP/R3K2R w KQkq - 0 1",
      "8/5pk1/6p1/3R4/8/6P1/r4PK1/8 b - - 0 1",
      "kqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - - 0 1",
  };
  for (const char* fen : games) {
    set_position(fen);
    const int score = evaluate();
    RandomBoard b{};
    for (int rank = 0; rank < 8; ++rank) {
      for (int file = 0; file < 8; ++file) {
        const int code = Board[rank * 16 + file];
        b.cell[rank][file] = code == EMPTY ? '.' : PieceChar[code];
      }
    }
    b.side = SideToMove;
    b.castle = CastleRights;
    const std::string mirror = b.mirrored().fen();
    set_position(mirror.c_str());
    EXPECT_EQ(evaluate(), score) << fen << " against its mirror " << mirror;
  }
}

TEST_F(Evaluate, KingOnB1IsWorthOneMoreThanOnB8) {
  // Full material, so the one middlegame point survives the blend.
  set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RKBQNBNR w - - 0 1");
  const int white = evaluate();
  set_position("rkbqnbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1");
  EXPECT_EQ(white - evaluate(), 1);
}

TEST_F(Evaluate, SideToMoveOnlyFlipsTheSign) {
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    RandomBoard board = random_board(rng);
    board.side = WHITE;
    const std::string white = board.fen();
    board.side = BLACK;
    const std::string black = board.fen();
    set_position(white.c_str());
    const int score = evaluate();
    set_position(black.c_str());
    ASSERT_EQ(evaluate(), -score) << white;
  }
}

namespace {

// Everything one evaluation leaves behind: score, maps, file tables, counts.
struct EvaluationResult {
  int score;
  std::string maps, files;
  int32_t mg[2], eg[2], pawns[2];
  bool operator==(const EvaluationResult&) const = default;
};
EvaluationResult evaluated() {
  EvaluationResult r{};
  r.score = evaluate();
  for (int side = WHITE; side <= BLACK; ++side) {
    for (int rank = 0; rank < 8; ++rank) r.maps += map_row(side, rank);
    for (int f = 0; f < 10; ++f)
      r.files += std::to_string(pawns_on_file[side][f]) + "/" + std::to_string(rearmost_pawn[side][f]) + " ";
    r.mg[side] = midgame_score[side];
    r.eg[side] = endgame_score[side];
    r.pawns[side] = PlyRecords[SearchPly].pawn_count[side];
  }
  return r;
}

// The same pawns with the kings and pieces placed anew.
RandomBoard with_other_pieces(const RandomBoard& board, std::mt19937& rng) {
  RandomBoard pawns = board;
  for (auto& rank : pawns.cell)
    for (char& c : rank)
      if (c != 'P' && c != 'p') c = '.';
  for (;;) {
    RandomBoard other = random_board(rng);
    bool fits = true;
    for (int rank = 0; rank < 8; ++rank)
      for (int file = 0; file < 8; ++file) {
        const char c = other.cell[rank][file];
        if (c == 'P' || c == 'p') continue;
        if (c != '.' && pawns.cell[rank][file] != '.') fits = false;
        else if (c != '.') pawns.cell[rank][file] = c;
      }
    if (fits) return pawns;
    for (auto& rank : pawns.cell)
      for (char& c : rank)
        if (c != 'P' && c != 'p') c = '.';
  }
}

}  // namespace

// The pawn-structure cache: an evaluation that finds the entry left by another
// position with the same pawns (other kings, pieces and material) gives the
// same score, maps and tables as one that builds it afresh.
TEST_F(Evaluate, PawnCacheGivesTheResultsOfAFreshEvaluation) {
  std::mt19937 rng(31337);
  for (int i = 0; i < 2000; ++i) {
    const RandomBoard board = random_board(rng);
    const std::string fen = board.fen(), other = with_other_pieces(board, rng).fen();
    set_position(other.c_str());
    evaluate();
    set_position(fen.c_str());
    const EvaluationResult cached = evaluated();
    clear_pawn_cache();
    ASSERT_TRUE(evaluated() == cached) << fen << " after " << other;
  }
}

TEST_F(Evaluate, RootPlyPreparation) {
  set_position(START_FEN);
  SearchPly = 5;
  PlyRecords[0].Material = 0;
  prepare_root_ply();
  EXPECT_EQ(SearchPly, 0);
  EXPECT_EQ(PlyRecords[0].Material, 8460);
}
