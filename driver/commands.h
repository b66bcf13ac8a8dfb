// The command loop: reading lines and running the command each one names.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/input.h"
#include "platform/output.h"
#include "platform/process.h"
#include "position/history.h"
#include "search/search.h"

inline constexpr const char* ENGINE_NAME = "Tarvex";
// The build passes the version, made from the project version in CMake.
inline constexpr const char* ENGINE_VERSION = TARVEX_VERSION;



// Commands that make moves outside a search stop here, so that a search from
// the resulting position (about sixty plies) still fits the game history.
inline constexpr int MAX_COMMAND_GAME_PLY = GAME_HISTORY_SIZE - 2 * PLY_RECORDS;
static_assert(MAX_COMMAND_GAME_PLY + DEEPEST_PLY < GAME_HISTORY_SIZE);

// Whether a command outside a search has room at the current ply: generating
// there writes the next ply's record, and a move also needs a game-history
// entry (keeping room for a search from the position reached).
inline bool command_has_room(bool making_move) {
  return SearchPly < PLY_RECORDS - 1 && !(making_move && GamePly >= MAX_COMMAND_GAME_PLY);
}

// The current input line, shared with the search's input polling.
inline char InputLine[INPUT_LINE_SIZE];

// Reads lines from standard input and runs them until the program must end;
// returns its exit status. The whole of main after start-up.
int run_command_loop();
// Runs the command of one line; the line's argument text replaces its
// content.
void dispatch_command(char* line);

// What a command needs of the current position before it may run.
enum PositionNeeds : int {
  NEEDS_ANY_BOARD,
  NEEDS_KINGS,     // exactly one king of each side
  NEEDS_PLAYABLE,  // kings, and the side not to move is not in check
};
// True when the position meets `needs`; false after printing why not.
bool position_usable(PositionNeeds needs);
