/*
 * Checks the move generators, the attack and check tests, the move-text reader and the console
 * commands against fixed positions. Most tests set a position from a FEN, run one generator or
 * command, and compare the current ply's list or the captured output with an exact expected text,
 * so the order of moves counts as well as their presence. The position, move stack, ply counters
 * and evasion mask are globals shared by all these calls, which is why tests set a position before
 * they read any of them. Evasions and the king_exposed check also need evaluate() to have run on
 * the same position. Other tests make and unmake each generated move and compare the whole state
 * before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "eval/attackmap.h"
#include "eval/evaluate.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "position/moveinput.h"
#include "test_support.h"

using FullGenerator = EngineTest;
using Soundness = EngineTest;
using Evasions = EngineTest;
using Captures = EngineTest;
using Attacks = EngineTest;
using MoveInput = EngineTest;
using Commands = EngineTest;
using Display = EngineTest;

namespace {

// The moves of the current ply's list.
std::vector<Move> current_list() {
  std::vector<Move> moves;
  // The list is the half-open range from start to end in the shared MoveStack, so an empty list
  // has equal bounds. The moves are copied out because a later generator call may write over these
  // entries.
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i)
    moves.push_back(MoveStack[i].move);
  return moves;
}

// Joins the moves with single blanks and no trailing one, so an empty list gives "" and a whole
// list can be compared with one literal.
std::string texts(const std::vector<Move>& moves) {
  std::string out;
  for (const Move m : moves) {
    if (!out.empty()) out += ' ';
    out += move_to_text(m).text;
  }
  return out;
}

// Evasions read the attack maps, which the evaluation builds first.
void evaluate_and_generate_evasions() {
  evaluate();
  generate_evasions();
}

// Runs a generator at ply 0 of the position and returns its list.
std::vector<Move> generate(const char* fen, void (*generator)()) {
  set_position(fen);
  generator();
  return current_list();
}

// Keeps the generator's order, so a comparison of the result still checks the order among one
// piece's moves.
std::vector<Move> moves_from(const std::vector<Move>& moves, const char* from) {
  std::vector<Move> out;
  for (const Move m : moves)
    if (move_from(m) == square(from)) out.push_back(m);
  return out;
}

// Keeps a move when it shares any bit with the flag, so the flag has to be a bit that other kinds
// of move lack. The whole en-passant pattern 0x700000 would also match a plain pawn push, which
// carries 0x400000.
std::vector<Move> with_flag(const std::vector<Move>& moves, uint32_t flag) {
  std::vector<Move> out;
  for (const Move m : moves)
    if (m & flag) out.push_back(m);
  return out;
}

// Board, lists and keys agree.
bool consistent() {
  // Compares the stored hash key and pawn bits with values computed afresh from the position, so
  // an update that make_move or unmake_move gets wrong shows up at once, even if the board itself
  // looks right.
  return lists_agree_with_board() && HashKey == compute_hash_key() &&
         PawnBits[WHITE] == compute_pawn_bits(WHITE) && PawnBits[BLACK] == compute_pawn_bits(BLACK);
}

std::string captured(void (*command)(const char*), const char* args) {
  // Googletest allows one stdout capture at a time, so a command run through here must not start
  // its own, and each start needs the matching GetCapturedStdout.
  testing::internal::CaptureStdout();
  command(args);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

// ---------------------------------------------------------------- full generator

TEST_F(FullGenerator, StartPositionOrderAndWords) {
  const std::vector<Move> moves = generate(START_FEN, generate_moves);
  // Pawns come from the h-file to the a-file, the single step before the double one, and then the
  // knights, g1 before b1.
  EXPECT_EQ(texts(moves),
            "h2h3 h2h4 g2g3 g2g4 f2f3 f2f4 e2e3 e2e4 d2d3 d2d4 c2c3 c2c4 b2b3 b2b4 a2a3 a2a4 "
            "g1f3 g1h3 b1a3 b1c3");
  // A move word holds the target square in its low byte, the from-square in the next and flags
  // above. Squares are 16 * rank + file, counted from 0: e2 is 0x14, e4 is 0x34, and 0x40 in the
  // top byte marks a pawn move.
  EXPECT_EQ(moves[7], 0x401434u) << "e2e4";
  // Sixteen pawn moves fill indexes 0 to 15, so 16 is the first knight move: g1 is 0x06, f3 is
  // 0x25, and no flag is set.
  EXPECT_EQ(moves[16], 0x625u) << "g1f3";
  EXPECT_EQ(ply_list_end(0), 20);
}

TEST_F(FullGenerator, KindOrderAndSliderWalks) {
  // King, pawns, knight, bishop, rook, queen; rays stop at the first piece.
  const std::vector<Move> moves =
      generate("4k3/8/8/1p6/8/1Q6/P7/KN1R1B2 w - - 0 1", generate_moves);
  // A ray includes an enemy piece and ends there, but ends before an own one. The queen on b3 goes
  // up to b4 and takes on b5, goes down to b2 but not to the knight on b1, and has no move to a2,
  // where its own pawn stands.
  EXPECT_EQ(texts(moves),
            "a1b2 a2a3 a2a4 b1a3 b1c3 b1d2 f1e2 f1d3 f1c4 f1b5 f1g2 f1h3 d1c1 d1e1 d1d2 d1d3 "
            "d1d4 d1d5 d1d6 d1d7 d1d8 b3a3 b3c3 b3d3 b3e3 b3f3 b3g3 b3h3 b3b4 b3b5 b3b2 b3a4 "
            "b3c4 b3d5 b3e6 b3f7 b3g8 b3c2");
}

TEST_F(FullGenerator, TwelvePromotionsInOrder) {
  const std::vector<Move> pawn =
      moves_from(generate("r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", generate_moves), "b7");
  // Three targets times four pieces: the captures on a8 and c8, then the push to b8. The digit
  // after the 5 or 4 is the new piece, 8, 1, 4, 2 for queen, knight, rook, bishop. Captures carry
  // 0x100000 on top of the pawn bit, hence 0x58 against 0x48.
  const std::vector<Move> expected = {
      word("b7", "a8", 0x580000), word("b7", "a8", 0x510000), word("b7", "a8", 0x540000),
      word("b7", "a8", 0x520000), word("b7", "c8", 0x580000), word("b7", "c8", 0x510000),
      word("b7", "c8", 0x540000), word("b7", "c8", 0x520000), word("b7", "b8", 0x480000),
      word("b7", "b8", 0x410000), word("b7", "b8", 0x440000), word("b7", "b8", 0x420000)};
  // Compares the words rather than their texts, since a text such as b7a8q does not show the
  // capture bit.
  EXPECT_EQ(pawn, expected) << texts(pawn);
}

TEST_F(FullGenerator, PawnPushes) {
  struct Case {
    const char* fen;
    const char* from;
    const char* expected;
  } cases[] = {
      {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2", "e2e3"},         // blocked two ahead
      {"4k3/8/8/8/8/3pnp2/4P3/4K3 w - - 0 1", "e2", "e2d3 e2f3"},  // blocked one ahead
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "e7", "e7e6 e7e5"},
      {"4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1", "b2", "b2a1q b2a1n b2a1r b2a1b b2c1q b2c1n "
                                                   "b2c1r b2c1b b2b1q b2b1n b2b1r b2b1b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts(moves_from(generate(c.fen, generate_moves), c.from)), c.expected) << c.fen;
}

TEST_F(FullGenerator, CastlingConditions) {
  struct Case {
    const char* fen;
    const char* expected;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1 e1c1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8 e8c8"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", "e1c1"},
      {"4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1"},  // destination attacked: still listed
      {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", ""},       // f1 attacked
      {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", ""},       // d1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1"},  // only b1 attacked
      {"4r1k1/8/8/8/8/8/8/R3K2R w KQ - 0 1", ""},    // in check
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", ""},    // b1 and g1 occupied
      // Rights the board cannot support: no rook, the king elsewhere, a
      // knight on the rook's square.
      {"4k3/8/8/8/8/8/8/4K3 w KQ - 0 1", ""},
      {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", ""},
      {"4k3/8/8/8/8/8/8/4K2n w K - 0 1", ""},
      {"4k3/8/8/8/8/8/8/4K3 b kq - 0 1", ""},
  };
  // Filtering by the castle bit leaves out the ordinary king and rook moves of these positions.
  // Where both castlings are possible, the king's side comes first.
  for (const Case& c : cases)
    EXPECT_EQ(texts(with_flag(generate(c.fen, generate_moves), MOVE_CASTLE)), c.expected)
        << c.fen;
}

TEST_F(FullGenerator, EnPassantAlsoForAPinnedPawn) {
  // The en-passant word has three flag bits: pawn 0x400000, capture 0x100000 and 0x200000 for the
  // en-passant capture itself.
  const std::vector<Move> normal = generate("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", generate_moves);
  EXPECT_EQ(with_flag(normal, MOVE_EN_PASSANT), std::vector<Move>{word("e5", "d6", 0x700000)});
  // After cxb6 the rook on h5 sees the king: generated, the legality test decides.
  const std::vector<Move> pinned = generate("4k3/8/8/KpP4r/8/8/8/8 w - b6 0 1", generate_moves);
  EXPECT_EQ(texts(with_flag(pinned, MOVE_EN_PASSANT)), "c5b6");
}

TEST_F(FullGenerator, LowerPliesKeepTheirLists) {
  set_position(START_FEN);
  generate_moves();
  const std::vector<Move> ply0 = current_list();
  // The ply is raised by hand with no move made, so ply 1 generates the same twenty moves again.
  // They must go to entries 20 to 39, right behind those of ply 0.
  SearchPly = 1;
  generate_moves();
  EXPECT_EQ(ply_list_start(1), 20);
  EXPECT_EQ(current_list().size(), 20u);
  SearchPly = 0;
  EXPECT_EQ(current_list(), ply0);
}

// ---------------------------------------------------------------- soundness

// En-passant squares and rights that do not fit the board: no generator may
// offer a move that make_move would get wrong. Every generated move is made
// and taken back; the board must stay consistent throughout.
TEST_F(Soundness, InconsistentPositionsNeverCorruptTheBoard) {
  // The forced values cover several ways to be off the board: negative, 200 past the 128 board
  // indexes, 0x7F inside them but with the off-board bit 0x08 set, and a number near the lowest
  // int. Since 0 means keep, square 0 (a1) cannot be forced here.
  struct Case {
    const char* fen;
    int en_passant;  // forced into EnPassant after reading, or 0 to keep
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", -5},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 200},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0x7F},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", -0x7FFFFFFF},
      {"4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1", 0},  // the other side's square
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", 0},   // no pawn to take
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", 0},  // the square is occupied
      {"4k3/8/8/8/3pP3/8/8/4K3 b - d6 0 1", 0},
      {"4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1", 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 b - e4 0 1", 0},  // a capture reaches the wrong-rank square
      {"r3k2r/8/8/8/8/8/8/4K3 w KQkq - 0 1", 0},
      {"4k3/8/8/8/8/8/8/1R2K1B1 w KQ - 0 1", 0},
      {"rn2k1nr/8/8/8/8/8/8/4K3 b KQkq - 0 1", 0},
      {"r2k3r/8/8/8/8/8/8/4K3 b kq - 0 1", 0},
      {"P3k3/8/8/8/8/8/8/p3K3 w - - 0 1", 0},  // pawns on their last ranks
      {"P3k3/8/8/8/8/8/8/p3K3 b - - 0 1", 0},
  };
  void (*const generators[])() = {generate_moves, generate_captures,
                                  evaluate_and_generate_evasions};
  for (const Case& c : cases) {
    for (auto* generator : generators) {
      // The position is read anew for each generator, and EnPassant is overwritten after that,
      // since reading the FEN sets it.
      set_position(c.fen);
      if (c.en_passant) EnPassant = c.en_passant;
      // Taken after EnPassant is forced, so unmake_move has to bring back the forced value, not
      // the one from the FEN.
      const PositionCopy before = take_position();
      generator();
      // current_list() returns a copy made once before the first move, so the loop does not depend
      // on what make_move does to the ply or the move stack.
      for (const Move m : current_list()) {
        make_move(m);
        EXPECT_TRUE(consistent()) << c.fen << " after " << move_to_text(m).text;
        unmake_move(m);
        const PositionCopy after = take_position();
        // These two checks stop the test at the first failure, because a position that was not
        // restored would make the results of all later moves meaningless.
        ASSERT_TRUE(same_position(after, before)) << c.fen << " " << move_to_text(m).text;
        ASSERT_TRUE(consistent()) << c.fen << " " << move_to_text(m).text;
      }
    }
  }
}

TEST_F(Soundness, UnusableEnPassantSquaresGiveNoCapture) {
  // Two of these are real squares. 0x24 is e3, which lies behind the white pawn on e5. 0x55 is f6,
  // which that pawn does attack, but f5 holds no pawn to take.
  for (const int ep : {-5, 200, 0x7F, 0x24, 0x55}) {
    for (auto* generator : {generate_moves, generate_captures}) {
      set_position("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
      EnPassant = ep;
      generator();
      EXPECT_TRUE(with_flag(current_list(), MOVE_EN_PASSANT).empty()) << "EnPassant " << ep;
    }
  }
  // The square the pawn came from is occupied: no double push was played.
  for (const char* fen : {"8/4p3/8/3Pp3/8/8/8/k6K w - e6 0 1", "k7/8/8/8/3pP3/8/4P3/7K b - e3 0 1",
                          "4k3/3n4/8/3pP3/8/8/8/4K3 w - d6 0 1"}) {
    for (auto* generator : {generate_moves, generate_captures, evaluate_and_generate_evasions}) {
      set_position(fen);
      generator();
      EXPECT_TRUE(with_flag(current_list(), MOVE_EN_PASSANT).empty()) << fen;
    }
  }
}

// ---------------------------------------------------------------- evasions

TEST_F(Evasions, Lists) {
  struct Case {
    const char* name;
    const char* fen;
    int checkers;
    const char* expected;
  } cases[] = {
      // Knight f3 and rook h1: king moves only (d1 is on the rook's line
      // behind the king, which the map does not mark; the legality test drops it).
      {"knight and rook", "4k3/8/8/8/8/R4n2/8/4K2r w - - 0 1", 2, "e1d1 e1e2 e1f2"},
      {"bishop and rook", "4k3/8/8/8/1b6/5N2/8/4K2r w - - 0 1", 2, "e1d1 e1e2 e1f2"},
      {"knight", "4k3/8/8/8/8/5n2/3NP3/R3K2B w - - 0 1", 1,
       "e1d1 e1f1 e1f2 d2f3 h1f3 e2f3"},
      {"rook on h4", "4k3/7Q/8/8/K6r/3P4/2P2N2/4B3 w - - 0 1", 1,
       "a4a5 a4a3 a4b5 a4b3 f2e4 f2g4 e1b4 h7h4 h7e4 c2c4 d3d4"},
      {"pawn, en passant", "4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 2", 1,
       "e4d4 e4f4 e4e3 e4d5 e4f5 e4f3 e4d3 e5d6"},
      // The en-passant square lies on the checking line.
      {"en passant blocks", "8/8/r6K/3Pp3/8/8/8/k7 w - e6 0 1", 1,
       "h6h7 h6h5 h6g7 h6g5 d5e6 d5d6"},
      {"no check: unattacked king moves only", "8/8/8/8/8/8/8/3k1K2 w - - 0 1", 0,
       "f1g1 f1f2 f1g2"},
      {"pinned piece takes the checker", "4r1k1/8/8/8/8/3n4/4B3/4K3 w - - 0 1", 1,
       "e1d1 e1f1 e1d2 e2d3"},
      {"promotions", "2r1k3/1P6/8/8/8/8/8/2K5 w - - 0 1", 1,
       "c1b1 c1d1 c1b2 c1d2 b7c8q b7c8n b7c8r b7c8b"},
      {"mated", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 1, ""},
  };
  // The rook on h4 shows the order: king steps first, then each piece's captures of the checker or
  // blocks between it and the king, with pawns last. There the queen takes on h4 or blocks on e4,
  // and c2c4 blocks by a double step. Pins are not looked at: e2d3 is listed although it opens the
  // e-file to the rook on e8. A capture that promotes is listed with all four pieces.
  for (const Case& c : cases) {
    set_position(c.fen);
    evaluate();
    generate_evasions();
    EXPECT_EQ(texts(current_list()), c.expected) << c.name << ": " << c.fen;
    EXPECT_EQ(find_checkers(), c.checkers) << c.name << ": " << c.fen;
  }
}

TEST_F(Evasions, BlackCapturesTheCheckingPawnEnPassant) {
  set_position("8/8/8/4k3/3Pp3/8/8/4K3 b - d3 0 1");
  evaluate();
  generate_evasions();
  // The capture lands on d3 while the checker stands on d4, so a generator that accepts only moves
  // onto the checking line or the checker's square would lose it.
  EXPECT_EQ(with_flag(current_list(), MOVE_EN_PASSANT), std::vector<Move>{word("e4", "d3", 0x700000)});
}

TEST_F(Evasions, MaskCoversTheCheckingLine) {
  set_position("4k3/8/8/8/K6r/8/8/8 w - - 0 1");
  // Has to run before EvasionMask is read below: nothing else here works on the checks after the
  // position is set.
  EXPECT_EQ(find_checkers(), 1);
  std::string marked;
  // Goes through all 128 indexes, including the off-board half, so a stray mark there would add
  // text and fail the comparison. The marks cover the squares between king and checker and the
  // checker itself, but not the king's own square a4.
  for (int sq = 0; sq < 128; ++sq)
    if (EvasionMask[sq]) marked += std::string{char('a' + file_of(sq)), char('1' + rank_of(sq)), ' '};
  EXPECT_EQ(marked, "b4 c4 d4 e4 f4 g4 h4 ");
}

// ---------------------------------------------------------------- captures

TEST_F(Captures, Lists) {
  // Unlike the full generator, this one puts pawns last and promotes to a queen alone. It also
  // lists the quiet promotion b7b8q, but not when b8 is occupied.
  struct Case {
    const char* fen;
    const char* expected;
  } cases[] = {
      {START_FEN, ""},
      {"r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q b7c8q b7b8q"},
      {"rnN1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q"},  // b8 occupied: no push
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},
      // King first (also into a defended piece), then knight, bishop, rook,
      // queen and pawns.
      {"4k3/7r/8/1p6/7Q/1n6/2PpB3/NR2K3 w - - 0 1", "e1d2 a1b3 e2b5 b1b3 h4h7 c2b3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts(generate(c.fen, generate_captures)), c.expected) << c.fen;
}

// ---------------------------------------------------------------- attacks

TEST_F(Attacks, SquareAttacked) {
  struct Case {
    const char* fen;
    // The attacking side, which need not be the side to move: the black pawn cases have White to
    // move.
    int side;
    const char* square;
    bool expected;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "e1", true},  // own king square
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "d5", true},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, "e5", false},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", BLACK, "f4", true},
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", BLACK, "e4", false},
      {"4k3/8/8/8/R2p4/8/8/4K3 w - - 0 1", WHITE, "d4", true},
      {"4k3/8/8/8/R2p4/8/8/4K3 w - - 0 1", WHITE, "e4", false},  // blocked by any piece
      {"4k3/8/8/8/8/8/1B6/4K3 w - - 0 1", WHITE, "h8", true},
      {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", WHITE, "h3", true},
  };
  for (const Case& c : cases) {
    set_position(c.fen);
    EXPECT_EQ(square_attacked(c.side, square(c.square)), c.expected) << c.fen << " " << c.square;
  }
}

TEST_F(Attacks, GivesCheck) {
  struct Case {
    const char* name;
    const char* fen;
    const char* move;
    // The answer is worked out before the move is made, so the from-square has to count as empty:
    // the rook going from f4 to d4 checks h4 through f4, and the new queen on b8 checks b2 through
    // b7. The last two cases expect false although a line to the king opens, so for castling and
    // en passant a false result does not prove there is no check.
    bool expected;
  } cases[] = {
      {"knight jump", "4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5f6", true},
      {"rook passes its own square", "8/8/8/8/5R1k/8/8/4K3 w - - 0 1", "f4d4", true},
      {"rook blocked", "8/8/8/R7/4n2k/8/8/4K3 w - - 0 1", "a5a4", false},
      {"discovered by a knight", "7k/8/8/4N3/8/8/1B6/4K3 w - - 0 1", "e5c4", true},
      {"bishop along its queen's line", "7k/8/5p2/8/8/8/1B6/Q3K3 w - - 0 1", "b2d4", false},
      {"bishop along the line sees the king", "7k/8/8/8/8/8/1B6/Q3K3 w - - 0 1", "b2d4", true},
      {"queen promotion on the king's rank", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", true},
      {"knight promotion on the king's rank", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", false},
      {"promotion through its from-square", "8/1P6/8/8/8/8/1k6/7K w - - 0 1", "b7b8q", true},
      {"pawn", "8/8/3k4/8/4P3/8/8/4K3 w - - 0 1", "e4e5", true},
      {"king next to the king", "8/8/8/3k4/8/3K4/8/8 w - - 0 1", "d3d4", true},
      {"castling rook not seen", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},
      {"en passant along the rank not seen", "8/8/8/R1pP3k/8/8/8/4K3 w - c6 0 1", "d5c6",
       false},
  };
  for (const Case& c : cases) {
    set_position(c.fen);
    generate_moves();
    const Move m = text_to_move(c.move);
    // A zero word means that no move matched the text, and gives_check would then be asked about
    // nothing.
    ASSERT_NE(m, 0u) << c.name;
    EXPECT_EQ(gives_check(m), c.expected) << c.name << ": " << c.fen << " " << c.move;
  }
}

TEST_F(Attacks, InCheckAfterAMoveThatExposesTheKing) {
  set_position("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  const Move m = text_to_move("e2d3");
  ASSERT_NE(m, 0u);
  // The argument names the side whose king is looked at. The bishop on e2 shields e1 from the rook
  // on e7, so White is in check only once it has left the file.
  EXPECT_FALSE(in_check(WHITE));
  make_move(m);
  EXPECT_TRUE(in_check(WHITE));
  unmake_move(m);
}

// Pins on every line, a pinned capture, a king stepping along a checker's
// line, castling, en passant opening the rank of both kings, and squares
// attacked eight times, whose map bytes read 0 (the king's step to e5, the
// pinned knight on d4).
TEST_F(Attacks, KingExposedAgreesWithInCheck) {
  constexpr const char* Fens[] = {
      "7Q/p7/3k2N1/R4K2/3PRP2/5N2/8/8 b - - 0 1",
      "3r3q/8/8/1np2n2/2kN3r/8/1K3b2/8 w - - 0 1",
      "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1",
      "3rk3/8/7q/b7/8/2NBR3/3KR2r/8 w - - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/8/8/KPp4r/8/8/8/7k w - c6 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/8/8/8/8/8/8/R3K1R1 b Qkq - 0 1",
  };
  for (const char* fen : Fens) {
    set_position(fen);
    ASSERT_FALSE(in_check(SideToMove)) << fen;
    // Builds the attack maps for the position before the move. node_legality is read after it, so
    // evaluate() has to come first.
    evaluate();
    generate_moves();
    // Taken once per position, before any move is made. king_exposed must therefore reach its
    // answer from data on the old position, even for moves of the king itself.
    const NodeLegality node = node_legality(false);
    for (const Move m : current_list()) {
      make_move(m);
      // make_move has passed the turn, so Opponent is now the side that just moved, and both sides
      // of the comparison ask about that side's king.
      EXPECT_EQ(king_exposed(m, node.king, node.enemy_map, node.enemy_king), in_check(Opponent))
          << fen << " " << move_to_text(m).text;
      unmake_move(m);
    }
  }
}

// ---------------------------------------------------------------- move input

TEST_F(MoveInput, Texts) {
  // Zero means no match. Text after the move is ignored, but a promotion letter must fit: e2e4x is
  // found, e2e4q is not, and e7e8 without a letter is refused. The promotion letter may be in
  // either case, while the squares must be in lower case.
  struct Case {
    const char* fen;
    const char* text;
    Move expected;
  } cases[] = {
      {START_FEN, "e2e4", 0x401434},
      {START_FEN, "e2e4x", 0x401434},
      {START_FEN, "e2e4 ", 0x401434},
      {START_FEN, "g1f3", 0x625},
      {START_FEN, "e2e4q", 0},
      {START_FEN, "E2E4", 0},
      {START_FEN, "e2e9", 0},
      {START_FEN, "e2", 0},
      {START_FEN, "", 0},
      {START_FEN, "e1g1", 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0x800406},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8", 0},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", 0x486474},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8Q", 0x486474},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q5", 0x486474},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8N", 0x416474},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0x704453},
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", 0x1423},  // pinned, still found
  };
  for (const Case& c : cases) {
    set_position(c.fen);
    EXPECT_EQ(text_to_move(c.text), c.expected) << c.fen << " \"" << c.text << "\"";
  }
}

TEST_F(MoveInput, NothingMatchesAtTheLastPly) {
  set_position(START_FEN);
  SearchPly = PLY_RECORDS - 1;
  // Kept so that a call which finds no move but still writes to the last record fails the test
  // too.
  const int next_start = PlyRecords[PLY_RECORDS - 1].move_list_start;
  EXPECT_EQ(text_to_move("e2e4"), 0u);
  EXPECT_EQ(PlyRecords[PLY_RECORDS - 1].move_list_start, next_start);
}

// ---------------------------------------------------------------- commands

TEST_F(Commands, MoveThenUndoRestoresThePosition) {
  set_position(START_FEN);
  const PositionCopy before = take_position();
  EXPECT_EQ(captured(move_command, "e2e4"), "");
  EXPECT_EQ(Board[square("e4")], WHITE_PAWN);
  EXPECT_EQ(SearchPly, 1);
  // The undo output shows the whole move word in hex, the same 0x401434 that the generator lists
  // for e2e4.
  EXPECT_EQ(captured(undo_command, "undo"), "unmaking move: 0x401434\n");
  const PositionCopy after = take_position();
  EXPECT_TRUE(same_position(after, before));
  EXPECT_EQ(after.search_ply, 0);
  EXPECT_EQ(after.game_ply, 0);
}

TEST_F(Commands, MoveRefusals) {
  set_position("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
  const PositionCopy before = take_position();
  EXPECT_EQ(captured(move_command, "e2d3"), "illegal move: e2d3\n");  // exposes the king
  EXPECT_EQ(captured(move_command, "e2e9"), "illegal move: e2e9\n");
  // The command's own name is taken as a move text like any other and refused.
  EXPECT_EQ(captured(move_command, "move"), "illegal move: move\n");
  const PositionCopy after = take_position();
  EXPECT_TRUE(same_position(after, before));
  EXPECT_EQ(after.search_ply, 0);
  EXPECT_EQ(after.game_ply, 0);
}

TEST_F(Commands, UndoWithNothingSaved) {
  set_position(START_FEN);
  EXPECT_EQ(captured(undo_command, "undo"), "nothing to undo\n");
  // A move, then a new board: the move's record no longer belongs to it.
  captured(move_command, "e2e4");
  // Reading a board leaves SearchPly at 1, as checked below, so undo cannot go by the ply alone
  // when it decides whether a saved move belongs to the current board.
  read_fen(START_FEN);
  EXPECT_EQ(captured(undo_command, "undo"), "nothing to undo\n");
  EXPECT_EQ(SearchPly, 1);
  // A search-like reset of the ply leaves nothing to take back either.
  captured(move_command, "d2d4");
  SearchPly = 0;
  EXPECT_EQ(captured(undo_command, "undo"), "nothing to undo\n");
  // The refused undo leaves the game count as it was: the 1 stands for d2d4.
  EXPECT_EQ(GamePly, 1);
}

TEST_F(Commands, RefusedWhereNoRecordIsLeft) {
  set_position(START_FEN);
  // The last ply record: a list or a move here would need one more, so all three commands refuse
  // with the same text and leave the board as it was.
  SearchPly = PLY_RECORDS - 1;
  const PositionCopy before = take_position();
  const std::string refusal = "no room for another ply: undo first\n";
  EXPECT_EQ(captured(moves_command, "moves"), refusal);
  EXPECT_EQ(captured(captures_command, "captures"), refusal);
  EXPECT_EQ(captured(move_command, "e2e4"), refusal);
  EXPECT_EQ(board_bytes(take_position()), board_bytes(before));

  SearchPly = 0;
  // A second limit, tested with SearchPly back at 0 so that the game count alone causes the
  // refusal.
  GamePly = MAX_COMMAND_GAME_PLY;
  EXPECT_EQ(captured(move_command, "e2e4"), refusal);
  EXPECT_EQ(GamePly, MAX_COMMAND_GAME_PLY);
  // The highest ply from which a move is still accepted. It leads to the last record, and undo
  // works from there because it needs no further one.
  SearchPly = PLY_RECORDS - 2;
  GamePly = 0;
  EXPECT_EQ(captured(move_command, "e2e4"), "");
  EXPECT_EQ(SearchPly, PLY_RECORDS - 1);
  EXPECT_EQ(captured(undo_command, "undo"), "unmaking move: 0x401434\n");
}

TEST_F(Commands, MovesMarksChecks) {
  set_position(START_FEN);
  std::string out = captured(moves_command, "moves");
  EXPECT_EQ(out.find('+'), std::string::npos) << out;
  // Each line is the move, a blank and, for a check, a plus sign, so two lines without a check
  // take 12 characters.
  EXPECT_EQ(out.substr(0, 12), "h2h3 \nh2h4 \n");
  captured(move_command, "e2e4");
  // With the f-pawn gone from f7, the diagonal from h5 to e8 is open, and e2e4 has cleared the
  // queen's way from d1 to h5.
  captured(move_command, "f7f6");
  out = captured(moves_command, "moves");
  EXPECT_NE(out.find("d1h5 +\n"), std::string::npos) << out;
  // Two moves have been played, yet the list at the current ply starts at 0: moves entered by
  // command keep no lists beneath them.
  EXPECT_EQ(ply_list_start(SearchPly), 0);
}

TEST_F(Commands, EvasionsAndCaptures) {
  set_position("4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 2");
  // No evaluate() call stands here, unlike in the evasion tests above, so the command has to get
  // correct evasions from a freshly set position by itself.
  EXPECT_EQ(captured(evasions_command, "evasions"),
            "generating evasions ... \ne4d4 \ne4f4 \ne4e3 \ne4d5 \ne4f5 \ne4f3 \ne4d3 \ne5d6 \n");
  set_position(START_FEN);
  EXPECT_EQ(captured(captures_command, "captures"), "generating captures ... \n");
}

// ---------------------------------------------------------------- display

TEST_F(Display, BoardOfTheStartPosition) {
  set_position(START_FEN);
  const std::string out = captured(board_command, "board");
  // The title and the empty line take 15 characters. A row takes 33: eight squares of four
  // characters and the line end. The eighth rank comes first.
  EXPECT_EQ(out.substr(0, 15 + 33), "The Board ...\n\n  r   n   b   q   k   b   n   r \n");
  EXPECT_NE(out.find("\n  .   .   .   .   .   .   .   . \n"), std::string::npos);
  // The state fields are printed in hex: f is all four castling rights, and c0 is the value held
  // when there is no en-passant square.
  EXPECT_NE(out.find("Castle: f\nfifty: 0\nenpassant: c0\nside: 0\ntotal ply: 0\nhash key: "),
            std::string::npos)
      << out;
  char key_line[40];
  std::snprintf(key_line, sizeof key_line, "hash key: %016llx \n\n\n",
                static_cast<unsigned long long>(HashKey));
  // The last line is 10 characters of label, 16 hex digits, a blank and three line ends, 30 in
  // all, which also fits the 40-byte buffer with its terminator.
  EXPECT_EQ(out.substr(out.size() - 30), key_line);
}

TEST_F(Display, BoardAfterADoublePush) {
  set_position(START_FEN);
  captured(move_command, "e2e4");
  // Set by hand after the move, since 10 prints as "a" and so tells hex from decimal.
  FiftyCount = 10;
  const std::string out = captured(board_command, "board");
  EXPECT_NE(out.find("fifty: a\nenpassant: 24\nside: 1\ntotal ply: 1\n"), std::string::npos)
      << out;
}

TEST_F(Display, ListHeadsOfTheStartPosition) {
  set_position(START_FEN);
  const std::string out = captured(lists_command, "lists");
  EXPECT_EQ(out.substr(0, 14 + 1 + 64),
            "Next List ...\n\n 80  17   6   5   7   3   4  80  80  67  76  75  77  73  74  80 ");
  EXPECT_NE(out.find("\nPrev List ...\n\n  0   0"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 17 + 1 + 17);
}
