// The root search and the iterations: the root line, the ply-1 extension,
// determinism.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/control.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "position/makemove.h"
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

// A UCI-mode search of the position; its output.
std::string uci_search(const char* fen, const SearchLimits& request) {
  set_position(fen);
  UciMode = 1;
  testing::internal::CaptureStdout();
  iterate(request);
  UciMode = 0;
  return testing::internal::GetCapturedStdout();
}

// The N of the last line's "score mate N", 0 when that line has none.
int last_mate(const std::string& out) {
  const size_t line = out.rfind("info depth");
  if (line == std::string::npos) return 0;
  const size_t at = out.find(" score mate ", line);
  return at == std::string::npos ? 0 : std::stoi(out.substr(at + 12));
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

// A search to depth N in a lopsided position ends after work in proportion
// to N: extensions stop growing a line at twice the iteration's depth, and a
// mate found bounds the window. Each of these took millions of nodes (most
// of them minutes) with the mate long found; each now completes its depth
// far below the node limit, which would stop one that grows again.
TEST_F(RootSearch, LopsidedDepthSearchesEnd) {
  struct Case {
    const char* fen;
    int depth;
    bool small_table;  // "Hash" 1
  } cases[] = {
      {"4k3/8/8/8/8/8/PPP5/RNBQKBNR w KQ - 0 1", 8, false},
      {"4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1", 10, false},
      {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 6, false},
      {"7Q/Q5K1/8/2k5/8/8/8/8 b - - 0 1", 8, true},
      {"6k1/5ppp/8/8/8/8/8/R3K2R w KQ - 0 1", 10, false},  // a mate in one
  };
  constexpr uint64_t NODE_LIMIT = 2000000;
  for (const Case& c : cases) {
    reset_engine_state();
    if (c.small_table) run("setoption name Hash value 1");
    const std::string out = search_position(c.fen, c.depth, NODE_LIMIT);
    EXPECT_FALSE(StopFlag) << c.fen << "\n" << out;
    EXPECT_EQ(Worker.iteration_depth, c.depth) << c.fen;
    EXPECT_LT(Worker.nodes, NODE_LIMIT) << c.fen;
  }
}

// A mate that a null window proved stays proven in the re-search, which
// looks only for a shorter one: re-searched with the whole window below it,
// each such node fell back to a score without the mate, and the search to
// depth 12 took 81.7 million nodes. The mate it reports is never shorter
// than the true one (black is mated in six).
TEST_F(RootSearch, ProvenMatesKeepTheReSearchesSmall) {
  SearchLimits request;
  request.depth = 12;
  request.nodes = 20000000;
  const std::string out = uci_search("8/8/3Q2k1/8/8/8/2K5/8 b - - 0 1", request);
  EXPECT_FALSE(StopFlag) << out;
  EXPECT_EQ(Worker.iteration_depth, 12);
  EXPECT_LE(last_mate(out), -6) << out;
}

// "go mate 4" answers with a mate in at most four moves when there is one:
// its line, played out, mates. It answered with a mate in six.
TEST_F(RootSearch, GoMateAnswersAMateWithinItsMoves) {
  SearchLimits request;
  request.mate = 4;
  const std::string out = uci_search("3k4/7K/8/8/8/1q6/8/8 b - - 0 5", request);
  const int moves = last_mate(out);
  EXPECT_GE(moves, 1) << out;
  EXPECT_LE(moves, 4) << out;
  const std::vector<Move> line = root_line();
  ASSERT_EQ(int(line.size()), 2 * moves - 1) << out;
  for (const Move m : line) {
    ASSERT_TRUE(is_legal_here(m)) << out;
    make_move(m);
  }
  EXPECT_TRUE(side_to_move_mated()) << out;
  for (auto m = line.rbegin(); m != line.rend(); ++m) unmake_move(*m);
}

}  // namespace
