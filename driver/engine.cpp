#include "driver/engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/commands.h"
#include "driver/control.h"
#include "driver/options.h"
#include "eval/attackmap.h"
#include "eval/evalterms.h"
#include "eval/see.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "platform/output.h"
#include "position/board.h"
#include "position/copy.h"
#include "position/history.h"
#include "position/makemove.h"
#include "search/level.h"
#include "search/search.h"
#include "search/tt.h"

bool initialize() {
  SearchInput = poll_search_input;
  if (!tt_init()) return false;
  initialize_position();
  select_attack_maps(0);  // the main thread's maps
  build_see_table();
  return true;
}

namespace {

// The tables built once; a failed allocation here leaves nothing to test.
void initialize_once() {
  // Only this path sets the flag: a direct call of initialize() goes unnoticed, and the first
  // reset then builds again.
  static bool done = false;
  if (done) return;
  if (!initialize()) std::abort();
  done = true;
}

void reset_position() {
  // Every field of the position cleared, then the start position read.
  static const PositionCopy empty{};
  restore_position(empty);
  std::memset(PlyRecords, 0, sizeof PlyRecords);
  std::memset(GameHistory, 0, sizeof GameHistory);
  std::memset(MoveStack, 0, sizeof MoveStack);
  std::memset(EvasionMask, 0, sizeof EvasionMask);
  EvasionSet = 0;
  std::memset(AttackMapStorage, 0, sizeof AttackMapStorage);
  select_attack_maps(0);
  read_fen(START_FEN);
  prepare_root_ply();
  Worker.nodes = 0;
}

void reset_search() {
  new_search();  // the stop flag, the main thread's state, the table's age
  forget_killers();
  Limits = SearchLimits{};
  SearchMode = 0;
  StopTime = 0;
  TransAge = 0;
  ConsoleDepth = DEFAULT_SEARCH_DEPTH;
  IterationCap = MAX_ITERATION;
  SearchTimeCap = NO_STOP_TIME;
  clear_pending_lines();
  seed_level_random(0);
  // The start-up table, cleared; a case may have resized it.
  if (TransMegabytes == START_TABLE_MEGABYTES) tt_clear();
  else if (!tt_resize(START_TABLE_MEGABYTES)) std::abort();
  reset_options();
}

void reset_evaluation_state() {
  // Zero is not how rearmost_pawn marks a file without pawns (6 for White, 1 for Black);
  // evaluate_pawns() must fill the file tables before they are read.
  std::memset(midgame_score, 0, sizeof midgame_score);
  std::memset(endgame_score, 0, sizeof endgame_score);
  std::memset(king_attack, 0, sizeof king_attack);
  std::memset(pawns_on_file, 0, sizeof pawns_on_file);
  std::memset(rearmost_pawn, 0, sizeof rearmost_pawn);
  clear_pawn_cache();
}

}  // namespace

void reset_engine_state() {
  initialize_once();
  reset_position();
  reset_evaluation_state();
  reset_search();
  UciMode = false;
  reset_output();
  ExitStatus = -1;
  InputEnded = false;
  std::memset(InputLine, 0, sizeof InputLine);
}
