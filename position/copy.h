// A copy of the position: every field of the calling thread's position and
// game history. Helper threads start from one, the engine's reset restores
// an empty one before it reads the start position, and the tests and the
// fuzz harness compare positions through it, so a field added to the
// position is added here once and reaches all of them.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/castling.h"
#include "position/history.h"

struct PositionCopy {
  uint8_t board[sizeof BoardStorage];
  uint8_t lists[sizeof PieceListStorage];
  PositionState state;
  CastlingSetup castling;
  int32_t side, opponent, game_ply, search_ply;
  // Entries 0 .. game_ply; the rest is left as it is by save and restore.
  GameRecord history[GAME_HISTORY_SIZE];
};

// The calling thread's position into `copy`, and back.
void save_position(PositionCopy& copy);
void restore_position(const PositionCopy& copy);
// Whether two copies hold the same position: every field equal, the piece
// lists compared as the set of squares of each code (taking a move back
// may put a piece elsewhere in its list), the history up to game_ply.
bool same_position(const PositionCopy& a, const PositionCopy& b);
