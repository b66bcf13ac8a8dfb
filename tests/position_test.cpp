#include <gtest/gtest.h>

#include "test_support.h"

TEST(Position, StartPositionLists) {
  set_position(START_FEN);
  EXPECT_EQ(list_text(WHITE_PAWN), "h2 g2 f2 e2 d2 c2 b2 a2");
  EXPECT_EQ(list_text(WHITE_ROOK), "h1 a1");
}
