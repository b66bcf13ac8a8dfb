// Arbitrary text through the FEN reader, then every line of two moves from
// the position it gives, with the position checked after each step.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "driver/commands.h"
#include "driver/control.h"
#include "driver/engine.h"
#include "eval/evaluate.h"
#include "eval/see.h"
#include "fuzz/harness.h"
#include "movegen/movegen.h"
#include "platform/clock.h"
#include "position/board.h"
#include "position/castling.h"
#include "position/copy.h"
#include "position/makemove.h"
#include "search/search.h"

namespace {

constexpr int WALK_DEPTH = 2;

void fail(const char* what, Move move) {
  std::fprintf(stderr, "%s (move 0x%x)\n", what, move);
  std::abort();
}

// Every legal move of the full generator that the other generators must
// also give: all of them when in check (the evasions), otherwise the
// captures and the queen promotions (under-promotions are no captures' job). The evaluation runs first, as in the search:
// both generators read its attack maps.
void compare_generators() {
  evaluate();
  const bool checked = in_check(SideToMove);
  if (checked) generate_evasions();
  else generate_captures();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i)
    quicksee(MoveStack[i].move);
  const int others_start = ply_list_start(SearchPly), others_end = ply_list_end(SearchPly);
  // The full list goes after the other one, at the next ply's place.
  PlyRecords[SearchPly].move_list_start = others_end;
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
    const Move move = MoveStack[i].move;
    const uint32_t promotion = move & MOVE_PROMOTION_MASK;
    const bool wanted = checked || promotion == PROMOTE_QUEEN ||
                        ((move & MOVE_CAPTURE) && promotion == 0);
    if (!wanted || !make_legal_move(move)) continue;
    unmake_move(move);
    bool found = false;
    for (int j = others_start; j < others_end && !found; ++j) found = MoveStack[j].move == move;
    if (!found) fail(checked ? "a legal move is missing from the evasions"
                             : "a legal capture is missing from the captures", move);
  }
  PlyRecords[SearchPly].move_list_start = others_start;
}

// Makes every generated move, checks the position after it and after its
// unmake, and goes on below the legal ones.
void walk_moves(int depth, bool key_known) {
  compare_generators();
  // What make followed by unmake must give back.
  PositionCopy before, after;
  save_position(before);
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
    const Move move = MoveStack[i].move;
    make_move(move);
    require_sound_position("after make_move");
    if (key_known && HashKey != compute_hash_key()) fail("make_move left a wrong key", move);
    if (depth > 1 && !in_check(Opponent)) walk_moves(depth - 1, key_known);
    unmake_move(move);
    require_sound_position("after unmake_move");
    save_position(after);
    if (!same_position(after, before)) fail("unmake_move did not restore the position", move);
    if (MoveStack[i].move != move) fail("the move list changed under the walk", move);
  }
}

// A two-ply search of the position read, of a second at most (quiescence
// in a made-up position can take millions of nodes); its move must be a
// legal one. The fuzzer's own standard input is not read.
void search_position() {
  SearchReadsInput = false;
  SearchLimits request;
  request.depth = 2;
  request.stop_time = clock_ms() + 1000;
  iterate(request);
  SearchReadsInput = true;
  require_sound_position("after the search");
  SearchPly = 0;
  restart_move_list();
  if (!first_legal_move()) return;
  // A completed first iteration leaves a legal line; a search stopped in it
  // answers with the first root move it would have searched.
  const Move line_move = Worker.root_line_length > 0 ? Worker.root_line[0] : 0;
  const Move best = FirstIterationDone ? line_move : first_root_move();
  if (!is_legal_here(best)) fail("the search left no legal best move", best);
}

// Reads the text as a FEN and walks its moves; false when the position
// cannot be played.
bool read_and_walk(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) reset_engine_state();
  ready = true;
  // A block of exactly the text's size, so that reading past its end is seen.
  const std::unique_ptr<char[]> text(new char[size + 1]);
  std::memcpy(text.get(), data, size);
  text[size] = 0;
  SearchPly = 0;
  // Texts of odd length are read and walked as Chess960, the others as
  // standard chess, so that both castling readers and rules are exercised.
  Chess960 = size % 2 == 1;
  const bool read = read_fen(text.get()) == 0;
  require_sound_position("after read_fen");
  if (!position_usable(NEEDS_PLAYABLE)) return false;
  prepare_root_ply();
  walk_moves(WALK_DEPTH, read);
  return true;
}

}  // namespace

void run_fen_input(const uint8_t* data, size_t size) { read_and_walk(data, size); }

void run_fen_search_input(const uint8_t* data, size_t size) {
  if (read_and_walk(data, size)) search_position();
}
