#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "movegen/perft.h"
#include "position/castling.h"
#include "test_support.h"

using Perft = EngineTest;

namespace {

// Deepest depth whose leaf count stays within this many paths; the
// sanitized build is many times slower.
#ifdef TARVEX_SANITIZED
constexpr uint64_t LEAF_BUDGET = 200000;
#else
constexpr uint64_t LEAF_BUDGET = 2000000;
#endif

struct PerftCase {
  std::string fen;
  std::vector<uint64_t> leaves;  // leaves[k - 1]: sequences of exactly k plies
  bool chess960 = false;
};

// Shown by GoogleTest for a failing case.
void PrintTo(const PerftCase& c, std::ostream* out) { *out << c.fen; }

// One line of "FEN ;D1 n ;D2 n ...".
PerftCase parse_case(const std::string& line) {
  const size_t cut = line.find(';');
  PerftCase c{line.substr(0, line.find_last_not_of(' ', cut - 1) + 1), {}};
  for (size_t at = line.find(";D", cut); at != std::string::npos; at = line.find(";D", at + 1)) {
    const size_t value = line.find(' ', at);
    c.leaves.push_back(std::strtoull(line.c_str() + value + 1, nullptr, 10));
  }
  return c;
}

std::vector<PerftCase> parse_cases(std::initializer_list<const char*> lines) {
  std::vector<PerftCase> cases;
  for (const char* line : lines) cases.push_back(parse_case(line));
  return cases;
}

// The cases of one file of tests/data, standard chess or Chess960.
std::vector<PerftCase> load_cases(const std::string& file, bool chess960 = false) {
  std::vector<PerftCase> cases;
  std::ifstream in(TARVEX_DATA_DIR "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(';') == std::string::npos) continue;
    cases.push_back(parse_case(line));
    cases.back().chess960 = chess960;
  }
  return cases;
}

// Roots in check, for the evasion generator at the first level: double
// check with the king's retreat along the checking line, blocks by pushes and
// double pushes, an en-passant capture of the checker, a pinned piece that
// takes the checker, and promotions that take it. Counts from Stockfish.
std::vector<PerftCase> evasion_cases() {
  return parse_cases({
      "4k3/8/8/8/8/R4n2/8/4K2r w - - 0 1 ;D1 2 ;D2 54 ;D3 848 ;D4 18044",
      "4k3/7Q/8/8/K6r/3P4/2P2N2/4B3 w - - 0 1 ;D1 11 ;D2 126 ;D3 3676 ;D4 39529",
      "8/8/8/4k3/3Pp3/8/8/4K3 b - d3 0 1 ;D1 8 ;D2 44 ;D3 316 ;D4 1951",
      "4r1k1/8/8/8/8/3n4/4B3/4K3 w - - 0 1 ;D1 3 ;D2 72 ;D3 645 ;D4 14294",
      "2r1k3/1P6/8/8/8/8/8/2K5 w - - 0 1 ;D1 8 ;D2 73 ;D3 740 ;D4 8125",
  });
}

// En-passant fields: a capture that blocks a check along the rank (white
// and black), and fields whose pawn cannot have come from its start square
// (that square is occupied), which give no capture. Counts from Stockfish.
std::vector<PerftCase> en_passant_cases() {
  return parse_cases({
      "8/8/r6K/3Pp3/8/8/8/k7 w - e6 0 1 ;D1 6 ;D2 94 ;D3 499 ;D4 7931",
      "4k3/8/K6r/3pP3/8/8/8/8 w - d6 0 1 ;D1 6 ;D2 109 ;D3 584 ;D4 9981",
      "8/4p3/8/3Pp3/8/8/8/k6K w - e6 0 1 ;D1 4 ;D2 21 ;D3 134 ;D4 938",
      "k7/8/8/8/3pP3/8/4P3/7K b - e3 0 1 ;D1 4 ;D2 21 ;D3 135 ;D4 942",
  });
}

// Sum of the counts of every depth from 1 to `depth`, as "perft" reports it.
uint64_t perft_count(const std::string& fen, int depth) {
  set_position(fen.c_str());
  return perft(depth);
}

class PerftCounts : public EngineTest, public testing::WithParamInterface<PerftCase> {};

}  // namespace

TEST_F(Perft, FileHasAllPositions) { EXPECT_EQ(load_cases("perft.epd").size(), 252u); }

// Every depth up to the budget, so a wrong count points at its depth.
TEST_P(PerftCounts, CountsEveryDepth) {
  const PerftCase& c = GetParam();
  Chess960 = c.chess960;
  uint64_t sum = 0;
  for (size_t depth = 1; depth <= c.leaves.size() && c.leaves[depth - 1] <= LEAF_BUDGET;
       ++depth) {
    sum += c.leaves[depth - 1];
    ASSERT_EQ(perft_count(c.fen, int(depth)), sum) << c.fen << " depth " << depth;
  }
}

// Named by their place in their list: position_1 is the first case.
std::string case_name(const testing::TestParamInfo<PerftCase>& info) {
  return "position_" + std::to_string(info.index + 1);
}

INSTANTIATE_TEST_SUITE_P(Epd, PerftCounts, testing::ValuesIn(load_cases("perft.epd")), case_name);
// Every position on which tools/reference/diff_movegen.py ever saw a disagreement with
// Stockfish, with Stockfish's counts.
INSTANTIATE_TEST_SUITE_P(Differential, PerftCounts,
                         testing::ValuesIn(load_cases("differential.epd")), case_name);
// The published Chess960 perft list, and the Chess960 positions of the
// differential runs.
INSTANTIATE_TEST_SUITE_P(Chess960Epd, PerftCounts,
                         testing::ValuesIn(load_cases("perft960.epd", true)), case_name);
INSTANTIATE_TEST_SUITE_P(Chess960Differential, PerftCounts,
                         testing::ValuesIn(load_cases("differential960.epd", true)), case_name);
INSTANTIATE_TEST_SUITE_P(InCheck, PerftCounts, testing::ValuesIn(evasion_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(EnPassant, PerftCounts, testing::ValuesIn(en_passant_cases()), case_name);

TEST_F(Perft, LeavesThePositionAsItWas) {
  set_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const PositionCopy before = take_position();
  EXPECT_EQ(perft(3), 48u + 2039u + 97862u);
  const PositionCopy after = take_position();
  EXPECT_TRUE(same_position(after, before));
  EXPECT_EQ(after.search_ply, 0);
}

TEST_F(Perft, MateAndStalemateCountNothing) {
  for (const char* fen : {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
                          "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}) {
    EXPECT_EQ(perft_count(fen, 4), 0u) << fen;
  }
}

TEST_F(Perft, CommandRefusesDepthsThatDoNotFit) {
  set_position("8/8/8/3k4/8/3K4/8/8 w - - 0 1");
  for (const char* args : {"perft", "-1", "60", "x", "99999999999"}) {
    testing::internal::CaptureStdout();
    perft_command(args);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "perft needs a depth from 0 to 59\n")
        << args;
  }
  // Each ply of depth takes a game-history entry above the current one.
  GamePly = GAME_HISTORY_SIZE - 6;
  testing::internal::CaptureStdout();
  perft_command("6");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "perft needs a depth from 0 to 5\n");
  testing::internal::CaptureStdout();
  perft_command("5");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.substr(0, 25), "perft for depth 5\nNodes: ") << out;
  EXPECT_EQ(GamePly, GAME_HISTORY_SIZE - 6);
  EXPECT_EQ(SearchPly, 0);
}
