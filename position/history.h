// Per-ply search records, the game history, and making and unmaking moves.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/move.h"

inline constexpr int PLY_RECORDS = 60;
inline constexpr int GAME_HISTORY_SIZE = 2048;
// Commands that make moves outside a search stop here, so that a search from
// the resulting position (about sixty plies) still fits the game history.
inline constexpr int MAX_COMMAND_GAME_PLY = GAME_HISTORY_SIZE - 2 * PLY_RECORDS;

struct PlyRecord {
  int32_t Material;
  int32_t in_check;
  int32_t extension;
  int32_t pawn_count[2];
  int32_t knight_count[2];
  int32_t bishop_count[2];
  int32_t rook_count[2];
  int32_t queen_count[2];
  int32_t piece_count[2];
  Move move;
  Move killer1;
  Move killer2;
  Move mate_killer;
  int32_t move_list_start;  // index into MoveStack
  int32_t pick_end;         // index into MoveStack
  int32_t saved_en_passant;
  int32_t saved_castle_rights;
  int32_t saved_fifty;
  int32_t captured;
  uint64_t saved_key;
};

struct GameRecord {
  Move move;     // 0 for a null move
  uint64_t key;  // HashKey after the move
};

inline PlyRecord PlyRecords[PLY_RECORDS];
inline GameRecord GameHistory[GAME_HISTORY_SIZE];

// Whether a command outside a search has room at the current ply: generating
// there writes the next ply's record, and a move also needs a game-history
// entry (keeping room for a search from the position reached).
inline bool command_has_room(bool making_move) {
  return SearchPly < PLY_RECORDS - 1 && !(making_move && GamePly >= MAX_COMMAND_GAME_PLY);
}

// Makes a generated move of the current position; SearchPly and GamePly rise.
void make_move(Move move);
// Takes back the move last made at SearchPly - 1.
void unmake_move(Move move);
// Passes the turn; records move 0 in the game history.
void make_null_move();
void unmake_null_move();
// True when the current position occurred since the last capture or pawn move.
bool is_repetition();
