/*
 * Prints the calling thread's position as text without changing it: print_board draws the diagram
 * from rank 8 down and then the scalar state, while print_lists dumps the raw links through
 * print_links, once for each byte of the node pair.
 */
#include "position/display.h"

#include <cstdio>

#include "platform/output.h"
#include "position/board.h"
#include "position/castling.h"

namespace {

// Sixteen rows of one byte of every node pair (0 next, 1 previous), from the
// group 0xB0..0xBF down to -64..-49.
void print_links(int byte) {
  // The first row holds the list heads; in the next table, 80 there marks an empty list.
  for (int row = 0xB0; row >= -64; row -= 16) {
    print_text("\n");
    for (int sq = row; sq < row + 16; ++sq) print_text("%3x ", unsigned(PieceList[2 * sq + byte]));
  }
  print_text("\n");
}

}  // namespace

void print_board() {
  print_text("The Board ...\n\n");
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      const int code = Board[rank * 16 + file];
      if (code <= 14) print_text("%3c ", PieceChar[code]);
      else print_text("  . ");
    }
    print_text("\n");
  }
  print_text("Castle: %x\n", unsigned(CastleRights));
  if (Chess960) print_text("castling rooks: %s\n", castling_text().text);
  print_text("fifty: %x\n", unsigned(FiftyCount));
  // A 0x88 square in hex: e3 prints as 24, no square as c0.
  print_text("enpassant: %x\n", unsigned(EnPassant));
  print_text("side: %d\n", SideToMove);
  print_text("total ply: %d\n", GamePly);
  print_text("hash key: %08x%08x \n", key_high(HashKey), key_low(HashKey));
  print_text("\n\n");
}

void print_lists() {
  print_text("Next List ...\n");
  print_links(0);
  print_text("Prev List ...\n");
  print_links(1);
}
