// Playing levels ("UCI_LimitStrength", "UCI_Elo"): a weaker player made of
// a node budget that falls with the rating and a choice among the best root
// lines whose spread grows as the rating falls. Without the limit nothing
// here is read.
#pragma once

#include <cstdint>

#include "search/search.h"

// The ratings offered, on the scale of Debian's stockfish "UCI_Elo".
inline constexpr int32_t MIN_LEVEL_ELO = 1250;
inline constexpr int32_t MAX_LEVEL_ELO = 2000;
inline constexpr int32_t DEFAULT_LEVEL_ELO = 1500;

// How one level plays: the node budget of a move, the root lines it
// searches and chooses from, the largest random bonus (centipawns) a line
// may get, and the most a chosen line may lose against the best one
// (centipawns).
struct Level {
  uint64_t nodes;
  int32_t lines, spread, margin;
};

// The level that plays at about `elo` (a search's Limits.level_elo).
Level level_for(int32_t elo);
// The index of the line the level plays among lines[0 .. count): line 0
// scores best.
int choose_level_line(const Level& level, const RootLineResult* lines, int count);
// Restarts the level's random numbers; the engine seeds them once at start.
void seed_level_random(uint64_t seed);
