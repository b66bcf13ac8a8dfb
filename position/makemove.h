// Making and unmaking moves, null moves, the repetition test, and setting up
// ply 0 of the current position.
#pragma once

#include "position/move.h"

// Makes a generated move of the current position; SearchPly and GamePly rise.
void make_move(Move move);
// Takes back the move last made at SearchPly - 1.
void unmake_move(Move move);
// Passes the turn; records move 0 in the game history.
void make_null_move();
void unmake_null_move();
// True when the current position occurred since the last capture or pawn move.
bool is_repetition();
// Sets up ply 0 for a search, perft or a lone evaluation of the current
// position: SearchPly 0 and the material of ply 0 counted from the board.
void prepare_root_ply();
