// Time allocation, "go" parameters and the search's printed reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "driver/commands.h"
#include "driver/control.h"
#include "driver/text.h"
#include "movegen/perft.h"
#include "platform/clock.h"
#include "search/search.h"
#include "test_support.h"

namespace {

// Whether text matches pattern, where '#' stands for blanks and digits
// (a number printed in a field of any width).
bool like(const char* text, const char* pattern) {
  if (*pattern == 0) return *text == 0;
  if (*pattern != '#') return *text == *pattern && like(text + 1, pattern + 1);
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') ++p;
  for (; p > text && p[-1] >= '0' && p[-1] <= '9'; --p)
    if (like(p, pattern + 1)) return true;
  return false;
}
bool like(const std::string& text, const std::string& pattern) {
  return like(text.c_str(), pattern.c_str());
}

using GoParameters = EngineTest;
using Report = EngineTest;

struct AllocationCase {
  const char* name;
  const char* fen;
  int game_ply;
  int64_t time_left;
  int moves_to_go;
  int32_t mode;
  int64_t share, left_after;
  const char* line;  // the console line of the allocation
  int64_t increment = 0, overhead = 0;
};

const AllocationCase AllocationCases[] = {
    {"BlackFortiethAtPly10", "4k3/8/8/8/8/8/8/4K3 b - - 0 1", 10, 50000, 0, 0, 1250, 48750,
     "Using 1.250  secs out of 48.750 time left\n"},
    {"MovesToGo20", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 60000, 20, 0, 2400, 57600,
     "Using 2.400  secs out of 57.600 time left\n"},
    {"PonderAddsOnePercent", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 100000, 0, SEARCH_PONDER, 3475,
     96525, "Using 3.475  secs out of 96.525 time left\n"},
    {"Ply60Divides23", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 60, 23000, 0, 0, 1000, 22000,
     "Using 1.000  secs out of 22.000 time left\n"},
    {"Ply80Divides18", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 80, 1800, 0, 0, 100, 1700,
     "Using 0.100  secs out of 1.700 time left\n"},
    // Three quarters of the increment are added, as far as half the clock.
    {"IncrementAddsThreeQuarters", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 60000, 0, 0, 2250, 57750,
     "Using 2.250  secs out of 57.750 time left\n", 1000},
    {"IncrementStopsAtHalfTheClock", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 1000, 0, 0, 500, 500,
     "Using 0.500  secs out of 0.500 time left\n", 2000},
    {"IncrementNeverLowersTheShare", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 10000, 1, 0, 8000, 2000,
     "Using 8.000  secs out of 2.000 time left\n", 1000},
    // The overhead comes off the share, which never goes below nothing.
    {"OverheadTakenOff", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 60000, 0, 0, 1000, 59000,
     "Using 1.000  secs out of 59.000 time left\n", 0, 500},
    {"OverheadBeyondTheShare", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 1000, 0, 0, 0, 1000,
     "Using 0.000  secs out of 1.000 time left\n", 0, 100},
};

class Allocation : public EngineTest, public testing::WithParamInterface<AllocationCase> {};

TEST_P(Allocation, SharesTheClock) {
  const AllocationCase& c = GetParam();
  set_position(c.fen);
  GamePly = c.game_ply;
  SearchLimits request;
  request.time_left = c.time_left;
  request.moves_to_go = c.moves_to_go;
  request.increment = c.increment;
  request.mode = c.mode;
  MoveOverhead = c.overhead;
  UciMode = false;
  testing::internal::CaptureStdout();
  const int64_t before = clock_ms();
  const int64_t stop_time = allocate_time(request);
  const int64_t after = clock_ms();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(request.time_left, c.time_left) << "the request stays as it was";
  EXPECT_GE(stop_time, before + c.share);
  EXPECT_LE(stop_time, after + c.share);
  const std::string clock_line = "cur_time: #    stop_time: " + std::to_string(stop_time) + " \n";
  EXPECT_TRUE(like(out, clock_line + c.line)) << out;
}

INSTANTIATE_TEST_SUITE_P(Cases, Allocation, testing::ValuesIn(AllocationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Report, AllocationInUciModePrintsNothing) {
  set_position(START_FEN);
  SearchLimits request;
  request.time_left = 4000;
  UciMode = true;
  testing::internal::CaptureStdout();
  const int64_t before = clock_ms();
  const int64_t stop_time = allocate_time(request);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_GE(stop_time, before + 100);
  EXPECT_LE(stop_time, clock_ms() + 100);
  UciMode = false;
}

// The request of a "go" line's parameters.
SearchLimits Request;

// Reads the parameters of a "go" line into Request and returns what that
// printed.
std::string go_parameters(const char* args) {
  UciMode = true;  // no allocation lines
  testing::internal::CaptureStdout();
  read_go_parameters(args, Request);
  UciMode = false;
  return testing::internal::GetCapturedStdout();
}

TEST_F(GoParameters, ModesClocksAndLimits) {
  set_position(START_FEN);
  EXPECT_EQ(go_parameters("wtime 60000 btime 1 movestogo 20"),
            "info string got 20 from line 20\n");
  EXPECT_EQ(Request.mode, 0);
  EXPECT_EQ(Request.moves_to_go, 20);
  EXPECT_EQ(Request.time_left, 60000);

  go_parameters("ponder infinite");
  EXPECT_EQ(Request.mode, SEARCH_PONDER | SEARCH_INFINITE);
  go_parameters("infinite");
  EXPECT_EQ(Request.mode, SEARCH_INFINITE);

  // A negative clock counts as nothing left; so does a missing number.
  go_parameters("wtime -500 btime 100");
  EXPECT_EQ(Request.time_left, 0);
  EXPECT_TRUE(Request.own_clock);
  go_parameters("movestogo -3 wtime");
  EXPECT_EQ(Request.moves_to_go, 0);
  EXPECT_EQ(Request.time_left, 0);
  EXPECT_TRUE(Request.own_clock);

  // Depth is bounded, and without a clock of the side to move the search
  // has no stop time; with one it is allocated.
  const int saved_depth = ConsoleDepth;
  go_parameters("depth 300 btime 5000");
  EXPECT_EQ(ConsoleDepth, MAX_ITERATION);
  EXPECT_EQ(Request.stop_time, std::numeric_limits<int64_t>::max());
  go_parameters("depth 7 wtime 4000");
  EXPECT_EQ(ConsoleDepth, 7);
  EXPECT_LT(Request.stop_time, clock_ms() + 1000);
  go_parameters("depth");
  EXPECT_EQ(ConsoleDepth, 0);
  EXPECT_EQ(Request.depth, 0);

  // A depth bounds its own "go" only: the next is bounded by its clock, and
  // without one by nothing but "stop". The console's depth stays.
  go_parameters("depth 5");
  go_parameters("wtime 60000 btime 60000");
  EXPECT_EQ(Request.depth, DEFAULT_SEARCH_DEPTH);
  EXPECT_EQ(ConsoleDepth, 5);
  EXPECT_GE(Request.stop_time, clock_ms() + 1000);
  go_parameters("");
  EXPECT_EQ(Request.stop_time, std::numeric_limits<int64_t>::max());

  // The side to move's increment only.
  go_parameters("wtime 1000 btime 1000 winc 300 binc 700");
  EXPECT_EQ(Request.increment, 300);
  go_parameters("wtime 1000 btime 1000");
  EXPECT_EQ(Request.increment, 0);

  // movetime stops a little early; nodes and mate need no clock.
  const int64_t now = clock_ms();
  go_parameters("movetime 1000");
  EXPECT_GE(Request.stop_time, now + 1000 - 20);
  EXPECT_LE(Request.stop_time, clock_ms() + 1000);
  MoveOverhead = 300;  // taken off movetime too
  go_parameters("movetime 1000");
  EXPECT_GE(Request.stop_time, now + 700 - 20);
  EXPECT_LE(Request.stop_time, clock_ms() + 700);
  go_parameters("movetime 100");
  EXPECT_LE(Request.stop_time, clock_ms());
  MoveOverhead = 0;
  go_parameters("nodes 5000");
  EXPECT_EQ(Request.nodes, 5000u);
  EXPECT_EQ(Request.stop_time, std::numeric_limits<int64_t>::max());
  go_parameters("mate 2");
  EXPECT_EQ(Request.mate, 2);
  EXPECT_EQ(Request.nodes, 0u) << "each go starts without the last one's limits";

  go_parameters("searchmoves e2e4 g1f3 e7e5 d2d4");
  ASSERT_EQ(Request.root_move_count, 2) << "the list ends at the first word that is no legal move";
  EXPECT_STREQ(move_to_text(Request.root_moves[0]).text, "e2e4");
  EXPECT_STREQ(move_to_text(Request.root_moves[1]).text, "g1f3");
  go_parameters("searchmoves e7e5");
  EXPECT_EQ(Request.root_move_count, 0) << "no legal move listed: all are searched";

  ConsoleDepth = saved_depth;
}

// One "go" line, white to move, and what its request must hold.
struct GoCase {
  const char* line;
  int32_t depth = DEFAULT_SEARCH_DEPTH;
  uint64_t nodes = 0;
  int32_t mate = 0, mode = 0;
  int64_t time_left = 0;
  bool own_clock = false;
  int64_t increment = 0;
  int32_t moves_to_go = 0;
  bool limited = false;
  int32_t root_moves = 0;
  int32_t perft = -1;  // the "perft" depth, -1 for a search
};

const GoCase GoCases[] = {
    // A keyword inside another word is no parameter.
    {.line = "moveperft50"},
    {.line = "xdepth 5 nodesx 9 checkmate 2 wtimer 500 winco 7 infinitely ponders"},
    {.line = "searchmovesx e2e4 movestogox 20 movetime1000"},
    {.line = "DEPTH 5 Perft 3"},  // keywords are lowercase, as GUIs send them
    // Every parameter, in two orders.
    {.line = "wtime 60000 btime 1 winc 300 binc 700 movestogo 20 depth 9 nodes 5000 mate 4 "
             "searchmoves e2e4 d2d4 ponder infinite",
     .depth = 9, .nodes = 5000, .mate = 4, .mode = SEARCH_PONDER | SEARCH_INFINITE,
     .time_left = 60000, .own_clock = true, .increment = 300, .moves_to_go = 20,
     .limited = true, .root_moves = 2},
    {.line = "infinite ponder searchmoves e2e4 d2d4 mate 4 nodes 5000 depth 9 movestogo 20 "
             "binc 700 winc 300 btime 1 wtime 60000",
     .depth = 9, .nodes = 5000, .mate = 4, .mode = SEARCH_PONDER | SEARCH_INFINITE,
     .time_left = 60000, .own_clock = true, .increment = 300, .moves_to_go = 20,
     .limited = true, .root_moves = 2},
    {.line = "movetime 1000", .limited = true},
    {.line = "btime 1000 binc 500"},  // the opponent's clock alone limits nothing
    // A keyword whose number is missing reads 0 and leaves the next word.
    {.line = "depth wtime 100", .depth = 0, .time_left = 100, .own_clock = true, .limited = true},
    {.line = "wtime", .own_clock = true, .limited = true},
    // Numbers out of range, as before.
    {.line = "depth 99999999999", .depth = MAX_ITERATION, .limited = true},
    {.line = "depth -4", .depth = -4, .limited = true},
    {.line = "nodes 0", .nodes = 1, .limited = true},
    {.line = "nodes -5", .nodes = 1, .limited = true},
    {.line = "mate 0", .mate = 1, .limited = true},
    {.line = "mate 99999", .mate = MAX_ITERATION, .limited = true},
    {.line = "wtime -500 winc -3 movestogo -2", .own_clock = true, .limited = true},
    {.line = "wtime 99999999999 movestogo 99999999999", .time_left = INT32_MAX,
     .own_clock = true, .moves_to_go = INT32_MAX, .limited = true},
    // "perft" anywhere makes the line a move-path count.
    {.line = "perft 3", .perft = 3},
    {.line = "depth 4 wtime 100 perft 2", .perft = 2},
    {.line = "perft", .perft = 0},
};

TEST_F(GoParameters, WordsInAnyOrder) {
  set_position(START_FEN);
  const int saved_depth = ConsoleDepth;
  for (const GoCase& c : GoCases) {
    const char* perft = go_perft_depth(c.line);
    EXPECT_EQ(perft ? read_number(perft) : -1, c.perft) << c.line;
    if (perft) continue;
    go_parameters(c.line);
    EXPECT_EQ(Request.depth, c.depth) << c.line;
    EXPECT_EQ(Request.nodes, c.nodes) << c.line;
    EXPECT_EQ(Request.mate, c.mate) << c.line;
    EXPECT_EQ(Request.mode, c.mode) << c.line;
    EXPECT_EQ(Request.time_left, c.time_left) << c.line;
    EXPECT_EQ(Request.own_clock, c.own_clock) << c.line;
    EXPECT_EQ(Request.increment, c.increment) << c.line;
    EXPECT_EQ(Request.moves_to_go, c.moves_to_go) << c.line;
    EXPECT_EQ(Request.limited, c.limited) << c.line;
    EXPECT_EQ(Request.root_move_count, c.root_moves) << c.line;
  }
  ConsoleDepth = saved_depth;
}

// "go" counts move paths only when "perft" is a word of its own.
TEST_F(GoParameters, PerftOnlyAsAWord) {
  set_position(START_FEN);
  EXPECT_NE(run("go depth 1 perft 1").find("\nNodes searched: 20\n"), std::string::npos);
  const std::string searched = run("go depth 1 moveperft1");
  EXPECT_EQ(searched.find("Nodes searched"), std::string::npos) << searched;
  EXPECT_NE(searched.find("bestmove "), std::string::npos) << searched;
}

// Prints one progress line for a root line and returns it.
std::string progress_line(bool uci, int depth, int score, std::initializer_list<Move> line) {
  UciMode = uci;
  Worker.iteration_depth = depth;
  Worker.nodes = 1234;
  SearchStartTime = clock_ms();
  int n = 0;
  for (Move m : line) Worker.root_line[n++] = m;
  Worker.root_line[n] = 0;
  Worker.root_line_length = n;
  testing::internal::CaptureStdout();
  print_pv(score);
  UciMode = false;
  return testing::internal::GetCapturedStdout();
}

constexpr Move E2E4 = 0x401434, E7E5 = 0x406444, G1F3 = 0x000625, B8C6 = 0x007152;

TEST_F(Report, ProgressLines) {
  struct Case {
    bool uci;
    int depth, score;
    std::initializer_list<Move> line;
    const char* expected;  // times vary: #
  };
  const Case cases[] = {
      {true, 5, 37, {E2E4, E7E5}, "info depth 5 seldepth # score cp 37 nodes 1234 nps # hashfull # time # pv e2e4 e7e5 \n"},
      {true, 2, -12, {E2E4, E7E5, G1F3}, "info depth 2 seldepth # score cp -12 nodes 1234 nps # hashfull # time # pv e2e4 e7e5 \n"},
      {true, 3, 32766, {G1F3}, "info depth 3 seldepth # score mate 1 nodes 1234 nps # hashfull # time # pv g1f3 \n"},
      {true, 3, -32763, {G1F3}, "info depth 3 seldepth # score mate -2 nodes 1234 nps # hashfull # time # pv g1f3 \n"},
      {true, 3, 32567, {}, "info depth 3 seldepth # score cp 32567 nodes 1234 nps # hashfull # time # pv \n"},
      {true, 3, 32568, {}, "info depth 3 seldepth # score mate 100 nodes 1234 nps # hashfull # time # pv \n"},
      {true, 0, -32767, {}, "info depth 0 seldepth # score mate 0 nodes 1234 nps # hashfull # time # pv \n"},
      {false, 4, 25, {E2E4, E7E5, G1F3, B8C6}, "  4      25    #      1234    e2e4 e7e5 g1f3 b8c6 \n"},
  };
  for (const Case& c : cases) {
    const std::string out = progress_line(c.uci, c.depth, c.score, c.line);
    EXPECT_TRUE(like(out, c.expected)) << out;
  }
}

TEST_F(Report, ConsoleLineShowsTenMoves) {
  const std::string out = progress_line(false, 15, 8, {E2E4, E7E5, G1F3, B8C6, E2E4, E7E5, G1F3,
                                                       B8C6, E2E4, E7E5, G1F3, B8C6});
  EXPECT_TRUE(like(out, " 15       8    #      1234    e2e4 e7e5 g1f3 b8c6 e2e4 e7e5 g1f3 b8c6 "
                        "e2e4 e7e5 \n"))
      << out;
}

TEST_F(Report, SummaryAndRate) {
  Worker.nodes = 777;
  Worker.extensions = {1, 2, 3, 4, 5, 7};
  Worker.history_max = 40;
  Worker.iid_count = 9;
  UciMode = false;
  // Printed within the millisecond the search began: the time reads 0.001.
  std::string out;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    SearchStartTime = clock_ms();
    testing::internal::CaptureStdout();
    print_summary();
    print_node_rate();
    out = testing::internal::GetCapturedStdout();
    if (clock_ms() == SearchStartTime) break;
  }
  EXPECT_EQ(out,
            "Time: 0.001  Nodes: 777  Nps: 777000 \n"
            "check 1  prom 2  p7 3  single 4  mt 5  kt 0 simple 7 \n"
            "max hist: 40  iid_cnt: 9\n")
      << "console mode prints the summary and no rate line";
  UciMode = true;
  SearchStartTime = clock_ms();
  testing::internal::CaptureStdout();
  print_summary();
  print_node_rate();
  const std::string uci = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(like(uci, "info nodes 777 nps #\n")) << uci;
  UciMode = false;
}

// Runs the command loop on input written from another thread (it may be
// more than the pipe holds) and then closed; returns what was printed.
class SearchInput : public EngineTest {
 protected:
  std::string run_loop_on(const std::string& input) {
    testing::internal::CaptureStdout();
    std::thread writer([&] {
      feed_input(input);
      close_input();
    });
    run_command_loop();
    writer.join();
    return testing::internal::GetCapturedStdout();
  }
};

// In UCI mode the lines that come during a search wait, in order, and run
// after its "bestmove". More than the ring's limit stops the search as
// "stop" would, and still no line is lost.
TEST_F(SearchInput, LinesDuringASearchRunAfterItsAnswer) {
  UciMode = true;
  constexpr int LINES = 15000;  // about 1.3 MB
  std::string input = "position startpos\ngo infinite\n";
  for (int i = 0; i < LINES; ++i)
    input += "waiting-line-" + std::to_string(100000 + i) + std::string(64, 'x') + "\n";
  input += "perft 1\n";
  const std::string out = run_loop_on(input);
  EXPECT_EQ(ExitStatus, 0);  // end of input, after the last line ran
  const size_t best = out.find("bestmove ");
  ASSERT_NE(best, std::string::npos);
  EXPECT_EQ(out.find("bestmove ", best + 1), std::string::npos);
  size_t at = best;
  for (int i = 0; i < LINES; ++i) {
    const std::string line =
        "info string illegal command: waiting-line-" + std::to_string(100000 + i);
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << "line " << i << " lost or out of order";
  }
  EXPECT_NE(out.find("info string Nodes: 20 ", at), std::string::npos);
  UciMode = false;
}

// At the console they are refused, as before.
TEST_F(SearchInput, ConsoleRefusesLinesDuringASearch) {
  const std::string out = run_loop_on("go depth 3\nboard\n");
  EXPECT_NE(out.find("Unexpected command: board\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("The Board"), std::string::npos) << out;
}

}  // namespace
