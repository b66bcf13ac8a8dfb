#include <algorithm>
#include <cstdio>

#include "position/board.h"
#include "position/history.h"
#include "position/output.h"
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

// Reads the castling field at p; returns where the en-passant field starts.
const char* read_castling(const char* p) {
  for (int i = 0; i < 4; ++i, ++p) {
    switch (*p) {
      case 0: return p;
      case ' ': return p + 1;
      case 'K': CastleRights |= CASTLE_WK; break;
      case 'Q': CastleRights |= CASTLE_WQ; break;
      case 'k': CastleRights |= CASTLE_BK; break;
      case 'q': CastleRights |= CASTLE_BQ; break;
      case '-': CastleRights = 0; break;
      default: break;
    }
  }
  return *p ? p + 1 : p;
}

void read_en_passant(const char* p) {
  if (p[0] == 0 || p[0] == '-' || p[1] == 0) return;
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
  key ^= ZobristKeys.castle[CastleRights & 15];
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
