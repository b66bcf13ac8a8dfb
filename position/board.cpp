/*
 * Fills the tables indexed by the difference of two squares, resets the calling thread's position
 * and checks it for consistency. initialize_position clears the position, builds both tables,
 * which all threads share, and has read_fen set up the start position, which is thread-local. The
 * board array and the piece lists record the same pieces twice, so clear_position empties both
 * together and lists_agree_with_board compares them.
 */
#include "position/board.h"

#include <cstdlib>
#include <cstring>

#include "position/castling.h"
#include "position/history.h"

namespace {

void build_king_distance() {
  for (int a = 0; a < 128; ++a) {
    if (!on_board(a)) continue;
    for (int b = 0; b < 128; ++b) {
      if (!on_board(b)) continue;
      const int df = std::abs(file_of(a) - file_of(b));
      const int dr = std::abs(rank_of(a) - rank_of(b));
      // In 0x88 numbering a difference fixes the file and rank distances, so all pairs sharing an
      // entry agree: 15 and 17 both give 1.
      KingDistance[std::abs(a - b)] = uint8_t(df > dr ? df : dr);
    }
  }
}

// Marks every difference a - b along the given unit steps. Entries are bit
// sets: the same difference is reached from many origins and must not add up.
void add_slider_lines(const int* directions, int bits) {
  for (int a = 0; a < 120; ++a) {
    for (const int* s = directions; *s; ++s) {
      for (int b = a + *s; on_board(b); b += *s) {
        DirectionTable[a - b].bits |= uint16_t(bits);
        DirectionTable[a - b].step = int16_t(*s);
      }
    }
  }
}

void build_direction_table() {
  std::memset(DirectionTableStorage, 0, sizeof DirectionTableStorage);
  for (const int* o = KnightOffsets; *o; ++o) DirectionTable[*o].bits |= DIR_KNIGHT;
  for (const int* o = KingOffsets; *o; ++o) DirectionTable[*o].bits |= DIR_KING;
  // The index is target minus attacker: a white pawn on e2 (0x14) hits d3 (0x23), a difference of
  // 15.
  DirectionTable[15].bits |= DIR_WHITE_PAWN;
  DirectionTable[17].bits |= DIR_WHITE_PAWN;
  DirectionTable[-15].bits |= DIR_BLACK_PAWN;
  DirectionTable[-17].bits |= DIR_BLACK_PAWN;
  add_slider_lines(BishopDirections, DIR_BISHOP | DIR_QUEEN);
  add_slider_lines(RookDirections, DIR_ROOK | DIR_QUEEN);
}

}  // namespace

void clear_position() {
  std::memset(BoardStorage, OFF_BOARD, sizeof BoardStorage);
  std::memset(PieceListStorage, 0, sizeof PieceListStorage);
  for (int sq = 0; sq < 128; ++sq)
    if (on_board(sq)) Board[sq] = EMPTY;
  for (int code = 0; code < 16; ++code) PieceList[2 * (LIST_HEAD + code)] = LIST_END;
  CastleRights = 0;
  // read_fen edits Castling's masks and, in Chess960, replaces it whole, so the last position's
  // setup must not carry over.
  Castling = StandardCastling;
  SideToMove = WHITE;
  Opponent = BLACK;
  HashKey = 0;
  PawnBits[WHITE] = PawnBits[BLACK] = 0;
  EnPassant = NO_SQUARE;
  FiftyCount = 0;
  GamePly = 0;
}

// Both sides add up: the start position gives 2 * 4230 = 8460.
int32_t compute_material() {
  int32_t material = 0;
  for (int code = WHITE_PAWN; code <= BLACK_QUEEN; ++code) {
    if (kind_of(code) == KING) continue;
    FOR_EACH_PIECE(code, sq) material += PieceValue[code];
  }
  return material;
}

bool lists_agree_with_board() {
  int listed = 0, pieces = 0;
  for (int code = 0; code < 16; ++code) {
    int prev = LIST_HEAD + code;
    FOR_EACH_PIECE(code, sq) {
      if (!on_board(sq) || Board[sq] != code || list_prev(sq) != prev || ++listed > 64)
        return false;
      prev = sq;
    }
  }
  for (int sq = 0; sq < 128; ++sq)
    if (on_board(sq) && Board[sq] != EMPTY) ++pieces;
  // Each listed square was matched to its piece above, so equal counts mean no piece is unlisted.
  return listed == pieces;
}

void initialize_position() {
  PlyRecords[0].move_list_start = 0;
  PlyRecords[1].move_list_start = 0;
  SearchPly = 0;
  clear_position();
  build_king_distance();
  build_direction_table();
  read_fen(START_FEN);
}
