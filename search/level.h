// Playing levels ("UCI_LimitStrength", "UCI_Elo", "Skill Level"): a weaker
// player made of a node budget that falls with the rating and a choice
// among the best root lines whose spread grows as the rating falls; below
// the ratings, beginners who look one or two plies ahead and now and then
// overlook a capture or the opponent's replies. Without a level nothing
// here is read.
#pragma once

#include <cstdint>

#include "search/search.h"

// The ratings offered, on the scale of Debian's stockfish "UCI_Elo".
inline constexpr int32_t MIN_LEVEL_ELO = 1070;
inline constexpr int32_t MAX_LEVEL_ELO = 2000;
inline constexpr int32_t DEFAULT_LEVEL_ELO = 1500;

// "Skill Level": 0 to FIRST_RATED_SKILL - 1 are the beginners, from there
// on the ratings from MIN_LEVEL_ELO up, and MAX_SKILL_LEVEL full strength.
inline constexpr int32_t MAX_SKILL_LEVEL = 20;
inline constexpr int32_t FIRST_RATED_SKILL = 6;

// To a rated level a mate and a won ending are both just won; a beginner
// tells more material from less however much it has, and a mate from both.
inline constexpr int32_t RATED_SCORE_CAP = 2000;
inline constexpr int32_t BEGINNER_SCORE_CAP = 10000;

// How one level plays: the node budget of a move, the root lines it
// searches and chooses from, the largest random bonus (centipawns) a line
// may get, and the most a chosen line may lose against the best one
// (centipawns). A beginner also has the deepest iteration it searches
// (plies), the chance in percent that it judges a move's lines without the
// replies it searched (by the position right after its own move), the
// chance in percent that it does not see one of its captures, and the
// least piece kind whose capture it always sees (0: none); the ratings
// have 0 for all four. Scores beyond the cap count as the cap when lines
// are compared.
struct Level {
  uint64_t nodes;
  int32_t lines, spread, margin;
  int32_t depth = 0, blind = 0, overlook = 0, sure_capture = 0;
  int32_t score_cap = RATED_SCORE_CAP;
};

// The level that plays at about `elo` (a search's Limits.level_elo).
Level level_for(int32_t elo);
// Beginner level `skill`, 0 to FIRST_RATED_SKILL - 1.
Level beginner_level(int32_t skill);
// The rating a "Skill Level" from FIRST_RATED_SKILL to MAX_SKILL_LEVEL - 1
// plays at.
int32_t skill_level_elo(int32_t skill);
// Whether a search plays at a level, and at which (Limits.level_elo or
// Limits.beginner).
bool plays_at_level(const SearchLimits& limits);
Level search_level(const SearchLimits& limits);
// The index of the line the level plays among lines[0 .. count) of the
// current position: line 0 scores best.
int choose_level_line(const Level& level, const RootLineResult* lines, int count);
// Restarts the level's random numbers; the engine seeds them once at start.
void seed_level_random(uint64_t seed);
