#include "search/level.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The ladder: how a few ratings play, measured against stockfish at the
// same "UCI_Elo"; a rating between two rows plays between them (the node
// budget geometrically, the rest linearly).
struct LevelRow {
  int32_t elo;
  double nodes;
  int32_t lines, spread, margin;
};
constexpr LevelRow LADDER[] = {
    {1250, 254, 4, 119, 248},  // played against stockfish 1350, its lowest
    {1530, 6000, 4, 60, 150},
    {1800, 30000, 3, 30, 100},
    {1950, 350000, 1, 0, 0},  // measured at about 1976 against stockfish 2000
    {2000, 1e12, 1, 0, 0},    // full strength, measured at about 2039: the clock alone limits it
};
static_assert(LADDER[0].elo == MIN_LEVEL_ELO);
static_assert(std::end(LADDER)[-1].elo == MAX_LEVEL_ELO);

// Scores beyond this count as this much when lines are compared: to a weak
// player a mate and a won ending are both just won.
constexpr int LEVEL_SCORE_CAP = 2000;

uint64_t RandomState;

// splitmix64: a fast generator with good bits from any seed.
uint64_t next_random() {
  uint64_t z = (RandomState += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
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

int choose_level_line(const Level& level, const RootLineResult* lines, int count) {
  auto capped = [](int score) { return std::clamp(score, -LEVEL_SCORE_CAP, LEVEL_SCORE_CAP); };
  int best_score = capped(lines[0].score);
  for (int i = 1; i < count; ++i) best_score = std::max(best_score, capped(lines[i].score));
  int chosen = 0, chosen_value = 0;
  for (int i = 0; i < count; ++i) {
    const int loss = best_score - capped(lines[i].score);
    if (i > 0 && loss > level.margin) continue;
    const int bonus = int(next_random() % uint64_t(level.spread + 1));
    const int value = bonus - loss;
    if (i == 0 || value > chosen_value) {
      chosen = i;
      chosen_value = value;
    }
  }
  return chosen;
}

void seed_level_random(uint64_t seed) { RandomState = seed; }
