// Playing levels: the ladder, the choice among root lines, and "go" with
// "UCI_LimitStrength" on and off.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "driver/control.h"
#include "driver/options.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "position/moveinput.h"
#include "search/level.h"
#include "search/search.h"
#include "search/threads.h"
#include "test_support.h"

namespace {

using LevelGo = EngineTest;

constexpr const char* MIDDLEGAME = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
constexpr const char* ENDGAME = "8/5pk1/6p1/3R4/8/6P1/r4PK1/8 b - - 0 40";
// Black to move: the queen on d5 is attacked by the knight on c3.
constexpr const char* QUEEN_ATTACKED = "rnb1kbnr/ppp2ppp/8/3qp3/8/2N5/PPPP1PPP/R1BQKBNR b KQkq - 1 3";

// The options set, then a "go" in the position: what it printed.
std::string go(const std::vector<std::string>& options, const char* fen, const char* args) {
  for (const std::string& option : options) setoption_command(option.c_str());
  set_position(fen);
  UciMode = true;
  testing::internal::CaptureStdout();
  go_command(args);
  std::string out = testing::internal::GetCapturedStdout();
  UciMode = false;
  return out;
}

// The output without its clock readings.
std::string without_times(const std::string& out) {
  return std::regex_replace(out, std::regex(" (time|nps) [0-9]+"), " $1 #");
}

std::string best_move_text(const std::string& out) {
  std::smatch found;
  if (!std::regex_search(out, found, std::regex("bestmove (\\S+)"))) return "";
  return found[1];
}

TEST(LevelLadder, WeakensAsTheRatingFalls) {
  Level above = level_for(MAX_LEVEL_ELO);
  for (int32_t elo = MAX_LEVEL_ELO - 10; elo >= MIN_LEVEL_ELO; elo -= 10) {
    const Level level = level_for(elo);
    EXPECT_LE(level.nodes, above.nodes) << elo;
    EXPECT_GE(level.lines, above.lines) << elo;
    EXPECT_GE(level.spread, above.spread) << elo;
    EXPECT_GE(level.margin, above.margin) << elo;
    above = level;
  }
  // The upper levels never give up a minor piece for a pawn's worth or more.
  EXPECT_LE(level_for(1400).margin, PieceValue[KNIGHT] - PieceValue[PAWN]);
  EXPECT_GT(level_for(MIN_LEVEL_ELO).nodes, 0u);
}

struct ChoiceCase {
  int32_t spread, margin;
  std::vector<int> scores;    // the lines' scores, line 1 first
  std::set<int> choosable;    // the lines the level may play
};

const ChoiceCase ChoiceCases[] = {
    {0, 0, {30, 20, 10, -50}, {0}},
    {0, 500, {30, 20, 10, -50}, {0}},
    {40, 100, {30, 20, -300, -900}, {0, 1}},       // never a line that loses a piece
    {600, 1000, {30, 20, -300, -900}, {0, 1, 2}},  // a weak level may blunder
    {40, 100, {MATE_SCORE - 3, 500, 450, 0}, {0}},  // a mate against a plain win
    {100, 100, {20}, {0}},
};

TEST(LevelChoice, PlaysOnlyLinesWithinTheMargin) {
  for (const ChoiceCase& c : ChoiceCases) {
    const Level level = {1, int32_t(c.scores.size()), c.spread, c.margin};
    std::vector<RootLineResult> lines(c.scores.size());
    for (size_t i = 0; i < lines.size(); ++i) lines[i].score = c.scores[i];
    std::set<int> chosen;
    for (uint64_t seed = 1; seed <= 1000; ++seed) {
      seed_level_random(seed);
      chosen.insert(choose_level_line(level, lines.data(), int(lines.size())));
    }
    EXPECT_EQ(chosen, c.choosable) << "spread " << c.spread << " margin " << c.margin;
  }
}

struct LevelCase {
  const char* fen;
  int32_t elo;
  const char* args;
};

const LevelCase LevelCases[] = {
    {MIDDLEGAME, MIN_LEVEL_ELO, "depth 50"},
    {MIDDLEGAME, 1500, "wtime 10000 btime 10000 winc 100 binc 100"},
    {ENDGAME, 1800, "depth 50"},
    {QUEEN_ATTACKED, 1900, "nodes 500"},
    {QUEEN_ATTACKED, MAX_LEVEL_ELO, "depth 5"},
};

// The move is legal and the search kept to the level's budget: the budget
// is read at the polls, every 8192 nodes and after each root line.
TEST_F(LevelGo, PlaysALegalMoveWithinTheLevelsNodes) {
  for (const LevelCase& c : LevelCases) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      seed_level_random(seed);
      const std::string out =
          go({"name UCI_LimitStrength value true", "name UCI_Elo value " + std::to_string(c.elo)},
             c.fen, c.args);
      SCOPED_TRACE(std::string(c.fen) + " at " + std::to_string(c.elo) + "\n" + out);
      restart_move_list();
      const Move move = text_to_move(best_move_text(out).c_str());
      EXPECT_TRUE(is_legal_here(move));
      const uint64_t budget = std::min<uint64_t>(level_for(c.elo).nodes,
                                                 c.args[0] == 'n' ? 500 : UINT64_MAX);
      EXPECT_LE(searched_nodes(), budget + 2 * 8192);
      if (c.fen == QUEEN_ATTACKED) {
        EXPECT_EQ(std::string(move_to_text(move).text).substr(0, 2), "d5") << "the queen is left";
      }
    }
  }
}

// "UCI_Elo" alone, or the limit set and taken back, searches exactly as the
// engine at its defaults.
TEST_F(LevelGo, OffChangesNothing) {
  const std::string plain = without_times(go({}, MIDDLEGAME, "depth 6"));
  const std::vector<std::vector<std::string>> settings = {
      {"name UCI_Elo value 1200"},
      {"name UCI_LimitStrength value true", "name UCI_Elo value 1200",
       "name UCI_LimitStrength value false"},
  };
  for (const auto& options : settings) {
    reset_engine_state();
    EXPECT_EQ(without_times(go(options, MIDDLEGAME, "depth 6")), plain) << options[0];
  }
}

}  // namespace
