// Console commands for looking at and stepping through the position. Each
// takes the argument text of its line.
#pragma once

#include "position/board.h"
#include "position/history.h"
#include "search/search.h"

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

void board_command(const char* args);
void lists_command(const char* args);
void moves_command(const char* args);
void evasions_command(const char* args);
void captures_command(const char* args);
void move_command(const char* args);
void setboard_command(const char* args);
void undo_command(const char* args);
// "perft N": counts, times and prints the move paths to depth N (0 to
// PERFT_MAX_DEPTH, less near the end of the game history); anything else is
// refused with one line.
void perft_command(const char* args);
// "go perft N": each legal root move with the move paths of N plies that
// start with it ("e2e4: 20"), a blank line, then "Nodes searched: T", the
// form move-generator comparison tools read. N is cut to 1 .. the deepest
// perft the position allows.
void divided_perft(int depth);

// Evaluation commands.
void eval_command(const char* args);
void attacks_command(const char* args);
void hung_command(const char* args);
