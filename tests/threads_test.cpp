// Searches with helper threads: the answer, the last line, the node limit
// summed over the threads, and changing the thread count.
#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/commands.h"
#include "driver/control.h"
#include "eval/attackmap.h"
#include "eval/evalterms.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "platform/output.h"
#include "position/castling.h"
#include "position/copy.h"
#include "position/makemove.h"
#include "position/moveinput.h"
#include "search/threads.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using ThreadedSearch = EngineTest;

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Whether the move text is legal at the current ply; plays it when so.
bool play_if_legal(const std::string& text) {
  SearchPly = 0;
  PlyRecords[0].move_list_start = 0;
  const Move move = text_to_move(text.c_str());
  return move && make_legal_move(move);
}

// What a "go" printed: the last info line with a pv, and the answer.
struct Answer {
  std::vector<std::string> last_info, best;
};
Answer answer_of(const std::string& out) {
  Answer a;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("info depth", 0) == 0) a.last_info = words_of(line);
    if (line.rfind("bestmove", 0) == 0) a.best = words_of(line);
  }
  return a;
}

// The value after a word of an info line; -1 when missing.
long field(const std::vector<std::string>& words, const std::string& name) {
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == name) return std::stol(words[i + 1]);
  return -1;
}

// The answer is legal, its ponder move is legal after it, and the last line
// is an exact one starting with the answer.
void expect_sound_answer(const Answer& a, const char* fen, int depth) {
  ASSERT_GE(a.best.size(), 2u) << fen;
  ASSERT_FALSE(a.last_info.empty()) << fen;
  EXPECT_GE(field(a.last_info, "depth"), depth) << fen;
  for (const std::string& w : a.last_info)
    EXPECT_TRUE(w != "lowerbound" && w != "upperbound") << fen;
  const auto pv = std::find(a.last_info.begin(), a.last_info.end(), "pv");
  ASSERT_TRUE(pv != a.last_info.end() && pv + 1 != a.last_info.end()) << fen;
  EXPECT_EQ(pv[1], a.best[1]) << fen;
  set_position(fen);
  EXPECT_TRUE(play_if_legal(a.best[1])) << fen << " bestmove " << a.best[1];
  // The ponder move is the line's second move, or the table's reply when
  // the line ends after one.
  if (a.best.size() == 4) {
    if (pv + 2 != a.last_info.end()) {
      EXPECT_EQ(pv[2], a.best[3]) << fen;
    }
    EXPECT_TRUE(play_if_legal(a.best[3])) << fen << " ponder " << a.best[3];
  }
}

const char* const FENS[] = {
    "r1b1kb1r/1pqppppp/p4n2/1Bp5/3nP3/2N2N2/PPPP1PPP/R1BQR1K1 w kq - 0 7",
    "3rr1k1/pp2bppp/1qp1n1b1/3n4/2BP4/P4NNP/1P1B1PP1/2RQR1K1 w - - 0 19",
    "8/8/8/3K1P2/2p4p/k2p3P/3Br3/1R6 w - - 0 67",
};

TEST_F(ThreadedSearch, FourThreadsAnswerLegallyWithAnExactLastLine) {
  UciMode = true;
  run("setoption name Threads value 4");
  ASSERT_EQ(thread_count(), 4);
  for (const char* fen : FENS) {
    run(std::string("position fen ") + fen);
    expect_sound_answer(answer_of(run("go depth 8")), fen, 8);
  }
}

// Chess960: the helpers castle by the root's rules (they copy them with the
// position) and the answer is written as the king taking its rook.
TEST_F(ThreadedSearch, FourThreadsInChess960) {
  UciMode = true;
  run("setoption name UCI_Chess960 value true");
  run("setoption name Threads value 4");
  for (const char* fen : {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
                          "1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w BHbh - 0 1"}) {
    run(std::string("position fen ") + fen);
    expect_sound_answer(answer_of(run("go depth 8")), fen, 8);
  }
}

// The limit counts the nodes of every thread: the search stops soon after
// the sum reaches it (each thread adds at most 8192 unpublished nodes).
TEST_F(ThreadedSearch, NodeLimitCountsEveryThread) {
  UciMode = true;
  run("setoption name Threads value 4");
  run(std::string("position fen ") + FENS[0]);
  const Answer a = answer_of(run("go nodes 200000"));
  const long nodes = field(a.last_info, "nodes");
  EXPECT_GE(nodes, 200000);
  EXPECT_LE(nodes, 200000 + 4 * 8192 + 20000);
  expect_sound_answer(a, FENS[0], 1);
}

// A lopsided position searched to a depth by four threads with several
// lines on the smallest table completes its depth, far below the node limit
// (it gave no answer in minutes).
TEST_F(ThreadedSearch, LopsidedDepthSearchEnds) {
  UciMode = 1;
  run("setoption name Hash value 1");
  run("setoption name Threads value 4");
  run("setoption name MultiPV value 4");
  run("position fen 7Q/Q5K1/8/2k5/8/8/8/8 b - - 0 1");
  const Answer a = answer_of(run("go depth 8 nodes 5000000"));
  EXPECT_EQ(field(a.last_info, "depth"), 8);
  EXPECT_LT(field(a.last_info, "nodes"), 5000000);
}

// With helpers filling the table, each iteration's lines are still printed
// best first (they often were not: line 2 above line 1).
TEST_F(ThreadedSearch, SeveralLinesBestFirst) {
  UciMode = 1;
  run("setoption name Threads value 4");
  run("setoption name MultiPV value 3");
  for (int i = 0; i < 4; ++i) {
    run("position startpos");
    const std::string out = run("go depth 11");
    std::istringstream in(out);
    long depth = 0, score = 0;
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> w = words_of(line);
      if (field(w, "multipv") < 1 || std::find(w.begin(), w.end(), "cp") == w.end()) continue;
      if (field(w, "multipv") > 1 && field(w, "depth") == depth) {
        EXPECT_LE(field(w, "cp"), score) << line << "\n" << out;
      }
      depth = field(w, "depth");
      score = field(w, "cp");
    }
  }
}

// No limit stops a search before the main thread's first iteration is
// complete, however soon the helpers reach it: the answer is always a line
// the main thread finished, within "searchmoves", and a level plays one of
// its own lines as at one thread.
TEST_F(ThreadedSearch, HelpersNeverCutTheFirstIteration) {
  UciMode = true;
  run("setoption name Threads value 8");
  for (int i = 0; i < 20; ++i) {
    run("position startpos");
    const Answer a = answer_of(run("go nodes 1 searchmoves d2d4"));
    ASSERT_GE(a.best.size(), 2u);
    EXPECT_EQ(a.best[1], "d2d4") << "search " << i;
    EXPECT_GE(field(a.last_info, "depth"), 1) << "search " << i;
  }
  const char* fen = "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4";
  run("setoption name UCI_LimitStrength value true");
  run("setoption name UCI_Elo value 1250");
  for (int i = 0; i < 5; ++i) {
    run(std::string("position fen ") + fen);
    const Answer a = answer_of(run("go movetime 200"));
    EXPECT_GE(field(a.last_info, "depth"), 1) << "search " << i;
    expect_sound_answer(a, fen, 1);
  }
}

// A perft and a search of the current position, from an empty table and
// without killers: their node counts in one number.
uint64_t search_signature() {
  tt_clear();
  forget_killers();
  clear_pawn_cache();
  const uint64_t leaves = perft(3);
  SearchLimits request;
  request.depth = 5;
  testing::internal::CaptureStdout();
  iterate(request);
  testing::internal::GetCapturedStdout();
  return leaves * 1000003 + Worker.nodes;
}

// A thread that starts from a copy of the position searches exactly as the
// thread that copied it: a field left out of the copy would hold the new
// thread's own (empty) value there, and the counts would differ.
TEST_F(ThreadedSearch, ACopyOfThePositionSearchesAlike) {
  const struct {
    bool chess960;
    const char* position;
  } cases[] = {
      {true, "fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9"},
      {false, "fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"},
      {false, "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 97 80"},
      {false, "startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1"},
  };
  for (const auto& c : cases) {
    Chess960 = c.chess960;
    run(std::string("position ") + c.position);
    const PositionCopy copy = take_position();
    const uint64_t here = search_signature();
    uint64_t there = 0;
    std::thread([&] {
      select_attack_maps(0);
      restore_position(copy);
      prepare_root_ply();
      there = search_signature();
    }).join();
    EXPECT_EQ(there, here) << c.position;
  }
  Chess960 = false;
}

// 1 -> 8 -> 1 threads, a search at each count; the console summary shows
// the nodes of all threads.
TEST_F(ThreadedSearch, ThreadCountChangesBetweenSearches) {
  UciMode = true;
  for (const int threads : {1, 8, 1}) {
    run("setoption name Threads value " + std::to_string(threads));
    EXPECT_EQ(thread_count(), threads);
    run(std::string("position fen ") + FENS[1]);
    expect_sound_answer(answer_of(run("go depth 6")), FENS[1], 6);
  }
}

// "think" may use the threads: its summary counts the nodes of all of them.
TEST_F(ThreadedSearch, ConsoleThinkSumsTheThreadsNodes) {
  run("setoption name Threads value 3");
  set_position(FENS[0]);
  ConsoleDepth = 7;
  const std::string out = run("think 60");
  const size_t at = out.find("Nodes: ");
  ASSERT_NE(at, std::string::npos) << out;
  const uint64_t total = std::stoull(out.substr(at + 7));
  EXPECT_GT(total, Worker.nodes) << "the main thread's own nodes only\n" << out;
}

}  // namespace
