// Per-ply search records and the game history; making and unmaking moves
// (position/makemove.h) writes them.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/makemove.h"
#include "position/move.h"

inline constexpr int PLY_RECORDS = 60;
inline constexpr int GAME_HISTORY_SIZE = 2048;

// Aligned to 64 bytes, which makes it 128: two cache lines, and indexing by
// ply a shift.
struct alignas(64) PlyRecord {
  int32_t Material;
  int32_t extension;
  int32_t pawn_count[2];
  int32_t knight_count[2];
  int32_t bishop_count[2];
  int32_t rook_count[2];
  int32_t queen_count[2];
  int32_t piece_count[2];
  Move move;
  int32_t move_list_start;  // index into MoveStack
  int32_t pick_end;         // index into MoveStack
  int32_t captured;
  PositionState saved;  // as it was before the move made at this ply
};

static_assert(sizeof(PlyRecord) == 128);

struct GameRecord {
  Move move;     // 0 for a null move
  uint64_t key;  // HashKey after the move
};

// Per search thread.
inline thread_local PlyRecord PlyRecords[PLY_RECORDS];
inline thread_local GameRecord GameHistory[GAME_HISTORY_SIZE];

// True when the last move made is a null move (entry 0 is the start
// position's, not a move).
inline bool after_null_move() { return GamePly > 0 && GameHistory[GamePly].move == 0; }
