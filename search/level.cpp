#include "search/level.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "eval/evaluate.h"
#include "platform/splitmix.h"
#include "position/board.h"
#include "position/makemove.h"

namespace {

// The ladder: how a few ratings play, each rated by its matches against
// stockfish at a "UCI_Elo" near it; a rating between two rows plays between
// them (the node budget geometrically, the rest linearly).
struct LevelRow {
  int32_t elo;
  double nodes;
  int32_t lines, spread, margin;
};
constexpr LevelRow LADDER[] = {
    {1070, 254, 4, 119, 248},   // measured against stockfish 1350, its lowest
    {1520, 6000, 4, 60, 150},   // against stockfish 1530
    {1720, 30000, 3, 30, 100},  // against stockfish 1800
    {1950, 350000, 1, 0, 0},    // measured at about 1976 against stockfish 2000
    {2000, 1e12, 1, 0, 0},      // full strength, measured at about 2039: the clock alone limits it
};
static_assert(LADDER[0].elo == MIN_LEVEL_ELO);
static_assert(std::end(LADDER)[-1].elo == MAX_LEVEL_ELO);

// The beginners, weakest first: the deepest iteration (plies), the chances
// in percent of judging a move without the replies and of not seeing a
// capture, the least piece whose capture is always seen, and the spread.
struct BeginnerRow {
  int32_t depth, blind, overlook, sure_capture, spread;
};
constexpr BeginnerRow BEGINNERS[] = {
    {1, 60, 50, 0, 100},
    {1, 46, 36, 0, 90},
    {1, 33, 25, 0, 80},
    {1, 22, 15, QUEEN, 70},
    {2, 20, 12, QUEEN, 60},
    {2, 15, 8, QUEEN, 50},
};
static_assert(std::size(BEGINNERS) == FIRST_RATED_SKILL);

// A beginner's node budget: none, its depth bounds it.
constexpr uint64_t NO_NODE_BUDGET = uint64_t(1e12);

uint64_t RandomState;

uint64_t next_random() { return splitmix64(RandomState); }

// True with a chance of `percent` in 100; draws no number for 0.
bool chance(int32_t percent) { return percent > 0 && int32_t(next_random() % 100) < percent; }

// Whether the level does not see this capture of the root position.
bool overlooks(const Level& level, Move move) {
  if (!(move & MOVE_CAPTURE)) return false;
  const int taken = move & MOVE_EN_PASSANT ? PAWN : kind_of(Board[move_to(move)]);
  if (level.sure_capture && taken >= level.sure_capture) return false;
  return chance(level.overlook);
}

// A root line as the level judges it: by its score, or, blind, by the
// position right after its move, as if no reply could follow; a mate it
// gives it sees either way.
int judged(const Level& level, const RootLineResult& line, bool blind) {
  int score = line.score;
  if (blind && score <= MATE_BAND) {
    make_move(line.moves[0]);
    score = -evaluate();
    unmake_move(line.moves[0]);
  }
  return std::clamp(score, -level.score_cap, level.score_cap);
}

// Below every judged score: a line whose move the level does not see.
constexpr int UNSEEN = -INFINITE_SCORE;

// What the level sees of each line of the root position: one chance a
// move decides whether it looks at the replies; a capture it overlooks is
// UNSEEN. A level that would see no move at all sees line 0.
void judge_lines(const Level& level, const RootLineResult* lines, int count, int* seen) {
  const bool blind = chance(level.blind);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    const bool unseen = overlooks(level, lines[i].moves[0]);
    seen[i] = unseen ? UNSEEN : judged(level, lines[i], blind);
    any = any || !unseen;
  }
  if (!any) seen[0] = judged(level, lines[0], blind);
}

int32_t between(int32_t low, int32_t high, double t) {
  return int32_t(std::lround(low + (high - low) * t));
}

}  // namespace

Level level_for(int32_t elo) {
  elo = std::clamp(elo, MIN_LEVEL_ELO, MAX_LEVEL_ELO);
  const LevelRow* high = std::find_if(std::begin(LADDER), std::end(LADDER),
                                      [elo](const LevelRow& row) { return row.elo >= elo; });
  const LevelRow* low = high == std::begin(LADDER) ? high : high - 1;
  const double t = high == low ? 0.0 : double(elo - low->elo) / (high->elo - low->elo);
  const double nodes = low->nodes * std::pow(high->nodes / low->nodes, t);
  return {uint64_t(std::llround(nodes)), between(low->lines, high->lines, t),
          between(low->spread, high->spread, t), between(low->margin, high->margin, t)};
}

Level beginner_level(int32_t skill) {
  const BeginnerRow& row = BEGINNERS[std::clamp(skill, 0, FIRST_RATED_SKILL - 1)];
  return {NO_NODE_BUDGET, MAX_MULTI_PV, row.spread,       row.spread,        row.depth,
          row.blind,      row.overlook, row.sure_capture, BEGINNER_SCORE_CAP};
}

int32_t skill_level_elo(int32_t skill) {
  skill = std::clamp(skill, FIRST_RATED_SKILL, MAX_SKILL_LEVEL);
  return MIN_LEVEL_ELO + (MAX_LEVEL_ELO - MIN_LEVEL_ELO) * (skill - FIRST_RATED_SKILL) /
                             (MAX_SKILL_LEVEL - FIRST_RATED_SKILL);
}

bool plays_at_level(const SearchLimits& limits) {
  return limits.level_elo > 0 || limits.beginner != NO_BEGINNER;
}

Level search_level(const SearchLimits& limits) {
  return limits.level_elo > 0 ? level_for(limits.level_elo) : beginner_level(limits.beginner);
}

int choose_level_line(const Level& level, const RootLineResult* lines, int count) {
  int seen[MAX_MULTI_PV];
  judge_lines(level, lines, count, seen);
  const int best_score = *std::max_element(seen, seen + count);
  int chosen = -1, chosen_value = 0;
  for (int i = 0; i < count; ++i) {
    if (seen[i] == UNSEEN) continue;
    const int loss = best_score - seen[i];
    if (chosen >= 0 && loss > level.margin) continue;
    const int bonus = int(next_random() % uint64_t(level.spread + 1));
    const int value = bonus - loss;
    if (chosen < 0 || value > chosen_value) {
      chosen = i;
      chosen_value = value;
    }
  }
  return chosen;
}

void seed_level_random(uint64_t seed) { RandomState = seed; }
