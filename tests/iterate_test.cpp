// The root search and the iterations: the root line, the ply-1 extension,
// determinism.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/control.h"
#include "movegen/perft.h"
#include "search/search.h"
#include "test_support.h"

namespace {

using RootSearch = EngineTest;

std::vector<Move> root_line() {
  return {Worker.root_line, Worker.root_line + Worker.root_line_length};
}

// A console search to `depth` iterations; its output.
std::string search_position(const char* fen, int depth, uint64_t node_limit = 0) {
  set_position(fen);
  SearchLimits request;
  request.depth = depth;
  request.nodes = node_limit;
  testing::internal::CaptureStdout();
  iterate(request);
  return testing::internal::GetCapturedStdout();
}

std::string search_start_position(int depth, uint64_t node_limit = 0) {
  return search_position(START_FEN, depth, node_limit);
}

// Stopped during the first root move of iteration 8, the search answers
// with the line and score of iteration 7, never with a partial line.
TEST_F(RootSearch, StoppedInFirstRootMoveKeepsThePreviousLine) {
  search_start_position(7);
  const std::vector<Move> line7 = root_line();
  const uint64_t nodes7 = Worker.nodes;
  ASSERT_EQ(line7.size(), 7u);

  reset_engine_state();
  // The first poll after 15000 nodes comes at 16384, inside the first root
  // move of iteration 8 (iteration 7 ends at nodes7).
  const std::string out = search_start_position(50, 15000);
  EXPECT_LT(nodes7, 15000u);
  EXPECT_TRUE(StopFlag);
  EXPECT_EQ(Worker.iteration_depth, 8);
  EXPECT_EQ(Worker.root_legal_count, 1);
  EXPECT_EQ(root_line(), line7);
  // The last line is iteration 8's report of iteration 7's score and line.
  const std::string last = out.substr(out.rfind("\n  8  ") + 1);
  EXPECT_NE(last.find("g1f3 g8f6 b1c3 b8c6 d2d4 d7d5 c1f4 \n"), std::string::npos) << out;
  EXPECT_EQ(last.substr(0, 13), "  8      46  ") << out;
}

// A node at ply 1 reads the extension of its own root move, not what the
// last ply-1 node left in the field: here a ply-1 node of iteration 2 would
// otherwise skip its depth-one cut-off, and the search would take 1532 nodes.
TEST_F(RootSearch, RootWritesThePlyOneExtension) {
  search_position("r1b1kb1r/1pqppppp/p4n2/1Bp5/3nP3/2N2N2/PPPP1PPP/R1BQR1K1 w kq - 0 7", 3);
  EXPECT_EQ(Worker.nodes, 1530u);
}

TEST_F(RootSearch, SameCommandsSameNodes) {
  const std::string first = search_start_position(6);
  const uint64_t nodes = Worker.nodes;
  reset_engine_state();
  search_start_position(6);
  EXPECT_EQ(Worker.nodes, nodes);
}

}  // namespace
