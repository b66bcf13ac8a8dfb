// The evaluation commands: "eval", "attacks" and "hung".
#include <cstdio>

#include "driver/diagnostics.h"
#include "eval/attackmap.h"
#include "eval/evaluate.h"
#include "eval/see.h"
#include "platform/output.h"
#include "position/board.h"
#include "position/makemove.h"

namespace {

// One map as eight rows of "%02x " fields, rank 8 first.
void print_attack_map(const uint8_t* map) {
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) print_text("%02x ", map[rank * 16 + file]);
    print_text("\n");
  }
}

}  // namespace

// Evaluates from a fresh root ply and prints nothing.
void eval_command(const char*) {
  prepare_root_ply();
  evaluate();
}

void attacks_command(const char*) {
  build_attack_maps();
  print_text("white attacks\n");
  print_attack_map(AttackMap[WHITE]);
  print_text("\nblack attacks\n");
  print_attack_map(AttackMap[BLACK]);
}

void hung_command(const char*) {
  build_attack_maps();
  print_text("hung value: %d\n", hung_value(SideToMove));
}
