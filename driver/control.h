// The search commands: "go", "think", "hint" and "bench", the time for a
// move, and what the engine does with its input while it searches.
#pragma once

#include <cstdint>

#include "search/level.h"
#include "search/search.h"

// "Move Overhead": milliseconds taken off every allocation and "movetime",
// for a GUI or network slow to pass moves on.
inline int64_t MoveOverhead;

// Whether the searches' polls read standard input; "tarvex bench", which
// takes no input, turns it off.
inline bool SearchReadsInput = true;

// The deepest iteration of every search the driver asks for, and the
// longest time (ms) of a timed one: only the fuzz harness lowers them, so
// that each of its inputs stays quick. Copied into each request.
inline int32_t IterationCap = MAX_ITERATION;
inline int64_t SearchTimeCap = NO_STOP_TIME;

// The depth that "go depth" last set, in plies: the iteration limit of the
// console searches ("think", "hint", "bench"). A "go" is bounded only by
// its own parameters.
inline int32_t ConsoleDepth = DEFAULT_SEARCH_DEPTH;

// "UCI_LimitStrength" and "UCI_Elo": whether "go" plays at a level, and at
// which rating. The rating alone changes nothing.
inline bool LimitStrength;
inline int32_t LevelElo = DEFAULT_LEVEL_ELO;
// "Skill Level": below MAX_SKILL_LEVEL "go" plays at that level, unless
// "UCI_LimitStrength" is on.
inline int32_t SkillLevel = MAX_SKILL_LEVEL;

void go_command(const char* args);
// The depth text of a "go" line that asks for a perft count rather than a
// search (its word "perft" anywhere: "go perft N"), or nullptr.
const char* go_perft_depth(const char* args);
// Reads go's parameters word by word into the request: the modes, limits
// and the stop time from the parameters and the clock (printing the
// allocation at the console). Sets the console's depth when the line gives
// one.
void read_go_parameters(const char* args, SearchLimits& request);
// A request with nothing asked yet but the driver's caps.
SearchLimits driver_request();
void think_command(const char* args);
void hint_command(const char* args);

// The stop time of a move from the request's clock and GamePly (a little
// more when pondering); prints the allocation at the console.
int64_t allocate_time(const SearchLimits& request);
// The input half of the search's poll (SearchInput): reads the lines
// waiting; true when one of them stops the search.
bool poll_search_input();
// The oldest line kept during a search, moved into `buffer`; false when
// none waits.
bool take_pending_line(char* buffer, int size);
void clear_pending_lines();
