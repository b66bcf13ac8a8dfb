// Chess960: the castling field's forms, castling where king and rook start
// on or end on each other's squares, its text, and the keys of the rights.
#include <gtest/gtest.h>

#include <string>

#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "position/castling.h"
#include "position/moveinput.h"
#include "test_support.h"

uint64_t compute_hash_key();

namespace {

class Chess960Test : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Chess960 = true;
  }
};

struct FieldCase {
  const char* fen;
  bool chess960;
  int rights;
  const char* rooks;  // the rights as Shredder letters
};

TEST_F(Chess960Test, CastlingFieldForms) {
  const FieldCase cases[] = {
      // KQkq: the outermost rook of each wing.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true, 15, "HAha"},
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1", true, 15, "HAha"},
      // Shredder-FEN: the rooks' files; the king's file tells the wing.
      {"1r4kr/8/8/8/8/8/8/1R4KR w BHbh - 0 1", true, 15, "HBhb"},
      {"rkr5/8/8/8/8/8/8/RKR5 w CAc - 0 1", true, 7, "CAc"},
      // X-FEN: a letter for an inner rook, KQkq for the outermost.
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBkq - 0 1", true, 15, "GBha"},
      // A right without its rook keeps the corner's file.
      {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", true, 15, "HAha"},
      // "-" clears what came before; at most four characters are read.
      {"1r4kr/8/8/8/8/8/8/1R4KR w B-h - 0 1", true, 4, "h"},
      {"1r4kr/8/8/8/8/8/8/1R4KR w hbHB - 0 1", true, 15, "HBhb"},
      // Standard chess passes file letters over, as ever.
      {"1r4kr/8/8/8/8/8/8/1R4KR w BHbh - 0 1", false, 0, "-"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, 15, "HAha"},
  };
  for (const FieldCase& c : cases) {
    Chess960 = c.chess960;
    set_position(c.fen);
    EXPECT_EQ(CastleRights, c.rights) << c.fen;
    EXPECT_STREQ(castling_text().text, c.rooks) << c.fen;
  }
}

// The legal moves of the king of the side to move, castling included, as
// text in generation order.
std::string legal_king_moves() {
  std::string out;
  const int king = king_square(SideToMove);
  restart_move_list();
  generate_moves();
  for (int i = ply_list_start(0); i < ply_list_end(0); ++i) {
    const Move m = MoveStack[i].move;
    if (move_from(m) == king && is_legal_move(m))
      out += std::string(out.empty() ? "" : " ") + move_to_text(m).text;
  }
  return out;
}

struct CastlingCase {
  const char* fen;
  const char* move;              // the king taking its rook
  const char* king, * rook;      // where they land
  int rights_after;
};

// Make lifts both pieces before placing them; unmake gives back the board,
// the lists, the rights and the key exactly.
TEST_F(Chess960Test, CastlingMovesBothPiecesAndBack) {
  const CastlingCase cases[] = {
      {"5kr1/8/8/8/8/8/8/5KR1 w Gg - 0 1", "f1g1", "g1", "f1", 4},   // they swap
      {"1r4kr/8/8/8/8/8/8/1R4KR w BHbh - 0 1", "g1h1", "g1", "f1", 12},  // the king stays
      {"1r4kr/8/8/8/8/8/8/1R4KR b BHbh - 0 1", "g8b8", "c8", "d8", 3},   // long, from g8
      {"k7/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", "g1", "f1", 0},      // the rook stays
      {"k7/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1", "c1", "d1", 0},       // the king steps one
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RN2K2R w KQkq - 0 1", "e1h1", "g1", "f1", 12},
  };
  for (const CastlingCase& c : cases) {
    set_position(c.fen);
    const PositionCopy before = take_position();
    const Move m = text_to_move(c.move);
    ASSERT_TRUE(m & MOVE_CASTLE) << c.fen;
    EXPECT_STREQ(move_to_text(m).text, c.move) << c.fen;
    make_move(m);
    const int side = before.side;
    EXPECT_EQ(Board[square(c.king)], side * 8 + KING) << c.fen;
    EXPECT_EQ(Board[square(c.rook)], side * 8 + ROOK) << c.fen;
    EXPECT_EQ(CastleRights, c.rights_after) << c.fen;
    EXPECT_EQ(HashKey, compute_hash_key()) << c.fen;
    EXPECT_TRUE(lists_agree_with_board()) << c.fen;
    unmake_move(m);
    expect_same_position(take_position(), before, c.fen);
  }
}

struct LegalCase {
  const char* fen;
  const char* moves;  // the legal king and castling moves, in order
  const char* why;
};

// The king's moves, castling among them, where the path is blocked,
// attacked or shielded by the castling rook.
TEST_F(Chess960Test, CastlingConditions) {
  const LegalCase cases[] = {
      {"k7/8/8/8/8/8/8/qR1K4 w B - 0 1", "d1c1 d1e1 d1d2 d1c2 d1e2",
       "the b1 rook shields c1 from a1: castling would leave the king in check"},
      {"k7/8/8/8/8/8/8/4K1Rr w G - 0 1", "e1d1 e1f1 e1e2 e1d2 e1f2",
       "castling would leave g1 to the h1 rook"},
      {"k7/8/8/8/8/8/8/1R1K3q w B - 0 1", "d1d2 d1c2 d1e2", "the king stands in check"},
      {"k3r3/8/8/8/8/8/8/R4K2 w A - 0 1", "f1g1 f1f2 f1g2", "the king would cross e1"},
      {"k2r4/8/8/8/8/8/8/1RK5 w B - 0 1", "c1c2 c1b2 c1b1",
       "the king stays on c1; the rook may land on the attacked d1"},
      {"k7/8/8/8/8/8/8/RKN5 w A - 0 1", "b1b2 b1a2 b1c2", "c1 is taken"},
      {"k7/8/8/8/8/8/8/RK6 w A - 0 1", "b1c1 b1b2 b1a2 b1c2 b1a1", "a step and castling share c1"},
      {"k7/8/8/8/8/8/8/5KR1 w G - 0 1", "f1e1 f1f2 f1e2 f1g2 f1g1", "they swap"},
      {"k7/8/8/8/8/8/5r2/5KR1 w G - 0 1", "f1e1 f1f2", "in check: no castling"},
      {"k7/8/8/8/8/8/8/4K3 w KQ - 0 1", "e1d1 e1f1 e1e2 e1d2 e1f2", "rights without rooks"},
  };
  for (const LegalCase& c : cases) {
    set_position(c.fen);
    const std::string kings = legal_king_moves();
    EXPECT_EQ(kings, c.moves) << c.fen << ": " << c.why;
  }
}

// A right goes with its own rook: when it moves or is taken, or when the
// king moves.
TEST_F(Chess960Test, RightsFollowTheirRooks) {
  const struct {
    const char* move;
    int rights;
  } cases[] = {
      {"b1a1", CASTLE_WK | CASTLE_BK | CASTLE_BQ},  // the queen-side rook leaves
      {"b1b8", CASTLE_WK | CASTLE_BK},              // and takes black's
      {"h1h8", CASTLE_WQ | CASTLE_BQ},
      {"g1f1", CASTLE_BK | CASTLE_BQ},              // the king steps
      {"h1h2", CASTLE_WQ | CASTLE_BK | CASTLE_BQ},
  };
  for (const auto& c : cases) {
    set_position("1r4kr/8/8/8/8/8/8/1R4KR w BHbh - 0 1");
    const Move m = text_to_move(c.move);
    ASSERT_NE(m, 0u) << c.move;
    make_move(m);
    EXPECT_EQ(CastleRights, c.rights) << c.move;
    EXPECT_EQ(HashKey, compute_hash_key()) << c.move;
  }
}

// Perft, which tests legality through the attack maps, against another
// engine's counts (the sums of depths 1 to 4).
TEST_F(Chess960Test, PerftOfCastlingCorners) {
  const struct {
    const char* fen;
    uint64_t nodes;
  } cases[] = {
      {"r3k3/8/8/8/8/8/8/qR1K3R w BH - 0 1", 18 + 438 + 8779 + 242699},   // the b1 rook shields
      {"k7/8/8/8/8/8/8/4K1Rr w G - 0 1", 7 + 70 + 994 + 14431},           // and the g1 rook
      {"5kr1/8/8/8/8/8/8/5KR1 w Gg - 0 1", 11 + 93 + 1334 + 19312},       // they swap
      {"1r4kr/8/8/8/8/8/8/1R4KR b BHbh - 0 1", 24 + 479 + 10954 + 237166},  // the king stays
  };
  for (const auto& c : cases) {
    set_position(c.fen);
    EXPECT_EQ(perft(4), c.nodes) << c.fen;
  }
}

// Text: the king takes its own rook with the option on, the king's two-square
// step without it.
TEST_F(Chess960Test, CastlingText) {
  const char* const game = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  set_position(game);
  for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5"}) {
    const Move move = text_to_move(m);
    ASSERT_NE(move, 0u) << m;
    make_move(move);
    SearchPly = 0;
  }
  const Move castle = text_to_move("e1h1");
  ASSERT_TRUE(castle & MOVE_CASTLE);
  EXPECT_EQ(castle, 0x800406u);  // the same word as in standard chess
  EXPECT_EQ(text_to_move("e1g1"), 0u);
  Chess960 = false;
  EXPECT_STREQ(move_to_text(castle).text, "e1g1");
  EXPECT_EQ(text_to_move("e1g1"), castle);
  EXPECT_EQ(text_to_move("e1h1"), 0u);
}

// Castling set up in Chess960 and written once the option is off: the
// king's step where it is two squares, else the king taking its rook (a
// king that stays, or that steps to a neighbour, would name no move or a
// plain king move). Move input reads each text back.
TEST_F(Chess960Test, CastlingTextWithTheOptionOff) {
  const struct {
    const char* fen;
    const char* text;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1"},
      {"4k3/8/8/8/8/8/8/6KR w K - 0 1", "g1h1"},
      {"4k3/8/8/8/8/8/8/5K1R w K - 0 1", "f1h1"},
      {"4k3/8/8/8/8/8/8/RK6 w Q - 0 1", "b1a1"},
      {"rk6/8/8/8/8/8/8/4K3 b q - 0 1", "b8a8"},
  };
  for (const auto& c : cases) {
    Chess960 = true;
    set_position(c.fen);
    Chess960 = false;
    restart_move_list();
    generate_moves();
    Move castle = 0;
    for (int i = ply_list_start(0); i < ply_list_end(0); ++i)
      if (MoveStack[i].move & MOVE_CASTLE) castle = MoveStack[i].move;
    ASSERT_NE(castle, 0u) << c.fen;
    EXPECT_STREQ(move_to_text(castle).text, c.text) << c.fen;
    EXPECT_EQ(text_to_move(c.text), castle) << c.fen;
  }
  // The king's step beside a castling that shares its squares stays a step.
  Chess960 = true;
  set_position("4k3/8/8/8/8/8/8/RK6 w Q - 0 1");
  Chess960 = false;
  const Move step = text_to_move("b1c1");
  EXPECT_NE(step, 0u);
  EXPECT_FALSE(step & MOVE_CASTLE);
}

// Moves whose squares are a king's and a rook's start are castling only as
// long as that castling exists: without the right, or once the rook has gone,
// they are the plain moves they look like.
TEST_F(Chess960Test, TextOfPlainMovesOnCastlingSquares) {
  const struct {
    const char* fen;
    const char* moves;
    int plies;  // the moves played
  } cases[] = {
      {"4k3/8/8/8/8/8/8/6K1 w - - 0 1", "g1h1", 1},               // no rights at all
      {"6k1/8/8/8/8/6K1/8/4R3 w - - 0 1", "e1h1", 1},             // a rook on a king's start
      {"6q1/8/8/8/8/8/8/k4KR1 b G - 0 1", "g8g1 f1g1", 2},        // the rook was taken
      {"k7/8/8/8/8/8/8/5KR1 w G - 0 1", "g1g5 a8a7 f1g1", 3},     // the rook has left
      {"1k5r/8/8/8/8/8/8/R4K2 w GQk - 0 1", "f1g1", 1},           // a right without its rook
      {"k7/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", 1},               // castling itself
  };
  for (const auto& c : cases) {
    run(std::string("position fen ") + c.fen + " moves " + c.moves);
    EXPECT_EQ(GamePly, c.plies) << c.fen << " moves " << c.moves;
  }
}

// Every right has a key of its own: the same board with the right held by
// another rook, or by none, never shares a key; the standard keys stay.
TEST_F(Chess960Test, KeysTellTheRooksApart) {
  set_position("k7/8/8/8/8/8/8/4K1RR w G - 0 1");
  const uint64_t g = HashKey;
  set_position("k7/8/8/8/8/8/8/4K1RR w H - 0 1");
  const uint64_t h = HashKey;
  set_position("k7/8/8/8/8/8/8/4K1RR w - - 0 1");
  const uint64_t none = HashKey;
  EXPECT_NE(g, h);
  EXPECT_NE(g, none);
  EXPECT_NE(h, none);

  const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  set_position(start);
  const uint64_t chess960_key = HashKey;
  Chess960 = false;
  set_position(start);
  EXPECT_EQ(HashKey, chess960_key);
}

}  // namespace
