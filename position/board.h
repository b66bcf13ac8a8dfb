// The one position of the engine: a padded 0x88 board, the piece lists, the
// scalar position state and the constant tables built once at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

// Piece codes: side * 8 + kind. code >> 3 is the side for pieces, 2 for an
// empty square and 4 for an off-board cell.
inline constexpr int PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6;
inline constexpr int WHITE = 0, BLACK = 1;
inline constexpr int WHITE_PAWN = 1, WHITE_KNIGHT = 2, WHITE_BISHOP = 3, WHITE_ROOK = 4,
                     WHITE_QUEEN = 5, WHITE_KING = 6;
inline constexpr int BLACK_PAWN = 9, BLACK_KNIGHT = 10, BLACK_BISHOP = 11, BLACK_ROOK = 12,
                     BLACK_QUEEN = 13, BLACK_KING = 14;
inline constexpr int EMPTY = 16, OFF_BOARD = 32;

// Squares are 0x88 numbers: rank * 16 + file.
inline constexpr int A1 = 0x00, B1 = 0x01, C1 = 0x02, D1 = 0x03, E1 = 0x04, F1 = 0x05,
                     G1 = 0x06, H1 = 0x07;
inline constexpr int A8 = 0x70, B8 = 0x71, C8 = 0x72, D8 = 0x73, E8 = 0x74, F8 = 0x75,
                     G8 = 0x76, H8 = 0x77;
inline constexpr int NO_SQUARE = 0xC0;

// Castling rights bits.
inline constexpr int CASTLE_WK = 1, CASTLE_WQ = 2, CASTLE_BK = 4, CASTLE_BQ = 8;

// Piece-list pseudo-squares.
inline constexpr int LIST_END = 0x80, LIST_HEAD = 0xB0;

constexpr bool on_board(int sq) { return (sq & ~0x77) == 0; }
constexpr int file_of(int sq) { return sq & 15; }
constexpr int rank_of(int sq) { return sq >> 4; }
constexpr int side_of(int code) { return code >> 3; }
constexpr int kind_of(int code) { return code & 7; }
// Bit of an on-board square in a 64-bit set of squares (bit rank * 8 +
// file), read from a table: cheaper in make and unmake than the shifts.
struct SquareBitTable {
  uint64_t bit[128];
  constexpr SquareBitTable() : bit{} {
    for (int sq = 0; sq < 128; ++sq)
      if (on_board(sq)) bit[sq] = uint64_t(1) << ((sq + (sq & 7)) >> 1);
  }
};
inline constexpr SquareBitTable SquareBits{};
inline uint64_t square_bit(unsigned sq) { return SquareBits.bit[sq]; }
// The a- and h-files as such sets.
inline constexpr uint64_t FILE_A_BITS = 0x0101010101010101ull;
inline constexpr uint64_t FILE_H_BITS = FILE_A_BITS << 7;
// The squares beside each square of such a set, on its rank.
constexpr uint64_t beside(uint64_t set) {
  return (set & ~FILE_A_BITS) >> 1 | (set & ~FILE_H_BITS) << 1;
}
// And back.
constexpr int bit_square(int bit) { return bit + (bit & 0x38); }

// Every search thread owns its own position: the board, the lists and the
// scalar state below are thread-local. Names that stand for a place inside
// them (Board, PieceList, HashKey ...) are views or macros resolved on each
// use, never a pointer or reference bound once to one thread's copy.

// Board: 64 guard cells, the 128 cells of 0x00..0x7F, 64 guard cells.
// Any square plus an offset in -64..+191 stays inside the array.
inline thread_local uint8_t BoardStorage[256];

// Board[sq] and Board + sq reach the calling thread's storage. Indexing the
// array itself (not a pointer into it) lets the compiler fold the offset and
// the thread's base into one %fs-relative access, as the global array was
// one absolute access.
struct BoardView {
  template <typename Index>
  uint8_t& operator[](Index i) const { return BoardStorage[std::ptrdiff_t(i) + 64]; }
  template <typename Index>
  uint8_t* operator+(Index i) const { return BoardStorage + 64 + i; }
};
inline constexpr BoardView Board{};

// PieceList: a node pair (next, prev) for each pseudo-square -64..191.
// Byte 2s is the next square of node s, byte 2s + 1 the previous one.
inline thread_local uint8_t PieceListStorage[512];
struct PieceListView {
  template <typename Index>
  uint8_t& operator[](Index i) const { return PieceListStorage[std::ptrdiff_t(i) + 128]; }
};
inline constexpr PieceListView PieceList{};

// The list helpers index with unsigned values: pseudo-squares are never
// negative, and unsigned indices need no sign extension in the hot paths.
inline int list_next(unsigned sq) { return PieceList[2 * sq]; }
inline int list_prev(unsigned sq) { return PieceList[2 * sq + 1]; }
inline int list_first(unsigned code) { return PieceList[2 * (LIST_HEAD + code)]; }
inline int king_square(int side) { return list_first(side * 8 + KING); }

// Walks the squares holding pieces of one code, in list order. A list ends
// at LIST_END and every square of a piece lies below it: one bit test ends
// the walk.
#define FOR_EACH_PIECE(code, sq) \
  for (int sq = list_first(code); !((sq) & LIST_END); sq = list_next(sq))

// List edits; the order they leave is observable (move generation order).
inline void list_add(unsigned code, unsigned sq) {
  const unsigned head = LIST_HEAD + code;
  const unsigned first = PieceList[2 * head];
  PieceList[2 * sq] = uint8_t(first);
  PieceList[2 * sq + 1] = uint8_t(head);
  PieceList[2 * first + 1] = uint8_t(sq);
  PieceList[2 * head] = uint8_t(sq);
}

inline void list_remove(unsigned sq) {
  const unsigned next = PieceList[2 * sq], prev = PieceList[2 * sq + 1];
  PieceList[2 * prev] = uint8_t(next);
  PieceList[2 * next + 1] = uint8_t(prev);
  PieceList[2 * sq] = PieceList[2 * sq + 1] = 0;
}

// Moves the node of f to the empty square t, keeping the list order.
[[gnu::always_inline]] inline void list_move(unsigned f, unsigned t) {
  const unsigned next = PieceList[2 * f], prev = PieceList[2 * f + 1];
  PieceList[2 * t] = uint8_t(next);
  PieceList[2 * t + 1] = uint8_t(prev);
  PieceList[2 * prev] = uint8_t(t);
  PieceList[2 * next + 1] = uint8_t(t);
  PieceList[2 * f] = PieceList[2 * f + 1] = 0;
}

// The part of the position state that every move saves and unmake puts
// back, kept in one block so that both are one copy. Its fields are reached
// by the names below.
struct PositionState {
  uint64_t key;
  // The squares of each side's pawns, one bit per square (bit rank * 8 +
  // file); the exact key of the pawn-structure cache.
  uint64_t pawn_bits[2];
  int32_t en_passant;
  int32_t castle_rights;
  int32_t fifty;
};
inline thread_local PositionState State = {0, {0, 0}, NO_SQUARE, 0, 0};

// Position globals. The first five are names for fields of the calling
// thread's State, kept as macros so that the code keeps the position's own
// names at no cost: each use is one %fs-relative access, as the separate
// thread-local variables below are. A plain reference would stay bound to
// the first thread's copy, and a thread_local reference is reached through
// a per-thread initialisation check on every use.
#define HashKey (State.key)
#define PawnBits (State.pawn_bits)
#define EnPassant (State.en_passant)
#define CastleRights (State.castle_rights)
#define FiftyCount (State.fifty)
inline thread_local int32_t SideToMove;
inline thread_local int32_t Opponent = 1;
inline thread_local int32_t GamePly;
inline thread_local int32_t SearchPly;

constexpr uint32_t key_low(uint64_t key) { return uint32_t(key); }
constexpr uint32_t key_high(uint64_t key) { return uint32_t(key >> 32); }

// Constant tables, shared by all threads.
struct DirectionEntry {
  uint16_t bits;  // DIR_* pieces that attack across this difference
  int16_t step;   // unit step from the first square towards the second
};

inline constexpr int DIR_BLACK_PAWN = 1, DIR_WHITE_PAWN = 2, DIR_KNIGHT = 4, DIR_BISHOP = 8,
                     DIR_ROOK = 16, DIR_QUEEN = 32, DIR_KING = 64;

inline uint8_t KingDistance[128];
inline DirectionEntry DirectionTableStorage[256];
inline constexpr DirectionEntry* DirectionTable = DirectionTableStorage + 128;

inline int king_distance(int a, int b) { return KingDistance[a > b ? a - b : b - a]; }

// Material values by piece code; EMPTY and OFF_BOARD read 0.
inline constexpr int32_t PieceValue[33] = {
    0, 100, 330, 330, 530, 1050, 10000, 0,
    0, 100, 330, 330, 530, 1050, 10000, 0,
    0};

inline constexpr char PieceChar[16] = {
    0, 'P', 'N', 'B', 'R', 'Q', 'K', 0, 0, 'p', 'n', 'b', 'r', 'q', 'k', 0};

struct RelativeRankTable {
  int32_t rank[2][128];
  constexpr RelativeRankTable() : rank{} {
    for (int sq = 0; sq < 128; ++sq) {
      if (!on_board(sq)) continue;
      rank[WHITE][sq] = rank_of(sq);
      rank[BLACK][sq] = 7 - rank_of(sq);
    }
  }
  constexpr const int32_t* operator[](int side) const { return rank[side]; }
};
inline constexpr RelativeRankTable RelativeRank{};

// Offset lists, in the order the generators and attack maps try them.
inline constexpr int KingOffsets[9] = {-1, 1, 16, -16, 15, 17, -15, -17, 0};
inline constexpr int KnightOffsets[9] = {14, 31, 33, 18, -14, -31, -33, -18, 0};
inline constexpr int BishopDirections[5] = {15, 17, -15, -17, 0};
inline constexpr int RookDirections[5] = {-1, 1, 16, -16, 0};
inline constexpr int QueenDirections[9] = {-1, 1, 16, -16, 15, 17, -15, -17, 0};
inline constexpr int WhitePawnOffsets[3] = {15, 17, 16};
inline constexpr int BlackPawnOffsets[3] = {-17, -15, -16};

// Offset list by piece code (pawns by colour; 0 for codes without pieces).
inline constexpr const int* PieceOffsets[16] = {
    nullptr, WhitePawnOffsets, KnightOffsets, BishopDirections, RookDirections,
    QueenDirections, KingOffsets, nullptr,
    nullptr, BlackPawnOffsets, KnightOffsets, BishopDirections, RookDirections,
    QueenDirections, KingOffsets, nullptr};

inline constexpr const char* START_FEN =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2";

// Empty board, empty lists, scalar state reset (SearchPly is kept).
void clear_position();
// Builds the position's constant tables and sets the start position.
void initialize_position();
// Sets the position from FEN text; 0 when read, -1 after a bad placement
// character (after printing "FEN error ").
int read_fen(const char* text);
// The key of the current position computed from scratch.
uint64_t compute_hash_key();
// One side's PawnBits computed from its pawn list.
uint64_t compute_pawn_bits(int side);
// Total PieceValue of all non-king pieces on the board.
int32_t compute_material();
// True when the piece lists and the board agree: every listed square holds
// the list's code and is listed once, every piece on the board is listed,
// and each node's previous link points back. For debug checks and tests.
bool lists_agree_with_board();
