// Several root lines ("MultiPV"), the bounds of failed windows and the
// depth of the last line after a stop, as the search prints them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/control.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "platform/output.h"
#include "position/moveinput.h"
#include "search/search.h"
#include "test_support.h"

namespace {

using MultiPv = EngineTest;
using Bounds = EngineTest;
using StopReport = EngineTest;

struct Search {
  const char* fen;
  int depth;
  int lines = 1;
  bool uci = true;
  uint64_t node_limit = 0;
  std::vector<const char*> root_moves = {};  // "go searchmoves"
};

// The text after `key` with the digits (and points) that follow it turned
// into one '#'.
void mask_number_after(std::string& line, const std::string& key) {
  const size_t at = line.find(key);
  if (at == std::string::npos) return;
  const size_t from = at + key.size();
  size_t to = from;
  while (to < line.size() && (std::isdigit(static_cast<unsigned char>(line[to])) || line[to] == '.'))
    ++to;
  if (to > from) line.replace(from, to - from, "#");
}

// The output with its clock readings masked: the "time" and "nps" fields of
// info lines (and their "seldepth" and "hashfull", which other tests check),
// the summary's time and rate, and the console table's time column.
std::string without_times(const std::string& out) {
  std::istringstream lines(out);
  std::string masked, line;
  while (std::getline(lines, line)) {
    mask_number_after(line, " time ");
    mask_number_after(line, " nps ");
    mask_number_after(line, " seldepth ");
    mask_number_after(line, " hashfull ");
    if (line.rfind("Time: ", 0) == 0) {
      mask_number_after(line, "Time: ");
      mask_number_after(line, "Nps: ");
    } else if (line.size() >= 21 && line.compare(3, 2, "  ") == 0) {
      line.replace(15, 6, "#");
    }
    masked += line + "\n";
  }
  return masked;
}

// Runs the search; its output with every time field replaced by "#".
std::string run(const Search& s) {
  set_position(s.fen);
  SearchLimits request;
  request.depth = s.depth;
  request.nodes = s.node_limit;
  MultiPvCount = s.lines;
  UciMode = s.uci;
  PlyRecords[0].move_list_start = 0;
  for (const char* text : s.root_moves)
    request.root_moves[request.root_move_count++] = text_to_move(text);
  testing::internal::CaptureStdout();
  iterate(request);
  std::string out = testing::internal::GetCapturedStdout();
  UciMode = false;
  MultiPvCount = 1;
  return without_times(out);
}

// One "info depth" line taken apart.
struct Info {
  int depth = 0, multipv = 0, score = 0;
  std::string bound;  // "", "lowerbound" or "upperbound"
  std::string pv;     // its moves, each followed by a blank
  std::string first;
};

std::vector<Info> infos(const std::string& out) {
  std::vector<Info> found;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word != "info" || !(words >> word) || word != "depth") continue;
    Info info;
    words >> info.depth;
    while (words >> word) {
      if (word == "multipv") words >> info.multipv;
      if (word == "score") words >> word >> info.score;
      if (word == "lowerbound" || word == "upperbound") info.bound = word;
      if (word == "pv") break;
    }
    for (std::string move; words >> move;) info.pv += move + " ";
    info.first = info.pv.substr(0, info.pv.find(' '));
    found.push_back(info);
  }
  return found;
}

// The lines of one search, each block (one line per multipv) in order:
// numbered 1 to its size, distinct first moves, scores not increasing.
void expect_blocks(const std::vector<Info>& lines, int block_size, const std::string& out) {
  ASSERT_EQ(lines.size() % block_size, 0u) << out;
  for (size_t b = 0; b < lines.size(); b += block_size) {
    std::set<std::string> moves;
    for (int i = 0; i < block_size; ++i) {
      const Info& line = lines[b + i];
      EXPECT_EQ(line.multipv, i + 1) << out;
      EXPECT_EQ(line.depth, lines[b].depth) << out;
      EXPECT_EQ(line.bound, "") << out;
      EXPECT_TRUE(moves.insert(line.first).second) << "move twice in a block\n" << out;
      if (i > 0) {
        EXPECT_LE(line.score, lines[b + i - 1].score) << out;
      }
    }
  }
}

std::string first_root_move() { return move_to_text(Worker.root_line[0]).text; }

std::string root_line_text() {
  std::string text;
  for (int i = 0; i < Worker.root_line_length; ++i)
    text += std::string(move_to_text(Worker.root_line[i]).text) + " ";
  return text;
}

// Search A, another search with three lines, then A again: the one-line
// search gives the same output and nodes each time, in both modes (the
// nodes are those of the plain search's signature run).
TEST_F(MultiPv, OneLineIsThePlainSearch) {
  for (const bool uci : {false, true}) {
    const Search plain{START_FEN, 7, 1, uci};
    const std::string first = run(plain);
    const uint64_t nodes = Worker.nodes;
    EXPECT_EQ(nodes, 14097u);
    reset_engine_state();
    run({START_FEN, 5, 3, uci});
    reset_engine_state();
    EXPECT_EQ(run(plain), first);
    EXPECT_EQ(Worker.nodes, nodes);
    EXPECT_EQ(first.find("multipv"), std::string::npos) << first;
    reset_engine_state();
  }
}

// Three lines per iteration from depth 3 on, then the final block: numbered
// in order, distinct moves, best first; nothing else is printed, and line 1
// gives the best move.
TEST_F(MultiPv, ThreeLinesOfTheStartPosition) {
  const std::string out = run({START_FEN, 6, 3});
  const std::vector<Info> lines = infos(out);
  ASSERT_EQ(lines.size(), 3u * 5) << out;  // depths 3 to 6, then 6 again
  expect_blocks(lines, 3, out);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(lines[3 * b].depth, b < 4 ? 3 + b : 6) << out;
  EXPECT_EQ(root_line_text(), lines[12].pv) << out;
  EXPECT_EQ(Worker.nodes, 8954u) << "each line's own window and hash move";
}

// Each iteration's lines are printed best first, however their own windows
// and the table made them come out: here line 18 of iteration 6 scored
// above line 17.
TEST_F(MultiPv, LinesOfEachIterationBestFirst) {
  const std::string out = run({"r2kr3/8/8/8/8/8/8/R2KR3 b EAea - 0 1", 6, 255});
  const std::vector<Info> lines = infos(out);
  const auto block =
      std::count_if(lines.begin(), lines.end(), [](const Info& line) { return line.depth == 3; });
  ASSERT_GT(block, 1) << out;
  expect_blocks(lines, int(block), out);
}

// Every line of a search with several lines runs to its iteration's depth:
// where the search's own line ends early on an entry of the lines before it
// (line 2 here was "a2a3" alone), the table's hash moves complete it, each
// legal where it stands. Line 1 is still the root line played.
TEST_F(MultiPv, EveryLineRunsToItsDepth) {
  const std::string out = run({START_FEN, 6, 3, true, 0, {"a2a3", "h2h3"}});
  const std::vector<Info> lines = infos(out);
  ASSERT_EQ(lines.size(), 2u * 5) << out;  // depths 3 to 6, then 6 again
  expect_blocks(lines, 2, out);
  EXPECT_EQ(root_line_text(), lines[8].pv) << out;
  for (const Info& line : lines) {
    std::istringstream words(line.pv);
    std::vector<Move> made;
    for (std::string text; words >> text;) {
      const Move move = text_to_move(text.c_str());
      ASSERT_TRUE(is_legal_here(move)) << text << " in " << line.pv << "\n" << out;
      make_move(move);
      made.push_back(move);
    }
    EXPECT_EQ(int(made.size()), line.depth) << line.pv << "\n" << out;
    for (auto it = made.rbegin(); it != made.rend(); ++it) unmake_move(*it);
  }
}

// A search never prints more lines than it may play moves: the legal ones,
// within "go searchmoves".
TEST_F(MultiPv, NoMoreLinesThanRootMoves) {
  struct Case {
    Search search;
    int lines;  // per block
  };
  const Case cases[] = {
      {{"7k/8/8/8/8/8/8/K6r w - - 0 1", 5, 5}, 2},  // Ka2 and Kb2 only
      {{START_FEN, 4, 5, true, 0, {"e2e4", "d2d4", "g1f3"}}, 3},
      {{START_FEN, 4, 2, true, 0, {"a2a3"}}, 1},
  };
  for (const Case& c : cases) {
    reset_engine_state();
    const std::string out = run(c.search);
    const std::vector<Info> lines = infos(out);
    ASSERT_EQ(lines.size(), size_t(c.lines) * (c.search.depth - 1)) << out;
    expect_blocks(lines, c.lines, out);
    for (const Info& line : lines) {
      bool listed = c.search.root_moves.empty();
      for (const char* move : c.search.root_moves) listed |= line.first == move;
      EXPECT_TRUE(listed) << line.first << "\n" << out;
    }
  }
}

// Stopped anywhere in an iteration, the last block holds the lines that
// iteration completed (as a search to its depth reports them), then the
// previous iteration's not among them: no move twice, newer lines first,
// older ones as their iteration printed them, and line 1 gives the best
// move. A node limit acts once iteration 1 is complete: a limit of 1 stops
// the search right after it.
TEST_F(MultiPv, StoppedSearchReportsDistinctLines) {
  struct Case {
    const char* fen;
    std::vector<uint64_t> node_limits;
  };
  const std::vector<uint64_t> spread = {1, 5000, 9000, 15000, 20000, 30000, 45000};
  const Case cases[] = {
      {START_FEN, spread},
      {"r1b1kb1r/1pqppppp/p4n2/1Bp5/3nP3/2N2N2/PPPP1PPP/R1BQR1K1 w kq - 0 7", spread},
      // The poll right after a line's window failed: iteration 3's line 3,
      // iteration 2's line 2.
      {"r3k2r/2q1bppp/p1b1pn2/1p2P3/8/P1N2B2/1PP3PP/R1BQ1R1K b kq - 0 14", {6879}},
      {"rnbqk1nr/pp4b1/2p1p1B1/3pP2p/3P4/8/PPP2PPP/RNBQK2R b KQkq - 0 8", {141}},
  };
  for (const Case& c : cases) {
    for (const uint64_t limit : c.node_limits) {
      reset_engine_state();
      const std::string out = run({c.fen, 50, 3, true, limit});
      ASSERT_TRUE(StopFlag) << limit;
      const std::vector<Info> lines = infos(out);
      size_t start = lines.size();
      while (start > 0 && lines[start - 1].multipv != 1) --start;
      ASSERT_GT(start, 0u) << out;
      --start;
      std::set<std::string> moves;
      for (size_t i = start; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].multipv, int(i - start) + 1) << limit << "\n" << out;
        EXPECT_TRUE(moves.insert(lines[i].first).second) << limit << "\n" << out;
        EXPECT_GE(lines[i].depth, Worker.iteration_depth - 1) << limit << "\n" << out;
        if (i > start) {
          EXPECT_LE(lines[i].depth, lines[i - 1].depth) << limit << "\n" << out;
        }
        // A line of the previous iteration is one that iteration printed.
        if (lines[i].depth < Worker.iteration_depth && lines[i].depth > 2) {
          bool printed = false;
          for (size_t j = 0; j < start; ++j)
            printed |= lines[j].depth == lines[i].depth && lines[j].pv == lines[i].pv &&
                       lines[j].score == lines[i].score;
          EXPECT_TRUE(printed) << limit << " line " << lines[i].multipv << "\n" << out;
        }
      }
      EXPECT_EQ(lines.size() - start, 3u) << limit << "\n" << out;
      EXPECT_EQ(first_root_move(), lines[start].first) << limit << "\n" << out;

      // The lines of the stopped iteration are those a search to that depth
      // reports first: whole lines, in their order.
      const int stopped = Worker.iteration_depth;
      reset_engine_state();
      const std::vector<Info> whole = infos(run({c.fen, stopped, 3}));
      ASSERT_GE(whole.size(), 3u);
      for (size_t i = start; i < lines.size() && lines[i].depth == stopped; ++i) {
        const Info& expected = whole[whole.size() - 3 + (i - start)];
        EXPECT_EQ(lines[i].pv, expected.pv) << limit << "\n" << out;
        EXPECT_EQ(lines[i].score, expected.score) << limit << "\n" << out;
      }
    }
  }
}

// A window that fails prints its result with the bound in UCI mode, on the
// new best move's line (when it fails high) and on the failure line; the
// console prints the same lines without bounds.
TEST_F(Bounds, FailedWindowsInUciMode) {
  struct Case {
    Search search;
    std::vector<const char*> bounded;  // the UCI lines with a bound, in order
  };
  const Case cases[] = {
      // Iteration 3 finds the mate in two: Rb1 first fails high, then the
      // window does.
      {{"2k5/8/3K4/8/8/8/8/7R w - - 0 1", 4},
       {"info depth 3 seldepth # score mate 2 lowerbound nodes 402 nps # hashfull # time # pv h1b1 \n",
        "info depth 3 seldepth # score mate 2 lowerbound nodes 402 nps # hashfull # time # pv h1b1 \n"}},
      // Iteration 2 sees the mate against it.
      {{"2k5/8/3K4/8/8/8/8/1R6 b - - 0 1", 4},
       {"info depth 2 seldepth # score mate -1 upperbound nodes 6 nps # hashfull # time # pv c8d8 \n"}},
      {{"8/8/8/3K1P2/2p4p/k2p3P/3Br3/1R6 w - - 0 67", 6},
       {"info depth 5 seldepth # score cp 321 lowerbound nodes 4359 nps # hashfull # time # pv d2c3 \n"}},
  };
  for (const Case& c : cases) {
    reset_engine_state();
    const std::string uci = run(c.search);
    const uint64_t nodes = Worker.nodes;
    std::vector<std::string> bounded;
    std::istringstream lines(uci);
    for (std::string line; std::getline(lines, line);)
      if (line.find("bound") != std::string::npos) bounded.push_back(line + "\n");
    EXPECT_EQ(bounded, std::vector<std::string>(c.bounded.begin(), c.bounded.end())) << uci;

    reset_engine_state();
    Search console = c.search;
    console.uci = false;
    const std::string table = run(console);
    EXPECT_EQ(Worker.nodes, nodes);
    EXPECT_EQ(table.find("bound"), std::string::npos) << table;
    EXPECT_EQ(infos(uci).size() + 3, size_t(std::count(table.begin(), table.end(), '\n')))
        << "one table line per info line, and the summary\n" << table;
  }
}

// Stopped during the first root move of iteration 8, the UCI search names
// the depth its last line comes from, 7; the console table shows the
// iteration it was in (see RootSearch.StoppedInFirstRootMoveKeepsThePreviousLine).
// A stop after two root moves reports the stopped iteration's own result.
TEST_F(StopReport, LastLineNamesTheDepthOfItsResult) {
  struct Case {
    uint64_t node_limit;
    int iteration;
    const char* last;
  };
  const Case cases[] = {
      {15000, 8,
       "info depth 7 seldepth # score cp 46 nodes 16384 nps # hashfull # time # pv g1f3 g8f6 b1c3 b8c6 d2d4 d7d5 c1f4 \n"},
      {20000, 8,
       "info depth 8 seldepth # score cp 0 nodes 24576 nps # hashfull # time # pv g1f3 g8f6 b1c3 b8c6 d2d4 d7d5 c1f4 c8f5 \n"},
  };
  for (const Case& c : cases) {
    reset_engine_state();
    const std::string out = run({START_FEN, 50, 1, true, c.node_limit});
    EXPECT_EQ(Worker.iteration_depth, c.iteration);
    EXPECT_EQ(out.substr(out.rfind("info depth")), c.last) << out;
  }
}

// Stopped in its first iteration, a search with several lines numbers the
// one line it reports, as it numbers every other.
TEST_F(StopReport, StoppedFirstIterationNumbersItsLine) {
  feed_input("stop\n");
  set_position("rn4nr/4k2p/p1b1p1p1/1p1pbPNP/2P1PP1R/P1q2K2/3p4/R1BB1Q2 w - - 0 30");
  SearchLimits request;
  request.mode = SEARCH_INFINITE;
  MultiPvCount = 4;
  UciMode = 1;
  testing::internal::CaptureStdout();
  iterate(request);
  const std::string out = testing::internal::GetCapturedStdout();
  UciMode = 0;
  MultiPvCount = 1;
  const std::vector<Info> lines = infos(out);
  ASSERT_EQ(lines.size(), 1u) << out;
  EXPECT_EQ(lines[0].depth, 1) << out;
  EXPECT_EQ(lines[0].multipv, 1) << out;
}

}  // namespace
