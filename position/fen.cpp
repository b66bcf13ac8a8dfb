#include <algorithm>
#include <cstdio>

#include "platform/output.h"
#include "position/board.h"
#include "position/castling.h"
#include "position/history.h"
#include "position/zobrist.h"

namespace {

int piece_code(char c) {
  switch (c) {
    case 'P': return WHITE_PAWN;   case 'p': return BLACK_PAWN;
    case 'N': return WHITE_KNIGHT; case 'n': return BLACK_KNIGHT;
    case 'B': return WHITE_BISHOP; case 'b': return BLACK_BISHOP;
    case 'R': return WHITE_ROOK;   case 'r': return BLACK_ROOK;
    case 'Q': return WHITE_QUEEN;  case 'q': return BLACK_QUEEN;
    case 'K': return WHITE_KING;   case 'k': return BLACK_KING;
    default: return 0;
  }
}

// Reads the piece placement; returns the text after its eighth separator, the
// end of the text if it ends early, or nullptr after a bad character.
// Squares beyond the h-file of a rank are dropped, so nothing outside the 64
// squares is written.
const char* read_placement(const char* p) {
  int rank = 7, file = 0;
  for (; *p; ++p) {
    const char c = *p;
    if (c == '/' || c == ' ') {
      file = 0;
      if (--rank < 0) return p + 1;
    } else if (c >= '1' && c <= '8') {
      for (int n = c - '0'; n > 0; --n, ++file)
        if (file < 8) Board[rank * 16 + file] = EMPTY;
    } else if (const int code = piece_code(c)) {
      if (file < 8) {
        const int sq = rank * 16 + file;
        Board[sq] = uint8_t(code);
        list_add(code, sq);
      }
      ++file;
    } else {
      return nullptr;
    }
  }
  return p;
}

// The king's file on its side's back rank, or the standard one.
int castling_king_file(int side) {
  const int king = king_square(side);
  return (king & LIST_END) || rank_of(king) != side * 7 ? STANDARD_KING_FILE : file_of(king);
}

// Chess960: the right of the side's rook on `file` (-1: the outermost rook
// on `wing`'s side of the king, or the corner's file when there is none);
// the file tells the wing when one is given.
void add_chess960_right(int side, int file, bool long_side, const int (&king_file)[2],
                        int (&rook_file)[CASTLING_RIGHTS]) {
  if (file >= 0) {
    long_side = file < king_file[side];
  } else {
    const int rook = side * 8 + ROOK, back = side * 0x70, step = long_side ? 1 : -1;
    file = long_side ? 0 : 7;
    while (file != king_file[side] && Board[back + file] != rook) file += step;
    if (file == king_file[side]) file = long_side ? 0 : 7;
  }
  const int i = side * 2 + long_side;
  CastleRights |= CastlingRight[i];
  rook_file[i] = file;
}

// Reads the castling field at p, at most four characters; returns where the
// en-passant field starts. Chess960 also reads the rooks' file letters
// (Shredder-FEN, X-FEN), which standard chess passes over.
const char* read_castling(const char* p) {
  const int king_file[2] = {castling_king_file(WHITE), castling_king_file(BLACK)};
  int rook_file[CASTLING_RIGHTS] = {StandardRookFile[0], StandardRookFile[1], StandardRookFile[2],
                                    StandardRookFile[3]};
  for (int i = 0; i < 4; ++i, ++p) {
    const char c = *p;
    if (c == 0 || c == ' ') break;
    if (c == '-') {
      CastleRights = 0;
    } else if (Chess960) {
      const int side = c >= 'a' ? BLACK : WHITE, letter = c | 0x20;
      if (letter == 'k' || letter == 'q')
        add_chess960_right(side, -1, letter == 'q', king_file, rook_file);
      else if (letter >= 'a' && letter <= 'h')
        add_chess960_right(side, letter - 'a', false, king_file, rook_file);
    } else {
      switch (c) {
        case 'K': CastleRights |= CASTLE_WK; break;
        case 'Q': CastleRights |= CASTLE_WQ; break;
        case 'k': CastleRights |= CASTLE_BK; break;
        case 'q': CastleRights |= CASTLE_BQ; break;
        default: break;
      }
    }
  }
  if (Chess960) Castling = CastlingSetup(king_file, rook_file);
  // A king's first move ends its side's rights wherever the king stands: a
  // FEN may give rights with the king off its start square, and the king
  // must not walk there and castle. (On its start square this is so anyway.)
  for (int side = WHITE; side <= BLACK; ++side) {
    const int king = king_square(side);
    if (!(king & LIST_END))
      Castling.keep_from[king] &= ~(CastlingRight[side * 2] | CastlingRight[side * 2 + 1]);
  }
  // A longer field's extra characters are passed over, so that the
  // en-passant field is read where it stands.
  while (*p && *p != ' ') ++p;
  if (*p == 0) return p;
  return p + 1;
}

// Only a square of the board is kept: any other text leaves NO_SQUARE, so
// no later reader can index with it.
void read_en_passant(const char* p) {
  if (p[0] < 'a' || p[0] > 'h' || p[1] < '1' || p[1] > '8') return;
  EnPassant = (p[0] - 'a') + (p[1] - '1') * 16;
}

// Every count from 100 on means the same (drawn), so larger ones are cut.
constexpr int32_t MAX_FEN_FIFTY = 9999;

// The halfmove field, the word after the en-passant field at p; 0 when it
// is missing or does not start with a digit.
void read_fifty_count(const char* p) {
  while (*p && *p != ' ') ++p;
  while (*p == ' ') ++p;
  int32_t count = 0;
  for (; *p >= '0' && *p <= '9'; ++p) count = std::min(count * 10 + (*p - '0'), MAX_FEN_FIFTY);
  FiftyCount = count;
}

}  // namespace

uint64_t compute_hash_key() {
  uint64_t key = 0;
  for (int side = WHITE; side <= BLACK; ++side)
    for (int kind = PAWN; kind <= KING; ++kind) {
      const int code = side * 8 + kind;
      FOR_EACH_PIECE(code, sq) key ^= ZobristKeys.piece_square[code][sq];
    }
  key ^= Castling.key[CastleRights & 15];
  if (SideToMove == BLACK) key ^= ZobristKeys.side;
  return key;
}

uint64_t compute_pawn_bits(int side) {
  uint64_t bits = 0;
  FOR_EACH_PIECE(side * 8 + PAWN, sq) bits |= square_bit(sq);
  return bits;
}

// Missing trailing fields keep their cleared values: white to move, no
// castling rights, no en-passant square, a fifty-move count of 0. The
// full-move number is not read.
int read_fen(const char* text) {
  clear_position();
  const char* p = read_placement(text);
  // Also for the partly filled board that a bad text leaves.
  PawnBits[WHITE] = compute_pawn_bits(WHITE);
  PawnBits[BLACK] = compute_pawn_bits(BLACK);
  if (!p) {
    print_text("FEN error \n");
    return -1;
  }
  if (*p) {
    SideToMove = (*p == 'b') ? BLACK : WHITE;
    Opponent = SideToMove ^ 1;
    ++p;
    if (*p) {
      const char* en_passant = read_castling(p + 1);
      read_en_passant(en_passant);
      read_fifty_count(en_passant);
    }
  }
  HashKey = compute_hash_key();
  GameHistory[0].move = 0;
  GameHistory[0].key = HashKey;
  return 0;
}
