#include "position/display.h"

#include <cstdio>

#include "position/board.h"

namespace {

// Sixteen rows of one byte of every node pair (0 next, 1 previous), from the
// group 0xB0..0xBF down to -64..-49.
void print_links(int byte) {
  for (int row = 0xB0; row >= -64; row -= 16) {
    std::printf("\n");
    for (int sq = row; sq < row + 16; ++sq) std::printf("%3x ", unsigned(PieceList[2 * sq + byte]));
  }
  std::printf("\n");
}

}  // namespace

void print_board() {
  std::printf("The Board ...\n\n");
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      const int code = Board[rank * 16 + file];
      if (code <= 14) std::printf("%3c ", PieceChar[code]);
      else std::printf("  . ");
    }
    std::printf("\n");
  }
  std::printf("Castle: %x\n", unsigned(CastleRights));
  std::printf("fifty: %x\n", unsigned(FiftyCount));
  std::printf("enpassant: %x\n", unsigned(EnPassant));
  std::printf("side: %d\n", SideToMove);
  std::printf("total ply: %d\n", GamePly);
  std::printf("hash key: %08x%08x \n", key_high(HashKey), key_low(HashKey));
  std::printf("\n\n");
}

void print_lists() {
  std::printf("Next List ...\n");
  print_links(0);
  std::printf("Prev List ...\n");
  print_links(1);
}
