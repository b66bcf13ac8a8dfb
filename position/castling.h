// Castling: for each right, where the king and its rook start and end, what
// must be empty and unattacked, and the rights and keys that moves leave.
// In standard chess the kings start on the e-file and the rooks in the
// corners. In Chess960 the FEN's castling field tells the rooks' files; the
// king and rook still end on g1/f1 or c1/d1 (g8/f8, c8/d8).
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/move.h"
#include "position/zobrist.h"

// Shared, set only between searches: the "UCI_Chess960" option. The FEN
// reader takes the rooks of the castling field as Chess960 does, and
// castling is written as the king taking its own rook ("e1h1").
inline bool Chess960;

// The rights in their bit order: K, Q, k, q. Index side * 2 + (long side).
inline constexpr int CASTLING_RIGHTS = 4;
inline constexpr int CastlingRight[CASTLING_RIGHTS] = {CASTLE_WK, CASTLE_WQ, CASTLE_BK, CASTLE_BQ};
inline constexpr int STANDARD_KING_FILE = 4;
inline constexpr int StandardRookFile[CASTLING_RIGHTS] = {7, 0, 7, 0};

struct CastlingRule {
  int king_from, rook_from, king_to, rook_to;
  Move move;  // the king's move, flagged; from and to may be one square
  // Every square the king or the rook passes or lands on, but their own
  // two: these must be empty.
  int empty_count;
  uint8_t empty[8];
  // The king's start and the squares it crosses: these must not be
  // attacked. Its destination is left to the legality test after the move,
  // which also sees a line the rook opened.
  int safe_count;
  uint8_t safe[8];
};

struct CastlingSetup {
  CastlingRule rule[CASTLING_RIGHTS];
  int32_t keep_from[128], keep_to[128];  // the rights a move from / to a square keeps
  uint64_t key[16];                      // the key of each CastleRights value
  int rook_file[CASTLING_RIGHTS];
  // Kings on the e-file and rooks in the corners: the castling rook never
  // shields the king's destination.
  bool standard;

  // King files per side and rook files per right; the defaults give
  // standard chess.
  constexpr CastlingSetup(const int (&king_file)[2] = {STANDARD_KING_FILE, STANDARD_KING_FILE},
                          const int (&rook_files)[CASTLING_RIGHTS] = StandardRookFile)
      : rule{}, keep_from{}, keep_to{}, key{}, rook_file{}, standard(true) {
    for (int sq = 0; sq < 128; ++sq) keep_from[sq] = keep_to[sq] = 15;
    for (int i = 0; i < CASTLING_RIGHTS; ++i) {
      const int side = i / 2, back = side * 0x70;
      const bool long_side = i % 2;
      rook_file[i] = rook_files[i];
      standard = standard && king_file[side] == STANDARD_KING_FILE &&
                 rook_files[i] == StandardRookFile[i];
      CastlingRule& c = rule[i];
      c.king_from = back + king_file[side];
      c.rook_from = back + rook_files[i];
      c.king_to = back + (long_side ? 2 : 6);
      c.rook_to = back + (long_side ? 3 : 5);
      c.move = make_move_word(c.king_from, c.king_to, MOVE_CASTLE);
      c.empty_count = c.safe_count = 0;
      for (int sq = back; sq < back + 8; ++sq) {
        const bool king_path = between(sq, c.king_from, c.king_to);
        const bool rook_path = between(sq, c.rook_from, c.rook_to);
        if ((king_path || rook_path) && sq != c.king_from && sq != c.rook_from)
          c.empty[c.empty_count++] = uint8_t(sq);
      }
      // The king's start, then the squares up to its destination.
      const int step = c.king_to > c.king_from ? 1 : -1;
      c.safe[c.safe_count++] = uint8_t(c.king_from);
      for (int sq = c.king_from + step; c.king_from != c.king_to && sq != c.king_to; sq += step)
        c.safe[c.safe_count++] = uint8_t(sq);
      keep_from[c.king_from] &= 15 & ~CastlingRight[side * 2] & ~CastlingRight[side * 2 + 1];
      keep_from[c.rook_from] &= 15 & ~CastlingRight[i];
      keep_to[c.rook_from] &= 15 & ~CastlingRight[i];
    }
    for (int rights = 0; rights < 16; ++rights) {
      key[rights] = ZobristKeys.castle[rights];
      for (int i = 0; i < CASTLING_RIGHTS; ++i)
        if (rights & CastlingRight[i]) key[rights] ^= ZobristKeys.castle_file[i][rook_file[i]];
    }
  }

 private:
  static constexpr bool between(int sq, int a, int b) {
    return (a <= sq && sq <= b) || (b <= sq && sq <= a);
  }
};

inline constexpr CastlingSetup StandardCastling{};

// Per search thread: the castling of the thread's position, set with it.
inline thread_local CastlingSetup Castling;

// The rule of a castling word, told by the king's destination.
inline const CastlingRule& castling_rule(Move move) {
  const int t = move_to(move);
  return Castling.rule[(rank_of(t) ? 2 : 0) + (file_of(t) == 2)];
}

// The rights as Shredder-FEN letters (the rooks' files, "HAha" for all four
// in the standard start), or "-".
struct CastlingText {
  char text[5];
};
inline CastlingText castling_text() {
  CastlingText result{};
  int n = 0;
  for (int i = 0; i < CASTLING_RIGHTS; ++i)
    if (CastleRights & CastlingRight[i])
      result.text[n++] = char((i < 2 ? 'A' : 'a') + Castling.rook_file[i]);
  if (n == 0) result.text[n++] = '-';
  return result;
}
