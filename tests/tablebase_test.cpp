// Syzygy tablebases: loading, the win/draw/loss probe, the root filter and
// what a search with tables reports. The cases need the engine built with
// Fathom and the shared 3- and 4-piece tables; without either they skip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "driver/commands.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "position/makemove.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "test_support.h"

namespace {

const char* const TABLE_DIR = TARVEX_SYZYGY_DIR;
// The path every case loads, two directories (one missing): Fathom is
// loaded once per process, since it does not load a second path cleanly.
const std::string TABLE_PATH = std::string("/nonexistent:") + TABLE_DIR;

bool tables_present() {
  struct stat info;
  return stat((std::string(TABLE_DIR) + "/KQvK.rtbw").c_str(), &info) == 0;
}

class Tablebase : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
#ifndef TARVEX_TABLEBASES
    GTEST_SKIP() << "built without Fathom (libfathom-dev)";
#endif
    if (!tables_present()) GTEST_SKIP() << "no tables in " << TABLE_DIR;
  }
  // Loads a path; what the engine printed.
  static std::string load(const std::string& path) {
    testing::internal::CaptureStdout();
    tb_set_path(path.c_str());
    return testing::internal::GetCapturedStdout();
  }
  // A scratch directory, removed with its files after the test.
  std::string scratch_dir() {
    char name[] = "/tmp/tarvex-tb-XXXXXX";
    EXPECT_NE(mkdtemp(name), nullptr);
    scratch_ = name;
    return scratch_;
  }
  void TearDown() override {
    if (!scratch_.empty()) std::system(("rm -rf '" + scratch_ + "'").c_str());
    EngineTest::TearDown();
  }

 private:
  std::string scratch_;
};

// The moves the root filter keeps, as coordinate text.
std::set<std::string> kept_root_moves(const char* fen) {
  set_position(fen);
  tb_filter_root();
  std::set<std::string> kept;
  restart_move_list();
  generate_moves();
  for (int i = ply_list_start(0); i < ply_list_end(0); ++i) {
    const Move m = MoveStack[i].move;
    if (is_legal_move(m) && !tb_root_excludes(m)) kept.insert(move_to_text(m).text);
  }
  return kept;
}

TEST_F(Tablebase, LoadsTheSharedTablesUpToFourPieces) {
  const std::string out = load(TABLE_PATH);
  EXPECT_EQ(TbLargest, 4);
  EXPECT_EQ(out, "found 70 tablebase files, up to 4 pieces\n");
  // Unloading: no tables, and nothing printed.
  EXPECT_EQ(load(""), "");
  EXPECT_EQ(TbLargest, 0);
  // Again, from the same path.
  EXPECT_EQ(load(TABLE_PATH), "found 70 tablebase files, up to 4 pieces\n");
  EXPECT_EQ(TbLargest, 4);
}

TEST_F(Tablebase, PathsWithoutSoundTablesLoadNothing) {
  load(TABLE_PATH);
  const std::string dir = scratch_dir();
  EXPECT_EQ(load(dir), "no tablebases found in " + dir + "\n");
  EXPECT_EQ(TbLargest, 0);
  EXPECT_EQ(load("/nonexistent"), "no tablebases found in /nonexistent\n");
  EXPECT_EQ(TbLargest, 0);

  // A cut file, and one of the right size with a wrong start.
  const std::string cut = "head -c 100 " + std::string(TABLE_DIR) + "/KQvK.rtbw > " + dir + "/KQvK.rtbw";
  ASSERT_EQ(std::system(cut.c_str()), 0);
  EXPECT_EQ(load(dir), "damaged tablebase file " + dir + "/KQvK.rtbw: no tablebases used\n");
  EXPECT_EQ(TbLargest, 0);
  const std::string garbled = "head -c 272 /dev/zero > " + dir + "/KQvK.rtbw";
  ASSERT_EQ(std::system(garbled.c_str()), 0);
  EXPECT_EQ(load(dir + ":" + TABLE_DIR),
            "damaged tablebase file " + dir + "/KQvK.rtbw: no tablebases used\n");
  EXPECT_EQ(TbLargest, 0);

  // The good tables load again after all that.
  load(TABLE_PATH);
  EXPECT_EQ(TbLargest, 4);
}

struct WdlCase {
  const char* fen;
  int score;  // at ply 0
};

TEST_F(Tablebase, WinDrawLossOfKnownPositions) {
  load(TABLE_PATH);
  const WdlCase cases[] = {
      {"8/8/8/8/8/1Q6/8/K6k w - - 0 1", TB_WIN_SCORE},    // KQvK, the queen's side to move
      {"8/8/8/8/8/1Q6/8/K6k b - - 0 1", -TB_WIN_SCORE},   // the lone king to move
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},               // KvK
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", 0},              // KBvK
      {"8/8/8/8/8/8/3P4/k2K4 w - - 0 1", TB_WIN_SCORE},   // KPvK, the pawn runs
      {"8/8/8/8/3k4/8/3PK3/8 b - - 0 1", 0},              // KPvK, held by Ke4
      {"8/8/8/8/4k3/8/4P3/4K3 w - - 0 1", 0},             // KPvK, the king in front
      {"8/8/3k4/8/8/8/1R6/3K2r1 w - - 0 1", 0},           // KRvKR
  };
  for (const WdlCase& c : cases) {
    set_position(c.fen);
    int score = 12345;
    EXPECT_TRUE(tb_probe_score(score)) << c.fen;
    EXPECT_EQ(score, c.score) << c.fen;
  }
}

// Loading maps every win/draw/loss file at once: the probes of the search
// threads then never load a table, which Fathom does without a lock.
TEST_F(Tablebase, LoadingMapsEveryWinDrawLossFile) {
  load(TABLE_PATH);
  std::set<std::string> files, mapped;
  for (const auto& entry : std::filesystem::directory_iterator(TABLE_DIR))
    if (entry.path().extension() == ".rtbw") files.insert(entry.path().filename());
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.ends_with(".rtbw")) mapped.insert(line.substr(slash + 1));
  }
  EXPECT_EQ(mapped, files);
}

// Search threads probe at once, straight after loading (each case runs in
// a process of its own): every probe from every thread gives the answer of
// a single probe (the ThreadSanitizer build runs this too).
TEST_F(Tablebase, ProbesFromSeveralThreadsAgree) {
  load(TABLE_PATH);
  const char* const fens[] = {"8/8/8/8/3k4/8/3PK3/8 b - - 0 1", "8/8/8/8/8/1Q6/8/K6k b - - 0 1",
                              "8/8/8/8/8/8/1k6/R3K3 w - - 0 1", "8/8/3k4/8/8/8/1R6/3K2r1 w - - 0 1"};
  constexpr int THREADS = 12, FENS = 4;
  std::atomic<bool> start = false;
  std::vector<std::vector<int>> scores(THREADS, std::vector<int>(FENS, 12345));
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([&, t] {
      set_position(fens[0]);  // each search thread owns its position
      while (!start) {}
      for (int i = 0; i < 500 * FENS; ++i) {
        if (i > 0) set_position(fens[i % FENS]);
        int score = 12345;
        if (!tb_table_score(score)) score = 54321;
        if (i < FENS) scores[t][i] = score;
        else if (score != scores[t][i % FENS]) scores[t][i % FENS] = 99999;
      }
    });
  start = true;
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < FENS; ++i) {
    set_position(fens[i]);
    int expected = 0;
    ASSERT_TRUE(tb_table_score(expected)) << fens[i];
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(scores[t][i], expected) << fens[i];
  }
}

// The tree's probe: only with no fifty-move count, no castling rights, few
// enough pieces and depth enough; each answer counts a tbhit.
TEST_F(Tablebase, TreeProbeNeedsItsConditions) {
  load(TABLE_PATH);
  struct Case {
    const char* fen;
    int depth;
    bool probes;
  };
  const Case cases[] = {
      {"8/8/8/8/8/1Q6/8/K6k b - - 0 1", 3 * ONE_PLY, true},
      {"8/8/8/8/8/1Q6/8/K6k b - - 1 1", 3 * ONE_PLY, false},    // fifty-move count
      {"r3k3/8/8/8/8/8/8/4K3 w q - 0 1", 3 * ONE_PLY, false},   // castling rights
      {"8/8/8/8/8/1Q6/PP6/K6k b - - 0 1", 3 * ONE_PLY, false},  // five pieces
      {"8/8/8/8/8/1Q6/8/K6k b - - 0 1", 2 * ONE_PLY, false},    // below the probe depth
  };
  SyzygyProbeDepth = 3;
  for (const Case& c : cases) {
    set_position(c.fen);
    SearchPly = 1;
    PlyRecords[1] = PlyRecords[0];
    const uint64_t hits = Worker.tb_hits;
    int score = 0;
    EXPECT_EQ(tb_probe_here(c.depth, score), c.probes) << c.fen;
    EXPECT_EQ(Worker.tb_hits, hits + (c.probes ? 1 : 0)) << c.fen;
    if (c.probes) {
      EXPECT_EQ(score, 1 - TB_WIN_SCORE) << c.fen;
    }
    SearchPly = 0;
  }
  // Without tables nothing is probed.
  load("");
  set_position(cases[0].fen);
  SearchPly = 1;
  PlyRecords[1] = PlyRecords[0];
  int score = 0;
  EXPECT_FALSE(tb_probe_here(3 * ONE_PLY, score));
  SearchPly = 0;
}

struct FilterCase {
  const char* fen;
  std::set<std::string> kept;
  int reported;  // the score printed for a root line of the search's score 77
};

TEST_F(Tablebase, RootFilterKeepsTheMovesOfTheTablesResult) {
  load(TABLE_PATH);
  const FilterCase cases[] = {
      // KQvK: every move but Qg3, which stalemates.
      {"8/8/8/8/8/1Q6/8/K6k w - - 0 1",
       {"a1b1", "a1a2", "a1b2", "b3b1", "b3d1", "b3a2", "b3b2", "b3c2", "b3a3",
        "b3c3", "b3d3", "b3e3", "b3f3", "b3h3", "b3a4", "b3b4", "b3c4", "b3b5",
        "b3d5", "b3b6", "b3e6", "b3b7", "b3f7", "b3b8", "b3g8"},
       TB_WIN_SCORE},
      // The same at fifty-move count 95: no win is left inside the rule;
      // the moves that keep the (cursed) win stay, Qg3 goes.
      {"8/8/8/8/8/1Q6/8/K6k w - - 95 1",
       {"a1b1", "a1a2", "a1b2", "b3b1", "b3d1", "b3a2", "b3b2", "b3c2", "b3a3",
        "b3c3", "b3d3", "b3e3", "b3f3", "b3h3", "b3a4", "b3b4", "b3c4", "b3b5",
        "b3d5", "b3b6", "b3e6", "b3b7", "b3f7", "b3b8", "b3g8"},
       0},
      // KRvK: the rook must not hang, nor be left hanging.
      {"8/8/8/8/8/8/1k6/R3K3 w - - 0 1", {"a1d1", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8"},
       TB_WIN_SCORE},
      // KPvK defence: only Ke4 holds the draw.
      {"8/8/8/8/3k4/8/3PK3/8 b - - 0 1", {"d4e4"}, 0},
  };
  for (const FilterCase& c : cases) {
    EXPECT_EQ(kept_root_moves(c.fen), c.kept) << c.fen;
    EXPECT_EQ(tb_reported_score(77), c.reported) << c.fen;
    // A real mate score found by the search is printed as it is.
    EXPECT_EQ(tb_reported_score(MATE_SCORE - 5), MATE_SCORE - 5) << c.fen;
  }
  // Outside the tables (five pieces, or castling rights) nothing is left out.
  const char* const outside[] = {"8/8/8/8/8/1Q6/PP6/K6k w - - 0 1",
                                 "r3k3/8/8/8/8/8/8/4K3 w q - 0 1"};
  for (const char* fen : outside) {
    set_position(fen);
    tb_filter_root();
    EXPECT_FALSE(tb_root_excludes(make_move_word(A1, B1, 0))) << fen;
    EXPECT_EQ(tb_reported_score(77), 77) << fen;
  }
}

// "searchmoves" narrows the filter; a list of only losing moves stands as
// given, since the user asked for exactly those.
TEST_F(Tablebase, RootFilterWithinSearchmoves) {
  load(TABLE_PATH);
  const char* fen = "8/8/8/8/8/8/1k6/R3K3 w - - 0 1";
  set_position(fen);
  Move* const root_moves = Limits.root_moves;
  root_moves[0] = make_move_word(A1, A8, 0);
  root_moves[1] = make_move_word(E1, D1, 0);  // hangs the rook
  Limits.root_move_count = 2;
  tb_filter_root();
  EXPECT_FALSE(tb_root_excludes(root_moves[0]));
  EXPECT_TRUE(tb_root_excludes(root_moves[1]));
  root_moves[0] = make_move_word(A1, B1, 0);  // hangs it too
  tb_filter_root();
  EXPECT_FALSE(tb_root_excludes(root_moves[0]));
  EXPECT_FALSE(tb_root_excludes(root_moves[1]));
  EXPECT_EQ(tb_reported_score(77), 77);
  Limits.root_move_count = 0;
}

// FEN fields that name no square or run long, and a path with empty parts,
// reach neither the root filter's position nor Fathom; helper threads and a
// depth of 0 keep the table's result.
TEST_F(Tablebase, HostileInputKeepsTheTables) {
  EXPECT_NE(load(TABLE_PATH + ":").find("found"), std::string::npos);
  EXPECT_NE(load(std::string("::") + TABLE_PATH + "::").find("found"), std::string::npos);
  UciMode = true;
  for (const char* fields : {"w - e0 0 1", "w - A1 0 1", "w - h9 0 1", "w - i1 0 1",
                             "w ----- e3 0 1", "w KQkqKQkq e6 0 1"}) {
    const std::string out =
        run(std::string("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR ") + fields) +
        run("go depth 1");
    EXPECT_NE(out.find("bestmove "), std::string::npos) << fields << "\n" << out;
  }
  const std::set<std::string> winning = {"a1d1", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8"};
  const auto best = [](const std::string& out) {
    const size_t at = out.find("bestmove ");
    return at == std::string::npos ? std::string() : out.substr(at + 9, 4);
  };
  run("position fen 8/8/8/8/8/8/1k6/R3K3 w - - 0 1");
  EXPECT_TRUE(winning.count(best(run("go depth 0")))) << "depth 0";
  EXPECT_EQ(best(run("go depth 0 searchmoves e1d1 a1a5")), "a1a5");
  run("setoption name Threads value 8");
  for (int i = 0; i < 10; ++i) {
    run("position fen 8/8/8/8/8/8/1k6/R3K3 w - - 0 1");
    const std::string out = run("go nodes 1");
    EXPECT_TRUE(winning.count(best(out))) << out;
  }
  run("setoption name Threads value 1");
  UciMode = false;
}

// Another spelling of the loaded directory, or the same with directories that
// hold no tables, is the same path: loading its
// tables again after they were probed makes Fathom unmap them wrongly and say
// so on standard error.
TEST_F(Tablebase, AnotherSpellingIsTheSamePath) {
  load(TABLE_DIR);
  const std::string link = testing::TempDir() + "tarvex-table-link";
  std::filesystem::remove(link);
  std::filesystem::create_directory_symlink(TABLE_DIR, link);
  for (const std::string& spelling : {std::string(TABLE_DIR) + "/", std::string(TABLE_DIR) + "/.",
                                      std::string(TABLE_DIR) + "//", link,
                                      std::string(TABLE_DIR) + ":/nonexistent",
                                      TABLE_PATH}) {
    testing::internal::CaptureStderr();
    const std::string out = load(spelling);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << spelling;
    EXPECT_NE(out.find("found 70 tablebase files"), std::string::npos) << spelling << "\n" << out;
  }
  std::filesystem::remove(link);
}

// A search with tables: its best move keeps the result, its lines print the
// table score and tbhits; the same search without tables prints no tbhits.
TEST_F(Tablebase, SearchReportsTheTableScoreAndTbhits) {
  const char* fen = "8/8/8/8/8/8/1k6/R3K3 w - - 0 1";
  const std::set<std::string> winning = {"a1d1", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8"};
  for (const bool tables : {true, false}) {
    load(tables ? TABLE_PATH : "");
    set_position(fen);
    UciMode = true;
    SearchLimits request;
    request.depth = 6;
    testing::internal::CaptureStdout();
    iterate(request);
    const std::string out = testing::internal::GetCapturedStdout();
    UciMode = false;
    EXPECT_EQ(out.find("tbhits") != std::string::npos, tables) << out;
    if (tables) {
      EXPECT_TRUE(winning.count(move_to_text(Worker.root_line[0]).text)) << out;
      EXPECT_TRUE(std::regex_search(out, std::regex("info depth 6 seldepth [0-9]+ score cp " +
                                                    std::to_string(TB_WIN_SCORE))))
          << out;
    }
  }
}

// With UCI_ShowWDL, a table draw at the root (a win the fifty-move rule
// turns into a draw included) is a certain draw; a table win is a certain
// win, and a "searchmoves" list of only losing moves leaves the filter out,
// so the model speaks.
TEST_F(Tablebase, TableDrawsAreCertainDraws) {
  load(TABLE_PATH);
  run("uci");
  run("setoption name UCI_ShowWDL value true");
  const struct {
    const char* position;
    const char* go;
    const char* wdl;
  } cases[] = {
      {"8/8/5k2/3r4/8/2K1R3/8/8 w - - 0 1", "go depth 4", " wdl 0 1000 0 "},
      {"8/8/8/8/8/8/1k6/R3K3 w - - 99 80", "go depth 4", " wdl 0 1000 0 "},
      {"8/8/8/8/8/8/1k6/R3K3 w - - 0 1", "go depth 4", " wdl 1000 0 0 "},
  };
  for (const auto& c : cases) {
    run(std::string("position fen ") + c.position);
    const std::string out = run(c.go);
    EXPECT_TRUE(std::regex_search(out, std::regex("info depth 4 .*" + std::string(c.wdl))))
        << c.position << "\n" << out;
    for (size_t at = out.find(" wdl "); at != std::string::npos; at = out.find(" wdl ", at + 1))
      EXPECT_EQ(out.compare(at, std::strlen(c.wdl), c.wdl), 0) << c.position << "\n" << out;
  }
  run("position fen 8/8/5k2/3r4/8/2K1R3/8/8 w - - 0 1");
  const std::string out = run("go depth 4 searchmoves e3e6");
  EXPECT_NE(out.find(" wdl "), std::string::npos) << out;
  EXPECT_EQ(out.find(" wdl 0 1000 0 "), std::string::npos) << out;
}

}  // namespace
