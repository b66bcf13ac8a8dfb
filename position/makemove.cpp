#include "position/makemove.h"

#include <cassert>
#include <cstddef>

#include "position/board.h"
#include "position/castling.h"
#include "position/history.h"
#include "position/zobrist.h"

namespace {

// A node that no piece uses (an off-board cell of the 0x88 gap), where the
// rook's node waits while king and rook swap squares (Chess960).
constexpr unsigned PARKED = 0x08;

// Moves the king's and the rook's nodes of a castling move (or back, with
// the squares swapped), in an order that lands each on a free node; both
// keep their places in their lists.
[[gnu::noinline]] void move_castling_nodes(unsigned king_from, unsigned king_to,
                                           unsigned rook_from, unsigned rook_to) {
  if (king_to == rook_from) {
    if (rook_to == king_from) {
      list_move(rook_from, PARKED);
      list_move(king_from, king_to);
      list_move(PARKED, rook_to);
    } else {
      list_move(rook_from, rook_to);
      list_move(king_from, king_to);
    }
    return;
  }
  if (king_from != king_to) list_move(king_from, king_to);
  if (rook_from != rook_to) list_move(rook_from, rook_to);
}

inline uint64_t psq(std::size_t code, std::size_t sq) { return ZobristKeys.piece_square[code][sq]; }

// The castling rights left after a move from f to t, with their keys.
inline uint64_t update_castle_rights(uint64_t key, std::size_t f, std::size_t t) {
  if (CastleRights) {
    const int32_t rights = CastleRights & Castling.keep_from[f] & Castling.keep_to[t];
    if (rights != CastleRights) {
      key ^= Castling.key[CastleRights] ^ Castling.key[rights];
      CastleRights = rights;
    }
  }
  return key;
}

// The end of every move: key, material, turn and the game history entry.
inline void finish_move(Move move, uint64_t key, int32_t material) {
  HashKey = key;
  PlyRecords[SearchPly].Material = material;
  SideToMove ^= 1;
  Opponent ^= 1;
  ++GamePly;
  GameHistory[GamePly].move = move;
  GameHistory[GamePly].key = key;
  assert(lists_agree_with_board());
}

// The first steps of every move: the ply's saves, the ply count, no
// en-passant square; returns the key with the turn passed and the mover p
// lifted from its square f (t is the to-square).
inline uint64_t begin_move(Move move, std::size_t f, std::size_t t, int p) {
  PlyRecord& r = PlyRecords[SearchPly];
  r.saved = State;
  r.captured = Board[t];
  r.move = move;
  ++SearchPly;
  EnPassant = NO_SQUARE;
  return HashKey ^ ZobristKeys.side ^ psq(p, f);
}

// The double push leaves its en-passant square.
inline void set_en_passant(int f, int t) {
  // Only a double push moves a pawn 32 cells: t - f + 32 is 0 or 64. A
  // select, not a branch: double and single pushes come in no order a
  // predictor learns.
  const bool double_push = ((t - f + 32) & ~64) == 0;
  EnPassant = double_push ? (f + t) >> 1 : NO_SQUARE;
}

// A pawn move that neither captures nor promotes.
[[gnu::noinline]] void make_pawn_push(Move move) {
  const std::size_t f = move_from(move), t = move_to(move);
  const int p = Board[f];
  const uint64_t key = begin_move(move, f, t, p);
  const int32_t material = PlyRecords[SearchPly - 1].Material;
  FiftyCount = 0;
  Board[t] = uint8_t(p);
  Board[f] = EMPTY;
  list_move(f, t);
  PawnBits[SideToMove] ^= square_bit(f) ^ square_bit(t);
  set_en_passant(f, t);
  finish_move(move, update_castle_rights(key ^ psq(p, t), f, t), material);
}

// A capture on the to-square that is neither en passant nor a promotion.
[[gnu::noinline]] void make_plain_capture(Move move) {
  const std::size_t f = move_from(move), t = move_to(move);
  const int side = SideToMove, p = Board[f];
  uint64_t key = begin_move(move, f, t, p);
  const PlyRecord& r = PlyRecords[SearchPly - 1];
  const int victim = r.captured;
  const int32_t material = r.Material;
  FiftyCount = 0;
  list_remove(t);
  key ^= psq(victim, t) ^ psq(p, t);
  if (kind_of(victim) == PAWN) PawnBits[side ^ 1] ^= square_bit(t);
  if (kind_of(p) == PAWN) PawnBits[side] ^= square_bit(f) ^ square_bit(t);
  Board[t] = uint8_t(p);
  Board[f] = EMPTY;
  list_move(f, t);
  finish_move(move, update_castle_rights(key, f, t), material - PieceValue[victim]);
}

// Castling: king and rook leave their squares, then both land, since they
// may start on each other's destinations or stay where they are.
[[gnu::noinline]] void make_castling(Move move) {
  const CastlingRule& c = castling_rule(move);
  const int king = SideToMove * 8 + KING, rook = SideToMove * 8 + ROOK;
  uint64_t key = begin_move(move, c.king_from, c.king_to, king);
  PlyRecords[SearchPly - 1].captured = EMPTY;
  ++FiftyCount;
  Board[c.king_from] = Board[c.rook_from] = EMPTY;
  Board[c.king_to] = uint8_t(king);
  Board[c.rook_to] = uint8_t(rook);
  move_castling_nodes(c.king_from, c.king_to, c.rook_from, c.rook_to);
  key ^= psq(king, c.king_to) ^ psq(rook, c.rook_from) ^ psq(rook, c.rook_to);
  finish_move(move, update_castle_rights(key, c.king_from, c.king_to),
              PlyRecords[SearchPly - 1].Material);
}

[[gnu::noinline]] void unmake_castling(Move move) {
  const CastlingRule& c = castling_rule(move);
  Board[c.king_to] = Board[c.rook_to] = EMPTY;
  Board[c.king_from] = uint8_t(SideToMove * 8 + KING);
  Board[c.rook_from] = uint8_t(SideToMove * 8 + ROOK);
  move_castling_nodes(c.king_to, c.king_from, c.rook_to, c.rook_from);
  assert(lists_agree_with_board());
}

// En passant, a promotion or castling. The first two are pawn moves.
[[gnu::noinline]] void make_other_move(Move move) {
  if (move & MOVE_CASTLE) return make_castling(move);
  const std::size_t f = move_from(move), t = move_to(move);
  const int side = SideToMove, p = Board[f];
  uint64_t key = begin_move(move, f, t, p);
  PlyRecord& r = PlyRecords[SearchPly - 1];
  int32_t material = r.Material;
  FiftyCount = 0;

  if (move & MOVE_CAPTURE) {
    if (move & MOVE_EN_PASSANT) {
      const int victim_sq = side == WHITE ? t - 16 : t + 16;
      const int victim = side == WHITE ? BLACK_PAWN : WHITE_PAWN;
      list_remove(victim_sq);
      Board[victim_sq] = EMPTY;
      r.captured = victim;
      key ^= psq(victim, victim_sq);
      PawnBits[side ^ 1] ^= square_bit(victim_sq);
    } else {
      list_remove(t);
      key ^= psq(r.captured, t);
      if (kind_of(r.captured) == PAWN) PawnBits[side ^ 1] ^= square_bit(t);
    }
    material -= PieceValue[r.captured];
  }

  if (move & MOVE_PROMOTION_MASK) {
    const int n = promotion_kind(move) + side * 8;
    Board[t] = uint8_t(n);
    list_remove(f);
    list_add(n, t);
    key ^= psq(n, t);
    material += PieceValue[n] - PieceValue[PAWN];
    PawnBits[side] ^= square_bit(f);
  } else {
    Board[t] = uint8_t(p);
    list_move(f, t);
    key ^= psq(p, t);
    if (kind_of(p) == PAWN) PawnBits[side] ^= square_bit(f) ^ square_bit(t);
  }
  Board[f] = EMPTY;

  finish_move(move, update_castle_rights(key, f, t), material);
}

// Takes back a capture, promotion or castling whose mover q stands on the
// to-square (now emptied); the position state is already restored.
[[gnu::noinline]] void unmake_other_move(Move move, int q) {
  if (move & MOVE_CASTLE) return unmake_castling(move);
  const std::size_t f = move_from(move), t = move_to(move);
  const int captured = PlyRecords[SearchPly].captured;
  if (move & MOVE_PROMOTION_MASK) {
    const int pawn = SideToMove * 8 + PAWN;
    list_remove(t);
    list_add(pawn, f);
    Board[f] = uint8_t(pawn);
  } else {
    list_move(t, f);
    Board[f] = uint8_t(q);
  }

  if (move & MOVE_CAPTURE) {
    if (move & MOVE_EN_PASSANT) {
      if (rank_of(t) == 5) {
        Board[t - 16] = BLACK_PAWN;
        list_add(BLACK_PAWN, t - 16);
      } else {
        Board[t + 16] = WHITE_PAWN;
        list_add(WHITE_PAWN, t + 16);
      }
    } else {
      Board[t] = uint8_t(captured);
      list_add(captured, t);
    }
  }

  assert(lists_agree_with_board());
}

}  // namespace

void make_move(Move move) {
  assert(SearchPly >= 0 && SearchPly < PLY_RECORDS - 1);
  assert(GamePly >= 0 && GamePly < GAME_HISTORY_SIZE - 1);
  // Most moves are quiet moves of a piece: no capture, pawn or rook jump.
  // Pawn pushes, plain captures and the rest take their own functions, so
  // that each path stays short.
  if (move & (MOVE_CAPTURE | MOVE_PAWN | MOVE_PROMOTION_MASK | MOVE_CASTLE)) {
    if (move & (MOVE_EN_PASSANT | MOVE_PROMOTION_MASK | MOVE_CASTLE)) make_other_move(move);
    else if (move & MOVE_CAPTURE) make_plain_capture(move);
    else make_pawn_push(move);
    return;
  }
  const std::size_t f = move_from(move), t = move_to(move);
  const int p = Board[f];
  const uint64_t key = begin_move(move, f, t, p) ^ psq(p, t);
  ++FiftyCount;
  Board[t] = uint8_t(p);
  Board[f] = EMPTY;
  list_move(f, t);
  finish_move(move, update_castle_rights(key, f, t), PlyRecords[SearchPly - 1].Material);
}

void unmake_move(Move move) {
  assert(SearchPly > 0 && GamePly > 0);
  --SearchPly;
  const PlyRecord& r = PlyRecords[SearchPly];
  SideToMove ^= 1;
  Opponent ^= 1;
  --GamePly;
  State = r.saved;

  const std::size_t f = move_from(move), t = move_to(move);
  const int q = Board[t];
  Board[t] = EMPTY;
  if (!(move & (MOVE_CAPTURE | MOVE_PROMOTION_MASK | MOVE_CASTLE))) {
    list_move(t, f);
    Board[f] = uint8_t(q);
    assert(lists_agree_with_board());
    return;
  }

  unmake_other_move(move, q);
}

void make_null_move() {
  assert(SearchPly >= 0 && SearchPly < PLY_RECORDS - 1);
  assert(GamePly >= 0 && GamePly < GAME_HISTORY_SIZE - 1);
  PlyRecord& r = PlyRecords[SearchPly];
  PlyRecord& next = PlyRecords[SearchPly + 1];
  r.saved = State;
  r.captured = 0;
  next.Material = r.Material;
  next.move_list_start = r.move_list_start;
  HashKey ^= ZobristKeys.side;
  EnPassant = NO_SQUARE;
  ++FiftyCount;
  ++GamePly;
  GameHistory[GamePly].move = 0;
  GameHistory[GamePly].key = HashKey;
  SideToMove ^= 1;
  Opponent ^= 1;
  ++SearchPly;
}

void unmake_null_move() {
  assert(SearchPly > 0 && GamePly > 0);
  --SearchPly;
  State = PlyRecords[SearchPly].saved;
  --GamePly;
  SideToMove ^= 1;
  Opponent ^= 1;
}

bool is_repetition() {
  const int g = GamePly, f = FiftyCount;
  if (f <= 0) return false;
  for (int i = g - f < 0 ? 0 : g - f; i < g; ++i)
    if (GameHistory[i].key == HashKey) return true;
  return false;
}

void prepare_root_ply() {
  SearchPly = 0;
  PlyRecords[0].Material = compute_material();
}
