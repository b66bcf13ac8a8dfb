#include "driver/diagnostics.h"

#include <cstdio>

#include "eval/attackmap.h"
#include "eval/see.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "platform/output.h"
#include "position/board.h"
#include "position/display.h"
#include "position/makemove.h"
#include "position/moveinput.h"

namespace {

// Prints the refusal when the command has no room at the current ply.
bool room_for_ply(bool making_move) {
  if (command_has_room(making_move)) return true;
  print_text("no room for another ply: undo first\n");
  return false;
}

}  // namespace

void board_command(const char*) { print_board(); }

void lists_command(const char*) { print_lists(); }

void moves_command(const char*) {
  if (!room_for_ply(false)) return;
  restart_move_list();
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
    const Move move = MoveStack[i].move;
    print_text("%s %s\n", move_to_text(move).text, gives_check(move) ? "+" : "");
  }
}

void evasions_command(const char*) {
  prepare_root_ply();
  print_text("generating evasions ... \n");
  build_attack_maps();
  generate_evasions();
  for (int i = ply_list_start(0); i < ply_list_end(0); ++i)
    print_text("%s \n", move_to_text(MoveStack[i].move).text);
}

void captures_command(const char*) {
  if (!room_for_ply(false)) return;
  restart_move_list();
  print_text("generating captures ... \n");
  build_attack_maps();
  generate_captures();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
    const Move move = MoveStack[i].move;
    const int value = quicksee(move);
    print_text(" %s (%d)\n", move_to_text(move).text, value);
  }
}

// Refuses a text that is no move of the position, and a move that would
// leave the mover's own king attacked.
void move_command(const char* args) {
  if (!room_for_ply(true)) return;
  restart_move_list();
  const Move move = text_to_move(args);
  if (!move || !make_legal_move(move)) print_text("illegal move: %s\n", args);
}

void setboard_command(const char* args) { read_fen(args); }

// Takes back the last move made outside a search. After a search, "setboard"
// or "evasions" the saved state is gone, and nothing is taken back.
void undo_command(const char*) {
  if (SearchPly <= 0 || GamePly <= 0 || GameHistory[GamePly].move == 0 ||
      GameHistory[GamePly].move != PlyRecords[SearchPly - 1].move) {
    print_text("nothing to undo\n");
    return;
  }
  const Move move = GameHistory[GamePly].move;
  print_text("unmaking move: 0x%x\n", move);
  unmake_move(move);
}
