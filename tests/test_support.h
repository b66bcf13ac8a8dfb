// Shared helpers for the unit tests.
#pragma once

#include <array>
#include <cstring>
#include <string>

#include "position/board.h"
#include "position/history.h"

// Runs initialize() once per test binary.
inline void ensure_initialized() {
  static bool done = false;
  if (!done) {
    initialize();
    done = true;
  }
}

// Sets a position for a test: the engine's start-up state, then the FEN.
inline void set_position(const char* fen) {
  ensure_initialized();
  SearchPly = 0;
  read_fen(fen);
  PlyRecords[0].Material = compute_material();
}

// Everything make/unmake must restore.
struct PositionSnapshot {
  std::array<uint8_t, 256> board;
  std::array<uint8_t, 512> lists;
  int castle, side, opponent, ep, fifty, game_ply, search_ply;
  uint64_t key;

  static PositionSnapshot take() {
    PositionSnapshot s;
    std::memcpy(s.board.data(), BoardStorage, 256);
    std::memcpy(s.lists.data(), PieceListStorage, 512);
    s.castle = CastleRights;
    s.side = SideToMove;
    s.opponent = Opponent;
    s.ep = EnPassant;
    s.fifty = FiftyCount;
    s.game_ply = GamePly;
    s.search_ply = SearchPly;
    s.key = HashKey;
    return s;
  }
};

// The squares of one piece list, in list order, as "h2 g2 ...".
inline std::string list_text(int code) {
  std::string out;
  FOR_EACH_PIECE(code, sq) {
    if (!out.empty()) out += ' ';
    out += char('a' + file_of(sq));
    out += char('1' + rank_of(sq));
  }
  return out;
}

// Square from its name, such as "e4".
inline int square(const char* name) { return (name[0] - 'a') + (name[1] - '1') * 16; }
