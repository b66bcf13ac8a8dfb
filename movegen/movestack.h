// The stack of per-ply move lists filled by the generators.
#pragma once

#include <cstdint>

#include "position/history.h"
#include "position/move.h"

struct MoveEntry {
  Move move;
  int32_t score;
};

// No position has more than 27 pseudo-legal moves per piece (a queen), so
// MOVES_PER_PLY bounds any list, even of a board set from an odd FEN, and
// every search ply fits without a room check in the generators.
inline constexpr int MOVES_PER_PLY = 27 * 64;
inline constexpr int MOVE_STACK_SIZE = MOVES_PER_PLY * PLY_RECORDS;

inline thread_local MoveEntry MoveStack[MOVE_STACK_SIZE];  // per search thread

// The list of a ply runs from its start to the next ply's start.
inline int ply_list_start(int ply) { return PlyRecords[ply].move_list_start; }
inline int ply_list_end(int ply) { return PlyRecords[ply + 1].move_list_start; }

// The current ply's list starts at the stack's first entry: for work outside
// a search, which keeps no lists below the current ply.
inline void restart_move_list() { PlyRecords[SearchPly].move_list_start = 0; }
