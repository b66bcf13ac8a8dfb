// Constant tables of the static evaluation, indexed by side and 0x88 square.
// Black's half of every per-square table is stored ready-made (the White half
// mirrored top to bottom), so no code mirrors a square at run time.
#pragma once

#include <cstdint>

#include "position/board.h"

// Pieces other than pawns are worth their PieceValue in both phases; a pawn
// is worth less in the middlegame.
inline constexpr int32_t PAWN_MIDGAME = 90, PAWN_ENDGAME = PieceValue[PAWN];
inline constexpr int32_t ENDGAME_MATERIAL = 2730, FULL_MATERIAL = 8460;

// Rooks: on the seventh rank (more with the enemy king on the eighth), on a
// file without own pawns (more without any pawns).
inline constexpr int32_t ROOK_ON_SEVENTH = 10, ROOK_ON_SEVENTH_KING_ON_EIGHTH = 30;
inline constexpr int32_t ROOK_OPEN_FILE = 15, ROOK_HALF_OPEN_FILE = 5;
// The bishop pair, per pawn missing from the sixteen.
inline constexpr int32_t BISHOP_PAIR_PER_MISSING_PAWN = 4;

// Pawn structure penalties, middlegame and endgame.
inline constexpr int32_t DOUBLED_PAWN_MIDGAME = 4, DOUBLED_PAWN_ENDGAME = 7;
inline constexpr int32_t UNSUPPORTED_PAWN_MIDGAME = 7, UNSUPPORTED_PAWN_ENDGAME = 14;
// A rook right behind a passed pawn, own (bonus) or enemy (penalty).
inline constexpr int32_t ROOK_BEHIND_PASSED_PAWN = 20;

// Opening terms: a rook shut in by its own king, a centre square attacked by
// own pawns.
inline constexpr int32_t SHUT_IN_ROOK = 60, CENTRE_PAWN_ATTACK = 5;

// A per-square table: value[side][square], 0 off the board.
struct SquareTable {
  int32_t value[2][128];
  constexpr const int32_t* operator[](int side) const { return value[side]; }
};

// White's values as printed, rank 8 first, files a to h.
using Grid = int32_t[64];

// Builds both halves from White's grid; Black's square on rank r holds
// White's value of the same file on rank 9 - r.
constexpr SquareTable by_side(const Grid& white) {
  SquareTable t{};
  for (int row = 0; row < 8; ++row) {
    for (int file = 0; file < 8; ++file) {
      const int rank = 7 - row;
      t.value[WHITE][rank * 16 + file] = white[row * 8 + file];
      t.value[BLACK][row * 16 + file] = white[row * 8 + file];
    }
  }
  return t;
}

// clang-format off
inline constexpr Grid KnightGrid = {
  -20, -15, -10, -10, -10, -10, -15, -20,
  -15,  -5,   2,   2,   2,   0,  -5, -15,
  -10,   0,   8,   8,   8,   8,   0, -10,
  -10,   0,   6,  10,  10,   6,   0, -10,
  -10,   0,   6,  10,  10,   6,   0, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -15,  -5,   0,   2,   2,   0,  -2, -15,
  -20, -15, -10, -10, -10, -10, -15, -20};

inline constexpr Grid KnightOutpostGrid = {
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  6, 10, 10,  6,  0,  0,
   0,  0, 10, 18, 18, 10,  0,  0,
   0,  0, 10, 18, 18, 10,  0,  0,
   0,  0,  0,  8,  8,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0};

inline constexpr Grid BishopGrid = {
   0,  2,  0,  0,  0,  0,  2,  0,
   0,  4,  3,  2,  2,  3,  4,  0,
   2,  5,  8,  8,  8,  8,  5,  2,
   2,  8,  8, 12, 12,  8,  8,  2,
   2,  6,  8, 10, 10,  8,  6,  2,
   2,  4,  8,  6,  6,  8,  4,  2,
   0,  7,  2,  2,  2,  2,  7,  0,
   2, -1, -2, -5, -5, -2, -1,  2};

inline constexpr Grid RookGrid = {
   4,  6,  8, 10, 10,  8,  6,  4,
   8, 10, 12, 14, 14, 12, 10,  8,
   4,  6,  8, 10, 10,  8,  6,  6,
  -1,  1,  3,  5,  5,  3,  1, -1,
  -1,  1,  3,  5,  5,  3,  1, -1,
  -1,  1,  3,  5,  5,  3,  1, -1,
  -1,  1,  3,  5,  5,  3,  1, -1,
  -1,  1,  3,  5,  5,  3,  1, -1};

inline constexpr Grid QueenGrid = {
  -2,  1,  2,  3,  3,  2,  1, -2,
   2,  4,  8, 12, 12,  8,  4,  2,
   1,  4,  6, 12, 12,  6,  4,  1,
   1,  3,  6, 10, 10,  6,  3,  1,
   0,  2,  4,  8,  8,  4,  2,  0,
   0,  1,  4,  4,  4,  4,  1,  0,
  -2,  0,  2,  3,  3,  2,  0, -2,
  -5, -4, -3,  0,  0, -3, -4, -5};

inline constexpr Grid KingMidgameGrid = {
  -20, -20, -20, -20, -20, -20, -20, -20,
  -20, -20, -20, -20, -20, -20, -20, -20,
  -20, -20, -20, -20, -20, -20, -20, -20,
  -20, -20, -20, -20, -20, -20, -20, -20,
  -20, -20, -20, -20, -20, -20, -20, -20,
  -10, -10, -10, -10, -10, -10, -10, -10,
   -1,   0, -10, -10, -10, -10,   0,  -1,
    3,   5,   4,  -5,  -5,  -2,   4,   2};

inline constexpr Grid KingEndgameGrid = {
  -20, -15, -10, -10, -10, -10, -15, -20,
  -15,  -5,   0,   0,   0,   0,  -5, -11,
  -15,   0,   5,   5,   5,   5,   0, -15,
   -8,   0,   5,  12,  12,   5,   0,  -8,
   -8,   0,   5,  12,  12,   5,   0,  -8,
  -15,   0,   5,   5,   5,   5,   0, -15,
  -15,  -5,   0,   0,   0,   0,  -5, -11,
  -20, -15, -10, -10, -10, -10, -15, -20};

inline constexpr Grid PawnGrid = {
   0,  0,  0,   0,   0,  0,  0,  0,
   2,  5,  7,  10,  10,  7,  5,  2,
   0,  3,  5,   8,   8,  5,  3,  0,
  -1,  2,  4,   8,   8,  4,  2, -1,
  -3,  1,  9,  15,  15,  9,  1, -3,
  -4, -1,  1,   0,   0,  1, -1, -4,
  -4, -2, -2, -10, -10, -2, -2, -4,
   0,  0,  0,   0,   0,  0,  0,  0};

inline constexpr Grid PawnOwnKingsideGrid = {
    0,   0,   0,  0,  0,  0,  0,  0,
    0,   0,   0,  0,  0,  0,  0,  0,
    0,   0,   5,  0,  0,  0,  0,  0,
   -3,  -3,  -3, 10,  4,  0,  0,  0,
   -6,  -6,  -6,  6, 10,  4,  4,  4,
   -9,  -9,  -9,  0,  6,  8,  8,  8,
  -12, -12, -12,  0,  0,  9, 10, 10,
    0,   0,   0,  0,  0,  0,  0,  0};

inline constexpr Grid PawnOwnQueensideGrid = {
   0,  0,  0,  0,  0,   0,   0,   0,
   0,  0,  0,  0,  0,   0,   0,   0,
   0,  0,  0,  0,  0,   5,   0,   0,
   0,  0,  0,  4, 10,  -3,  -3,  -3,
   4,  4,  4, 10,  6,  -6,  -6,  -6,
   8,  8,  8,  6,  0,  -9,  -9,  -9,
  10, 10, 10,  0,  0, -12, -12, -12,
   0,  0,  0,  0,  0,   0,   0,   0};

inline constexpr Grid PawnEndgameGrid = {
   0,  0,  0,  0,  0,  0,  0,  0,
  12, 12, 12, 12, 12, 12, 12, 12,
   8,  8,  8,  8,  8,  8,  8,  8,
   4,  4,  4,  4,  4,  4,  4,  4,
   0,  0,  0,  0,  0,  0,  0,  0,
  -4, -4, -4, -4, -4, -4, -4, -4,
  -8, -8, -8, -8, -8, -8, -8, -8,
   0,  0,  0,  0,  0,  0,  0,  0};

inline constexpr Grid KingZoneGrid = {
  3, 3, 3, 3, 3, 3, 3, 3,
  3, 3, 3, 3, 3, 3, 3, 3,
  3, 3, 3, 3, 3, 3, 3, 3,
  3, 3, 3, 3, 3, 3, 3, 3,
  3, 3, 3, 3, 3, 3, 3, 3,
  2, 2, 2, 2, 2, 2, 2, 2,
  1, 1, 1, 1, 1, 1, 1, 1,
  1, 0, 0, 0, 0, 0, 0, 1};
// clang-format on

inline constexpr SquareTable KnightTable = by_side(KnightGrid);
inline constexpr SquareTable KnightOutpostTable = by_side(KnightOutpostGrid);
inline constexpr SquareTable BishopTable = by_side(BishopGrid);
inline constexpr SquareTable RookTable = by_side(RookGrid);
inline constexpr SquareTable QueenTable = by_side(QueenGrid);
inline constexpr SquareTable KingEndgameTable = by_side(KingEndgameGrid);
inline constexpr SquareTable PawnTable = by_side(PawnGrid);
inline constexpr SquareTable PawnTableOwnKingside = by_side(PawnOwnKingsideGrid);
inline constexpr SquareTable PawnTableOwnQueenside = by_side(PawnOwnQueensideGrid);
inline constexpr SquareTable PawnEndgameTable = by_side(PawnEndgameGrid);
inline constexpr SquareTable KingZoneTable = by_side(KingZoneGrid);

// The king's middlegame table is the one that is not a plain mirror: Black's
// b8 holds 4 where White's b1 holds 5.
constexpr SquareTable king_midgame_table() {
  SquareTable t = by_side(KingMidgameGrid);
  t.value[BLACK][B8] = 4;
  return t;
}
inline constexpr SquareTable KingMidgameTable = king_midgame_table();

// Mobility by the number of empty squares a slider sees.
inline constexpr int32_t BishopMobility[16] = {-15, -5, 0,  5,  10, 15, 20, 24,
                                               28,  32, 36, 38, 40, 42, 44, 46};
inline constexpr int32_t RookMobility[16] = {-15, -5, -2, 0,  3,  6,  9,  12,
                                             15,  18, 20, 22, 24, 25, 26, 27};

// Passed-pawn base value by side and rank index (0 = rank 1).
inline constexpr int32_t PassedPawnBase[2][8] = {{0, 5, 10, 20, 35, 55, 90, 0},
                                                 {0, 90, 55, 35, 20, 10, 5, 0}};

// One square towards promotion, by side.
inline constexpr int PawnForward[2] = {16, -16};

// Shelter value of what stands in front of a king, by the king's side and the
// code on the square (own pawn, knight, bishop; anything else 0); `half` for
// the second rank ahead, truncated.
constexpr auto shelter_values() {
  struct Table {
    int32_t value[2][OFF_BOARD + 1];
    int32_t half[2][OFF_BOARD + 1];
  } t{};
  for (int side = WHITE; side <= BLACK; ++side) {
    t.value[side][side * 8 + PAWN] = 18;
    t.value[side][side * 8 + KNIGHT] = 2;
    t.value[side][side * 8 + BISHOP] = 6;
    for (int code = 0; code <= OFF_BOARD; ++code) t.half[side][code] = t.value[side][code] / 2;
  }
  return t;
}
inline constexpr auto ShelterValue = shelter_values();

// King-attack weight of the set of enemy attacker kinds near a king, indexed
// by an attack-map byte shifted right by 3 (1 pawn, 2 minor, 4 rook, 8 queen,
// 16 king).
inline constexpr int32_t AttackerKindsWeight[32] = {
    0, 0, 0, 0,  0, 0, 1, 1,  0, 1, 2, 2,  2, 3, 3, 3,
    0, 0, 0, 0,  1, 1, 2, 2,  2, 3, 3, 3,  3, 3, 3, 3};

// Penalty by the number of unfinished development items.
inline constexpr int32_t DevelopmentPenalty[6] = {0, 10, 21, 41, 65, 100};
