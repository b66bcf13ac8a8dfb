/*
 * Checks the board representation: lookup tables, FEN reading, move text, and making and taking
 * back moves, null moves included. The engine keeps its position in globals such as Board,
 * HashKey, PlyRecords and GameHistory, so a test that needs a position first loads it with
 * set_position or the position command and then reads those globals. The make and unmake tests
 * compare the incrementally updated key, pawn bits and material with values computed from scratch,
 * then take the moves back in reverse order and compare with the state before. Squares are rank *
 * 16 + file, so e3 is 0x24, and a cell with bit 8 set lies off the board.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "movegen/perft.h"
#include "position/zobrist.h"
#include "test_support.h"

using Tables = EngineTest;
using Fen = EngineTest;
using MoveWordText = EngineTest;
using MakeUnmake = EngineTest;
using Repetition = EngineTest;
using NullMove = EngineTest;

namespace {

// Reads a FEN and returns what it printed.
std::string read_fen_output(const char* fen) {
  // The capture must start before set_position, because the error text is printed while the FEN is
  // being read.
  testing::internal::CaptureStdout();
  set_position(fen);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(Tables, ClearPositionLeavesEmptyBoardAndLists) {
  clear_position();
  // The range reaches 64 cells below and 64 above the 128-cell board. These guard cells must hold
  // OFF_BOARD too, and Board must therefore accept negative indices.
  for (int i = -64; i < 192; ++i) {
    const int expected = (i >= 0 && i < 128 && on_board(i)) ? EMPTY : OFF_BOARD;
    ASSERT_EQ(Board[i], expected) << "cell " << i;
  }
  for (int code = 0; code < 16; ++code) EXPECT_EQ(list_first(code), LIST_END);
  EXPECT_EQ(EnPassant, NO_SQUARE);
  EXPECT_EQ(Opponent, 1);
}

// The table is indexed by the difference of two squares, not by a pair. This works because rank *
// 16 + file gives each file and rank offset its own difference: h1 is 7 and a2 is 16, so 9 can
// only mean seven files back and one rank up, a distance of 7.
TEST_F(Tables, KingDistance) {
  EXPECT_EQ(KingDistance[0], 0);
  EXPECT_EQ(KingDistance[0x77], 7);  // a1-h8
  EXPECT_EQ(KingDistance[9], 7);     // h1-a2
  EXPECT_EQ(KingDistance[15], 1);    // b1-a2
}

// The step has the opposite sign to the difference, so it leads from the far end back towards the
// start: 30 is two steps of 15 and gives -15, and 0x77 is seven steps of 17 and gives -17. A
// knight's difference such as 33 has a bit but step 0, as there is nothing to walk between the
// squares. A difference on no line, such as 19, has neither.
TEST_F(Tables, DirectionTable) {
  struct Case {
    int diff, bits, step;
  } cases[] = {
      {16, 16 + 32 + 64, -16},    {-16, 16 + 32 + 64, 16},    {33, 4, 0},
      {15, 2 + 8 + 32 + 64, -15}, {-17, 1 + 8 + 32 + 64, 17}, {30, 8 + 32, -15},
      {19, 0, 0},                 {7, 16 + 32, -1},           {0x77, 8 + 32, -17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectionTable[c.diff].bits, c.bits) << "difference " << c.diff;
    EXPECT_EQ(DirectionTable[c.diff].step, c.step) << "difference " << c.diff;
  }
}

TEST_F(Tables, RelativeRankAndPieceChar) {
  // Ranks count from 0 on the side's own back rank: e7 is 6 for White and 7 - 6 = 1 for Black.
  EXPECT_EQ(RelativeRank[WHITE][square("e7")], 6);
  EXPECT_EQ(RelativeRank[BLACK][square("e7")], 1);
  EXPECT_EQ(RelativeRank[BLACK][0x08], 0);  // off the board
  EXPECT_EQ(PieceChar[WHITE_KING], 'K');
  EXPECT_EQ(PieceChar[BLACK_KNIGHT], 'n');
  EXPECT_EQ(PieceValue[EMPTY], 0);
}

TEST_F(Fen, StartPosition) {
  set_position(START_FEN);
  EXPECT_EQ(CastleRights, 15);
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(Opponent, BLACK);
  EXPECT_EQ(EnPassant, NO_SQUARE);
  EXPECT_EQ(FiftyCount, 0);
  EXPECT_EQ(GamePly, 0);
  // Material is the total of both sides, not a balance. The values used by the make cases below
  // give 16 pawns at 100, 4 rooks at 530, 4 knights at 330 and 2 queens at 1050, or 7140. The
  // remaining 1320 is what the bishops and kings add.
  EXPECT_EQ(PlyRecords[0].Material, 8460);
  EXPECT_EQ(HashKey, compute_hash_key());
  // A FEN is read from the a-file to the h-file and each new piece goes to the front of its list,
  // so the last one read comes first.
  EXPECT_EQ(list_text(WHITE_PAWN), "h2 g2 f2 e2 d2 c2 b2 a2");
  EXPECT_EQ(list_text(WHITE_ROOK), "h1 a1");
  EXPECT_EQ(list_text(BLACK_KNIGHT), "g8 b8");
  EXPECT_EQ(list_first(WHITE_KING), E1);
  // The head's prev byte is unused; the first node points back at the head.
  EXPECT_EQ(list_prev(square("h2")), LIST_HEAD + WHITE_PAWN);
}

TEST_F(Fen, Fields) {
  struct Case {
    const char* fen;
    // The castling bits are K = 1, Q = 2, k = 4 and q = 8, so "Kq" gives 9. In "q-K" the dash
    // discards the q before it, which leaves 1.
    int side, castle, ep, fifty = 0;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 2", BLACK, 15, 0x24},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, 0, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 w Kq - 0 1", WHITE, 9, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 w q-K - 0 1", WHITE, 1, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 w KQkq - 37 80", WHITE, 15, NO_SQUARE, 37},
      {"4k3/8/8/8/8/8/8/4K3 b - e3 100", BLACK, 0, 0x24, 100},
      {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999 1", WHITE, 0, NO_SQUARE, 9999},
      {"4k3/8/8/8/8/8/8/4K3 w - - x7 1", WHITE, 0, NO_SQUARE, 0},
      {"4k3/8/8/8/8/8/8/4K3 x KQkq d6", WHITE, 15, 0x53},
      // An en-passant text that names no square leaves none; a castling
      // field of more than four characters still lets the next one be read.
      {"4k3/8/8/8/8/8/8/4K3 w - e0 0 1", WHITE, 0, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 w - A1 0 1", WHITE, 0, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 w - h9 0 1", WHITE, 0, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 w - i1 0 1", WHITE, 0, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 b ----- e3 7 1", BLACK, 0, 0x24, 7},
      {"4k3/8/8/8/8/8/8/4K3 w KQkqKQkq d6 3 1", WHITE, 15, 0x53, 3},
      // Texts that end early keep the cleared values of the missing fields.
      {"4k3/8/8/8/8/8/8/4K3", WHITE, 0, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 b", BLACK, 0, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 b K", BLACK, 1, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 b KQkq", BLACK, 15, NO_SQUARE},
      {"4k3/8/8/8/8/8/8/4K3 b KQkq e", BLACK, 15, NO_SQUARE},
  };
  // The cases share the globals and run in order, which also shows that nothing is carried over:
  // the text with only a board follows one that set rights 15, en passant d6 and a count of 3, and
  // must still end with none of them. The huge fifty-move count is held at 9999 rather than
  // overflowing.
  for (const Case& c : cases) {
    set_position(c.fen);
    EXPECT_EQ(SideToMove, c.side) << c.fen;
    EXPECT_EQ(Opponent, c.side ^ 1) << c.fen;
    EXPECT_EQ(CastleRights, c.castle) << c.fen;
    EXPECT_EQ(EnPassant, c.ep) << c.fen;
    EXPECT_EQ(FiftyCount, c.fifty) << c.fen;
    EXPECT_EQ(HashKey, compute_hash_key()) << c.fen;
  }
}

TEST_F(Fen, LoneKingOnLastRank) {
  // The last rank names one square only. The other seven must be empty from the clearing, not from
  // a digit in the text.
  set_position("4k3/8/8/8/8/8/8/K w - - 0 1");
  EXPECT_EQ(Board[A1], WHITE_KING);
  for (int sq = B1; sq <= H1; ++sq) EXPECT_EQ(Board[sq], EMPTY);
}

TEST_F(Fen, BadCharacterStopsReading) {
  // The X stands where h1 would be read, the very last square. The pieces placed before it stay,
  // hence 15 white and 16 black, but the fields after the board are not read.
  const std::string out =
      read_fen_output("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 2");
  EXPECT_EQ(out, "FEN error \n");
  int white = 0, black = 0;
  for (int sq = 0; sq < 128; ++sq) {
    if (!on_board(sq) || Board[sq] == EMPTY) continue;
    (side_of(Board[sq]) == WHITE ? white : black)++;
  }
  EXPECT_EQ(white, 15);
  EXPECT_EQ(black, 16);
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(CastleRights, 0);
  // Reading stops before the key is computed, so it stays 0 although pieces are on the board.
  EXPECT_EQ(HashKey, 0u);
  EXPECT_EQ(read_fen("8/8/8/8/8/8/8/9 w - -"), -1);
  EXPECT_EQ(read_fen("8/8/8/8/8/8/8/0 w - -"), -1);
}

// Ranks that describe more than eight squares are cut at the h-file: the
// guard and off-board cells keep their code.
TEST_F(Fen, OverlongRanksStayOnTheBoard) {
  const char* fens[] = {
      "rnbqkbnrrrrrrrrrrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRQQQQQQQQQQ w KQkq - 0 1",
      "88888888/8/8/8/8/8/8/88888888 w - -",
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
  };
  for (const char* fen : fens) {
    set_position(fen);
    for (int i = -64; i < 192; ++i)
      if (i < 0 || i >= 128 || !on_board(i)) {
        ASSERT_EQ(Board[i], OFF_BOARD) << fen << " cell " << i;
      }
    // The lists are checked as well as the cells: a piece dropped past the h-file must not leave a
    // node that names a square without that piece.
    for (int code = 0; code < 16; ++code)
      FOR_EACH_PIECE(code, sq) ASSERT_EQ(Board[sq], code) << fen;
  }
}

// Two positions that differ only in the en-passant square share a key, so a lookup by key alone
// cannot tell them apart. Changing the side to move flips exactly one number, ZobristKeys.side.
TEST_F(Fen, KeyIgnoresEnPassantAndIncludesSide) {
  set_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  const uint64_t with_ep = HashKey;
  set_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(HashKey, with_ep);
  set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  const uint64_t black = HashKey;
  set_position(START_FEN);
  EXPECT_EQ(HashKey ^ black, ZobristKeys.side);
}

TEST_F(MoveWordText, Words) {
  EXPECT_STREQ(move_to_text(word("e2", "e4", MOVE_PAWN)).text, "e2e4");
  // A move word holds the target in its low byte and the start in the byte above: 0x04 is e1 and
  // 0x06 is g1. The castling flag above them does not show in the text.
  EXPECT_STREQ(move_to_text(0x800406).text, "e1g1");
  EXPECT_STREQ(move_to_text(word("e7", "e8", MOVE_PAWN | PROMOTE_QUEEN)).text, "e7e8q");
  EXPECT_STREQ(move_to_text(word("e7", "e8", MOVE_PAWN | PROMOTE_KNIGHT)).text, "e7e8n");
  EXPECT_STREQ(move_to_text(0).text, "a1a1");
  // Two texts in one expression stay apart.
  char line[32];
  std::snprintf(line, sizeof line, "%s %s", move_to_text(0x800406).text,
                move_to_text(0x807472).text);
  EXPECT_STREQ(line, "e1g1 e8c8");
}

// Every kind of move: make must update the keys (the hash key and the pawn
// bits) exactly as keys computed from scratch, and unmake must restore board,
// lists (as squares), globals and keys.
struct MakeCase {
  const char* name;
  const char* fen;
  const char* from;
  const char* to;
  uint32_t flags;
  // Expected state after the move. The fifty count starts from 5 in the test, so 6 means a
  // reversible move and 0 a reset.
  int castle_after, ep_after, fifty_after, material_change;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MakeCase.
void PrintTo(const MakeCase& c, std::ostream* out) { *out << c.name << ": " << c.fen; }

class MakeUnmakeTable : public EngineTest, public testing::WithParamInterface<MakeCase> {};

TEST_P(MakeUnmakeTable, RestoresEverything) {
  const MakeCase& c = GetParam();
  set_position(c.fen);
  // A count other than 0 separates a reset from a value that was never touched. It is set before
  // the copy is taken, so unmake must bring back 5.
  FiftyCount = 5;
  const PositionCopy before = take_position();
  const Move m = word(c.from, c.to, c.flags);

  make_move(m);
  EXPECT_EQ(HashKey, compute_hash_key()) << c.name;
  EXPECT_EQ(PawnBits[WHITE], compute_pawn_bits(WHITE)) << c.name;
  EXPECT_EQ(PawnBits[BLACK], compute_pawn_bits(BLACK)) << c.name;
  EXPECT_EQ(CastleRights, c.castle_after) << c.name;
  EXPECT_EQ(EnPassant, c.ep_after) << c.name;
  EXPECT_EQ(FiftyCount, c.fifty_after) << c.name;
  // Record 0 belongs to the position before the move and record 1 to the one after it.
  EXPECT_EQ(PlyRecords[1].Material - PlyRecords[0].Material, c.material_change) << c.name;
  EXPECT_EQ(PlyRecords[1].Material, compute_material()) << c.name;
  EXPECT_EQ(SearchPly, 1);
  EXPECT_EQ(GamePly, 1);
  EXPECT_EQ(SideToMove, before.side ^ 1);
  EXPECT_EQ(GameHistory[1].move, m);
  EXPECT_EQ(GameHistory[1].key, HashKey);
  EXPECT_TRUE(lists_agree_with_board()) << c.name << " after make";

  unmake_move(m);
  expect_same_position(take_position(), before, c.name);
  EXPECT_TRUE(lists_agree_with_board()) << c.name << " after unmake";
}

const char* const KIWI = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const KIWI_B = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1";

// Rights are lost by square as well as by mover: when the h1 rook takes on h8, both K (1) and k
// (4) go, leaving 2 + 8. Material changes follow from the total of both sides: a knight promotion
// adds 330 - 100 = 230, and a capture by either side lowers the sum.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, MakeUnmakeTable,
    testing::Values(
        MakeCase{"quiet", START_FEN, "g1", "f3", 0, 15, NO_SQUARE, 6, 0},
        MakeCase{"push", START_FEN, "e2", "e3", MOVE_PAWN, 15, NO_SQUARE, 0, 0},
        MakeCase{"double push", START_FEN, "e2", "e4", MOVE_PAWN, 15, 0x24, 0, 0},
        MakeCase{"white short", KIWI, "e1", "g1", MOVE_CASTLE, 12, NO_SQUARE, 6, 0},
        MakeCase{"white long", KIWI, "e1", "c1", MOVE_CASTLE, 12, NO_SQUARE, 6, 0},
        MakeCase{"black short", KIWI_B, "e8", "g8", MOVE_CASTLE, 3, NO_SQUARE, 6, 0},
        MakeCase{"black long", KIWI_B, "e8", "c8", MOVE_CASTLE, 3, NO_SQUARE, 6, 0},
        MakeCase{"capture", KIWI, "e5", "f7", MOVE_CAPTURE, 15, NO_SQUARE, 0, -100},
        MakeCase{"rook takes corner rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1",
                 "h8", MOVE_CAPTURE, 2 + 8, NO_SQUARE, 0, -530},
        MakeCase{"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6",
                 MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PAWN, 0, NO_SQUARE, 0, -100},
        MakeCase{"black en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4", "e3",
                 MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PAWN, 0, NO_SQUARE, 0, -100},
        MakeCase{"promotion", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7", "b8",
                 MOVE_PAWN | PROMOTE_KNIGHT, 0, NO_SQUARE, 0, 230},
        MakeCase{"capture promotion", "3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "d8",
                 MOVE_CAPTURE | MOVE_PAWN | PROMOTE_QUEEN, 0, NO_SQUARE, 0,
                 -530 + 1050 - 100},
        MakeCase{"black capture promotion", "4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1", "a2", "b1",
                 MOVE_CAPTURE | MOVE_PAWN | PROMOTE_ROOK, 0, NO_SQUARE, 0, -530 + 530 - 100},
        MakeCase{"king move drops rights", KIWI, "e1", "f1", 0, 12, NO_SQUARE, 6, 0}),
    [](const testing::TestParamInfo<MakeCase>& info) {
      std::string name = info.param.name;
      // GoogleTest allows only letters, digits and underscores in these names, so "white short"
      // becomes white_short. The names must also stay unique within the suite.
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(MakeUnmake, DoublePushKeyAndEnPassant) {
  set_position(START_FEN);
  const uint64_t start = HashKey;
  const Move m = word("e2", "e4", MOVE_PAWN);
  make_move(m);
  EXPECT_EQ(HashKey, start ^ ZobristKeys.side ^ ZobristKeys.piece_square[WHITE_PAWN][0x14] ^
                         ZobristKeys.piece_square[WHITE_PAWN][0x34]);
  // The square passed over is recorded even though no black pawn stands ready to capture there.
  EXPECT_EQ(EnPassant, 0x24);
  unmake_move(m);
  EXPECT_EQ(HashKey, start);
  EXPECT_EQ(EnPassant, NO_SQUARE);
}

TEST_F(MakeUnmake, CastlingMovesRookAndChangesKeyByBothRights) {
  set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const uint64_t start = HashKey;
  make_move(0x800406);
  EXPECT_EQ(Board[G1], WHITE_KING);
  EXPECT_EQ(Board[F1], WHITE_ROOK);
  EXPECT_EQ(Board[H1], EMPTY);
  EXPECT_EQ(Board[E1], EMPTY);
  const auto& k = ZobristKeys;
  // The key holds one number for the whole set of rights, not one for each right. The old set 15
  // is therefore XORed out and the new set 12 XORed in, next to two terms each for king and rook.
  EXPECT_EQ(HashKey, start ^ k.side ^ k.piece_square[WHITE_KING][E1] ^
                         k.piece_square[WHITE_KING][G1] ^ k.piece_square[WHITE_ROOK][H1] ^
                         k.piece_square[WHITE_ROOK][F1] ^ k.castle[15] ^ k.castle[12]);
  EXPECT_EQ(list_text(WHITE_ROOK), "f1 a1");  // the rook's node moved in place
}

// A king's move ends its side's rights wherever it starts: a FEN may give a
// right with the king off its start square, and the king must not walk
// there and castle. The other side's rights stay.
TEST_F(MakeUnmake, KingMoveEndsItsSidesRights) {
  const struct {
    const char* fen;
    const char* moves;
    int rights;
    // The count shows whether castling is really generated. In the second case Black has 5 king
    // steps, 10 and 9 rook moves and 2 castlings, 26 in all. In the first, White has 5 king steps
    // and 9 rook moves, 14, with no castling although king and rook stand on e1 and h1.
    uint64_t perft1;  // of the position reached
  } cases[] = {
      {"4k3/8/8/8/8/8/3K4/7R w K - 0 1", "d2e1 e8d8", 0, 14},
      {"r3k2r/8/8/8/8/8/3K4/R6R w KQkq - 0 1", "d2e1", CASTLE_BK | CASTLE_BQ, 26},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2 e8e7 e2e1", 0, 34},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", CASTLE_WK | CASTLE_BK | CASTLE_BQ, 26},
  };
  for (const auto& c : cases) {
    // The moves are passed as plain text through the position command, so their flags are not
    // supplied by the test.
    run(std::string("position fen ") + c.fen + " moves " + c.moves);
    EXPECT_EQ(CastleRights, c.rights) << c.fen << " moves " << c.moves;
    EXPECT_EQ(HashKey, compute_hash_key()) << c.fen << " moves " << c.moves;
    EXPECT_EQ(perft(1), c.perft1) << c.fen << " moves " << c.moves;
  }
}

TEST_F(MakeUnmake, RestoredPiecesGoToTheFrontOfTheirLists) {
  set_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const Move ep = word("e5", "d6", MOVE_CAPTURE | MOVE_EN_PASSANT | MOVE_PAWN);
  make_move(ep);
  EXPECT_EQ(Board[square("d5")], EMPTY);
  EXPECT_EQ(list_first(BLACK_PAWN), LIST_END);
  // The captured piece is kept in the record of the position the move was made from, where unmake
  // finds it again after stepping back.
  EXPECT_EQ(PlyRecords[0].captured, BLACK_PAWN);
  unmake_move(ep);
  EXPECT_EQ(list_text(BLACK_PAWN), "d5");

  set_position("3rk2r/4P3/8/8/8/8/P7/4K3 w - - 0 1");
  const Move promo = word("e7", "d8", MOVE_CAPTURE | MOVE_PAWN | PROMOTE_QUEEN);
  EXPECT_EQ(list_text(WHITE_PAWN), "a2 e7");
  EXPECT_EQ(list_text(BLACK_ROOK), "h8 d8");
  make_move(promo);
  EXPECT_EQ(list_text(WHITE_QUEEN), "d8");
  unmake_move(promo);
  // Unmake restores which squares a list holds, not their order: "a2 e7" comes back as "e7 a2".
  // Code that walks a list while making and unmaking moves must not count on a fixed order.
  EXPECT_EQ(list_text(WHITE_PAWN), "e7 a2");
  EXPECT_EQ(list_text(BLACK_ROOK), "d8 h8");
}

TEST_F(Repetition, FoundSinceTheLastIrreversibleMove) {
  set_position(START_FEN);
  const Move out = word("g1", "f3"), back = word("f3", "g1");
  const Move out_b = word("g8", "f6"), back_b = word("f6", "g8");
  make_move(out);
  EXPECT_FALSE(is_repetition());
  make_move(out_b);
  make_move(back);
  EXPECT_FALSE(is_repetition());
  make_move(back_b);
  // The start position itself is recorded, so the first return counts.
  EXPECT_TRUE(is_repetition());
  // Moves are taken back last first, since each unmake expects the position its own move produced.
  for (int i = 0; i < 4; ++i) unmake_move(i == 0 ? back_b : i == 1 ? back : i == 2 ? out_b : out);
  EXPECT_EQ(GamePly, 0);
  EXPECT_FALSE(is_repetition());
}

TEST_F(Repetition, PawnMoveCutsTheHistory) {
  set_position(START_FEN);
  const Move moves[] = {word("g1", "f3"), word("g8", "f6"), word("e2", "e3", MOVE_PAWN),
                        word("f6", "g8"), word("f3", "g1"), word("g8", "f6")};
  for (Move m : moves) make_move(m);
  EXPECT_FALSE(is_repetition());  // same pieces as after move 2, but before e3
}

// The pass drops the en-passant right, as it would for any other move, and is stored in the
// history as move 0. Its unmake takes no argument and must restore the position from what was
// saved.
TEST_F(NullMove, PassesTheTurnAndRestores) {
  set_position("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
  const PositionCopy before = take_position();
  make_null_move();
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(EnPassant, NO_SQUARE);
  EXPECT_EQ(HashKey, compute_hash_key());
  EXPECT_EQ(GameHistory[GamePly].move, 0u);
  unmake_null_move();
  const PositionCopy after = take_position();
  EXPECT_TRUE(same_position(after, before));
}
