/*
 * Saves the calling thread's position into a PositionCopy, restores it from one, and compares two
 * copies. Saving and restoring mirror each other field by field, and same_position reads the same
 * fields, so a new field has to be handled in all three. History beyond game_ply is left out
 * throughout.
 */
#include "position/copy.h"

#include <cstddef>
#include <cstring>

namespace {

// The squares of one piece code in a copy's lists, as a set of board bits.
uint64_t list_squares(const PositionCopy& copy, int code) {
  // The copy's bytes are laid out as PieceListStorage: node s at 2 * s + 128.
  const auto next = [&](unsigned sq) { return unsigned(copy.lists[2 * sq + 128]); };
  uint64_t squares = 0;
  int steps = 0;
  // The step limit ends the walk even if the links form a loop; a list can hold at most 64
  // squares.
  for (unsigned sq = next(LIST_HEAD + code); !(sq & LIST_END) && steps < 64; sq = next(sq), ++steps)
    squares |= square_bit(sq);
  return squares;
}

}  // namespace

void save_position(PositionCopy& copy) {
  std::memcpy(copy.board, BoardStorage, sizeof BoardStorage);
  std::memcpy(copy.lists, PieceListStorage, sizeof PieceListStorage);
  copy.state = State;
  copy.castling = Castling;
  copy.side = SideToMove;
  copy.opponent = Opponent;
  copy.game_ply = GamePly;
  copy.search_ply = SearchPly;
  std::memcpy(copy.history, GameHistory, sizeof(GameRecord) * size_t(GamePly + 1));
}

void restore_position(const PositionCopy& copy) {
  std::memcpy(BoardStorage, copy.board, sizeof BoardStorage);
  std::memcpy(PieceListStorage, copy.lists, sizeof PieceListStorage);
  State = copy.state;
  Castling = copy.castling;
  SideToMove = copy.side;
  Opponent = copy.opponent;
  GamePly = copy.game_ply;
  SearchPly = copy.search_ply;
  // Relies on GamePly being restored above: with the thread's old ply the wrong number of entries
  // would be copied.
  std::memcpy(GameHistory, copy.history, sizeof(GameRecord) * size_t(GamePly + 1));
}

bool same_position(const PositionCopy& a, const PositionCopy& b) {
  if (std::memcmp(a.board, b.board, sizeof a.board) != 0) return false;
  for (int code = 0; code < 16; ++code)
    if (list_squares(a, code) != list_squares(b, code)) return false;
  // Compared field by field because the struct can end in padding, whose bytes may differ between
  // equal states.
  const PositionState &s = a.state, &t = b.state;
  if (s.key != t.key || s.pawn_bits[0] != t.pawn_bits[0] || s.pawn_bits[1] != t.pawn_bits[1] ||
      s.en_passant != t.en_passant || s.castle_rights != t.castle_rights || s.fifty != t.fifty)
    return false;
  // The setup without its padding: the bytes up to its last field, then it.
  if (std::memcmp(&a.castling, &b.castling, offsetof(CastlingSetup, standard)) != 0 ||
      a.castling.standard != b.castling.standard)
    return false;
  // Has to precede the history loop, which counts by a.game_ply for both copies.
  if (a.side != b.side || a.opponent != b.opponent || a.game_ply != b.game_ply ||
      a.search_ply != b.search_ply)
    return false;
  for (int ply = 0; ply <= a.game_ply; ++ply)
    if (a.history[ply].move != b.history[ply].move || a.history[ply].key != b.history[ply].key)
      return false;
  return true;
}
