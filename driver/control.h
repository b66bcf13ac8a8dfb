// The search commands: "go", "think", "hint" and "bench", the time for a
// move, and what the engine does with its input while it searches.
#pragma once

#include <cstdint>

// Clock state of "go": the side to move's time as last received (less the
// allocations since) and the moves to the next time control (0: none).
inline int64_t TimeLeft;
inline int32_t MovesToGo;
// The side to move's increment per move ("winc"/"binc"), 0 when none.
inline int64_t Increment;

// "Move Overhead": milliseconds taken off every allocation and "movetime",
// for a GUI or network slow to pass moves on.
inline int64_t MoveOverhead;

// Whether the searches' polls read standard input; "tarvex bench", which
// takes no input, turns it off.
inline bool SearchReadsInput = true;

// "go nodes": the node count at which the search stops (0: none).
inline uint64_t NodeLimit;

// "UCI_LimitStrength" and "UCI_Elo": whether "go" plays at a level, and at
// which rating. The rating alone changes nothing.
inline bool LimitStrength;
inline int32_t LevelElo;

void go_command(const char* args);
// The parameters of "go": modes, clock, limits and the stop time.
void read_go_parameters(const char* args);
// Drops the limits of one "go" that later searches must not inherit.
void clear_go_limits();
void think_command(const char* args);
void hint_command(const char* args);
void bench_command(const char* args);
// "tarvex bench": a fixed-depth search of each bench position; its last
// line is "N nodes M nps". Returns the exit status.
int fixed_depth_bench();

// Sets StopTime from TimeLeft, MovesToGo and GamePly; prints the allocation
// at the console.
void allocate_time();
// Reads one line during a search and acts on it; true when the search must
// stop.
bool handle_search_input();
// The oldest line kept during a search, moved into `buffer`; false when
// none waits.
bool take_pending_line(char* buffer, int size);
void clear_pending_lines();
