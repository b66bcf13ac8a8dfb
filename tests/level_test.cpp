// Playing levels: the ladder, the beginners, the choice among root lines,
// and "go" with "UCI_LimitStrength" and "Skill Level" on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <tuple>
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
// Black to move: the white queen on g4 stands where the knight on f6 takes it.
constexpr const char* QUEEN_EN_PRISE =
    "rnbqkb1r/pppp1ppp/5n2/4p3/4P1Q1/8/PPPP1PPP/RNB1KBNR b KQkq - 1 3";
// Black to move: the pawn on e5 attacks the knight on f6.
constexpr const char* KNIGHT_ATTACKED =
    "rnbqkb1r/pppppppp/5n2/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2";
// White to move mates with Ra8, a quiet move.
constexpr const char* BACK_RANK_MATE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";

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

// The last progress line before "bestmove" is the line played, without a
// "multipv" field: a GUI takes it for the move's.
void expect_played_line_last(const std::string& out) {
  const size_t best = out.rfind("bestmove ");
  const size_t last = out.rfind("info depth", best);
  ASSERT_NE(last, std::string::npos) << out;
  const std::string line = out.substr(last, out.find('\n', last) - last);
  EXPECT_EQ(line.find("multipv"), std::string::npos) << out;
  EXPECT_NE(line.find(" pv " + best_move_text(out)), std::string::npos) << out;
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

// Each beginner sees a little more than the one below and overlooks less;
// the first rated level searches a node budget, not a depth.
TEST(LevelLadder, BeginnersStrengthenLevelByLevel) {
  for (int32_t skill = 1; skill < FIRST_RATED_SKILL; ++skill) {
    const Level below = beginner_level(skill - 1), level = beginner_level(skill);
    SCOPED_TRACE(skill);
    EXPECT_GE(level.depth, below.depth);
    EXPECT_LE(level.blind, below.blind);
    EXPECT_LE(level.overlook, below.overlook);
    EXPECT_LE(level.spread, below.spread);
    EXPECT_TRUE(level.sure_capture || !below.sure_capture);
    EXPECT_NE(std::tie(level.depth, level.blind, level.overlook),
              std::tie(below.depth, below.blind, below.overlook));
    EXPECT_GT(level.depth, 0);
  }
  EXPECT_GT(beginner_level(0).blind, 0);
  EXPECT_GT(beginner_level(FIRST_RATED_SKILL - 1).blind, 0);
  const Level rated = level_for(MIN_LEVEL_ELO);
  EXPECT_EQ(rated.depth + rated.blind + rated.overlook + rated.sure_capture, 0);
}

// The rated skills climb the ratings from the lowest; the node budgets
// grow with them.
TEST(LevelLadder, SkillsClimbTheRatings) {
  EXPECT_EQ(skill_level_elo(FIRST_RATED_SKILL), MIN_LEVEL_ELO);
  EXPECT_LT(skill_level_elo(MAX_SKILL_LEVEL - 1), MAX_LEVEL_ELO);
  for (int32_t skill = FIRST_RATED_SKILL + 1; skill < MAX_SKILL_LEVEL; ++skill) {
    EXPECT_GT(skill_level_elo(skill), skill_level_elo(skill - 1)) << skill;
    EXPECT_GE(level_for(skill_level_elo(skill)).nodes, level_for(skill_level_elo(skill - 1)).nodes)
        << skill;
  }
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
      expect_played_line_last(out);
      const uint64_t budget = std::min<uint64_t>(level_for(c.elo).nodes,
                                                 c.args[0] == 'n' ? 500 : UINT64_MAX);
      EXPECT_LE(searched_nodes(), budget + 2 * 8192);
      if (c.fen == QUEEN_ATTACKED) {
        EXPECT_EQ(std::string(move_to_text(move).text).substr(0, 2), "d5") << "the queen is left";
      }
    }
  }
}

std::string skill(int32_t level) { return "name Skill Level value " + std::to_string(level); }

// The moves a beginner level plays in the position, one search a seed.
std::vector<std::string> beginner_moves(int32_t level, const char* fen, int seeds) {
  std::vector<std::string> moves;
  for (int seed = 1; seed <= seeds; ++seed) {
    seed_level_random(uint64_t(seed));
    const std::string out = go({skill(level)}, fen, "wtime 10000 btime 10000");
    const std::string move = best_move_text(out);
    restart_move_list();
    EXPECT_TRUE(is_legal_here(text_to_move(move.c_str()))) << move << "\n" << out;
    expect_played_line_last(out);
    // No iteration beyond the level's depth.
    const std::regex depth(" depth ([0-9]+)");
    for (std::sregex_iterator it(out.begin(), out.end(), depth), end; it != end; ++it)
      EXPECT_LE(std::stoi((*it)[1]), beginner_level(level).depth) << out;
    moves.push_back(move);
  }
  return moves;
}

int count_moves(const std::vector<std::string>& moves, const std::string& move) {
  return int(std::count(moves.begin(), moves.end(), move));
}

// A beginner takes a queen left en prise more often the higher it is, and
// from the level that always sees a queen's capture on, always; it plays a
// mate it can see at every level, and it leaves an attacked piece where it
// stands now and then, less often the higher it is.
TEST_F(LevelGo, BeginnersOverlookLessLevelByLevel) {
  constexpr int SEEDS = 100;
  int taken_below = -1, left_below = SEEDS + 1;
  for (int32_t level = 0; level < FIRST_RATED_SKILL; ++level) {
    SCOPED_TRACE("Skill Level " + std::to_string(level));
    const int taken = count_moves(beginner_moves(level, QUEEN_EN_PRISE, SEEDS), "f6g4");
    if (beginner_level(level).sure_capture == QUEEN) EXPECT_EQ(taken, SEEDS);
    else EXPECT_LT(taken, SEEDS);
    EXPECT_GE(taken, taken_below);
    taken_below = taken;
    EXPECT_EQ(count_moves(beginner_moves(level, BACK_RANK_MATE, 10), "a1a8"), 10);
    int left = 0;
    for (const std::string& move : beginner_moves(level, KNIGHT_ATTACKED, SEEDS))
      left += move.substr(0, 2) != "f6";
    EXPECT_GT(left, 0);
    EXPECT_LE(left, left_below);
    left_below = left;
  }
}

// With "UCI_LimitStrength" on, "UCI_Elo" rules whatever "Skill Level" says;
// a rated skill plays as its rating does.
TEST_F(LevelGo, LimitStrengthRulesOverSkillLevel) {
  const std::vector<std::string> limit = {"name UCI_LimitStrength value true",
                                          "name UCI_Elo value 1500"};
  struct SameCase {
    std::vector<std::string> options, same_as;
  };
  const SameCase cases[] = {
      {{limit[0], limit[1], skill(0)}, limit},
      {{skill(3), limit[0], limit[1]}, limit},
      {{skill(FIRST_RATED_SKILL)},
       {limit[0], "name UCI_Elo value " + std::to_string(MIN_LEVEL_ELO)}},
      {{skill(12)}, {limit[0], "name UCI_Elo value " + std::to_string(skill_level_elo(12))}},
  };
  for (const SameCase& c : cases) {
    reset_engine_state();
    seed_level_random(7);
    const std::string expected = without_times(go(c.same_as, MIDDLEGAME, "depth 50"));
    reset_engine_state();
    seed_level_random(7);
    EXPECT_EQ(without_times(go(c.options, MIDDLEGAME, "depth 50")), expected) << c.options[0];
  }
}

// "UCI_Elo" alone, the limit set and taken back, or "Skill Level" at 20,
// searches exactly as the engine at its defaults.
TEST_F(LevelGo, OffChangesNothing) {
  const std::string plain = without_times(go({}, MIDDLEGAME, "depth 6"));
  const std::vector<std::vector<std::string>> settings = {
      {"name UCI_Elo value 1200"},
      {"name UCI_LimitStrength value true", "name UCI_Elo value 1200",
       "name UCI_LimitStrength value false"},
      {skill(MAX_SKILL_LEVEL)},
      {skill(2), skill(MAX_SKILL_LEVEL)},
      {skill(9), skill(MAX_SKILL_LEVEL)},
  };
  for (const auto& options : settings) {
    reset_engine_state();
    EXPECT_EQ(without_times(go(options, MIDDLEGAME, "depth 6")), plain) << options[0];
  }
}

}  // namespace
