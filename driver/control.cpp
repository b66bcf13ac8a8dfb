#include "driver/control.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

#include "driver/clock.h"
#include "driver/commands.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "position/moveinput.h"
#include "search/search.h"

namespace {

constexpr int64_t NO_STOP_TIME = std::numeric_limits<int64_t>::max();
constexpr int32_t MAX_GO_DEPTH = 255;  // 4 x depth fits the table's 16-bit depth
constexpr int RATE_INTERVAL_MS = 5000;
constexpr int WAIT_TIMEOUT_MS = 1000;
// "movetime" stops this much early (a tenth of tiny times), since the stop is
// noticed only at a poll and the answer still has to reach the GUI.
constexpr int64_t MOVETIME_RESERVE_MS = 20;
constexpr int HINT_SECONDS = 5;

// When the last "info nodes" line was printed; far in the past at start, so
// the first poll of a run prints one.
int64_t RateTime = -RATE_INTERVAL_MS - 1;

// The number one character after a keyword found at `at`; 0 when the
// keyword ends the text.
int32_t value_after(const char* at, const char* keyword) {
  const char* p = at + std::strlen(keyword);
  return *p ? read_number(p + 1) : 0;
}

// Whether the move is a legal move of the position at the current ply.
bool legal_here(Move move) {
  generate_moves();
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
    if (MoveStack[i].move != move) continue;
    if (!make_legal_move(move)) return false;
    unmake_move(move);
    return true;
  }
  return false;
}

// "bestmove" from the root line, always a legal move when there is one;
// "ponder" only when its move is legal after the best move.
void print_best_move() {
  SearchPly = 0;
  PlyRecords[0].move_list_start = 0;
  Move best = RootLineLength > 0 ? RootLine[0] : 0;
  if (!best || !legal_here(best)) best = first_legal_move();
  if (!best) {
    std::printf("bestmove 0000\n");
    return;
  }
  std::printf("bestmove %s ", move_to_text(best).text);
  Move ponder = RootLineLength > 1 && RootLine[0] == best ? RootLine[1] : 0;
  if (ponder) {
    make_move(best);
    if (!legal_here(ponder)) ponder = 0;
    unmake_move(best);
  }
  if (ponder) std::printf("ponder %s\n", move_to_text(ponder).text);
  else std::printf("\n");
}

// "searchmoves m1 m2 ...": the legal root moves listed, up to the first word
// that is none.
void read_root_moves(const char* list) {
  SearchPly = 0;
  RootMoveCount = 0;
  for (const char* p = skip_space(list); *p && RootMoveCount < MAX_ROOT_MOVES;) {
    PlyRecords[0].move_list_start = 0;
    const Move move = text_to_move(p);
    if (!move || !make_legal_move(move)) break;
    unmake_move(move);
    RootMoves[RootMoveCount++] = move;
    while (*p && !is_space(*p)) ++p;
    p = skip_space(p);
  }
}

}  // namespace

void clear_go_limits() {
  NodeLimit = 0;
  MateLimit = 0;
  RootMoveCount = 0;
}

void allocate_time() {
  int64_t share;
  if (MovesToGo != 0) share = 8 * (TimeLeft / MovesToGo) / 10;
  else if (GamePly <= 39) share = TimeLeft / 40;
  else if (GamePly <= 59) share = TimeLeft / 28;
  else if (GamePly <= 79) share = TimeLeft / 23;
  else share = TimeLeft / 18;
  TimeLeft -= share;
  if (SearchMode & SEARCH_PONDER) {
    const int64_t extra = TimeLeft / 100;
    TimeLeft -= extra;
    share += extra;
  }
  const int64_t now = clock_ms();
  StopTime = now + share;
  if (UciMode) return;
  std::printf("cur_time: %" PRId64 "    stop_time: %" PRId64 " \n", now, StopTime);
  std::printf("Using %" PRId64 ".%03" PRId64 "  secs out of %" PRId64 ".%03" PRId64
              " time left\n",
              share / 1000, share % 1000, TimeLeft / 1000, TimeLeft % 1000);
}

void read_go_parameters(const char* args) {
  SearchMode = 0;
  MovesToGo = 0;
  clear_go_limits();
  const char* found;
  bool own_clock = false, depth_given = false, only_limits = false;
  if (std::strstr(args, "ponder")) SearchMode = SEARCH_PONDER;
  if (std::strstr(args, "infinite")) SearchMode |= SEARCH_INFINITE;
  if ((found = std::strstr(args, "wtime")) && SideToMove == WHITE) {
    TimeLeft = std::max(value_after(found, "wtime"), 0);
    own_clock = true;
  }
  if ((found = std::strstr(args, "btime")) && SideToMove == BLACK) {
    TimeLeft = std::max(value_after(found, "btime"), 0);
    own_clock = true;
  }
  if ((found = std::strstr(args, "movestogo"))) {
    MovesToGo = std::max(value_after(found, "movestogo"), 0);
    const char* text = found + std::strlen("movestogo");
    std::printf("got %d from line %s\n", MovesToGo, *text ? skip_space(text + 1) : text);
  }
  if ((found = std::strstr(args, "depth"))) {
    DepthLimit = std::min(value_after(found, "depth"), MAX_GO_DEPTH);
    depth_given = true;
  }
  if ((found = std::strstr(args, "nodes"))) {
    NodeLimit = uint64_t(std::max(value_after(found, "nodes"), 1));
    only_limits = true;
  }
  if ((found = std::strstr(args, "mate"))) {
    MateLimit = std::clamp(value_after(found, "mate"), 1, MAX_GO_DEPTH);
    only_limits = true;
  }
  if ((found = std::strstr(args, "searchmoves"))) read_root_moves(found + std::strlen("searchmoves"));

  // The stop time: "movetime", the clock, or none for a search bounded by
  // depth, nodes or mate alone.
  if ((found = std::strstr(args, "movetime"))) {
    const int64_t movetime = std::max(value_after(found, "movetime"), 0);
    StopTime = clock_ms() + movetime - std::min(MOVETIME_RESERVE_MS, movetime / 10);
  } else if ((depth_given || only_limits) && !own_clock) {
    StopTime = NO_STOP_TIME;
  } else {
    allocate_time();
  }
}

void go_command(const char* args) {
  read_go_parameters(args);
  iterate();
  // Pondering or infinite: hold the answer until "stop" or "ponderhit".
  while (SearchMode != 0 && ExitStatus < 0)
    if (input_wait(WAIT_TIMEOUT_MS)) handle_search_input();
  clear_go_limits();
  if (ExitStatus >= 0) return;
  print_best_move();
}

void think_command(const char* args) {
  const int64_t seconds = std::max(read_number(args), 0);
  StopTime = clock_ms() + 1000 * seconds;
  SearchMode = 0;
  iterate();
}

void hint_command(const char*) {
  StopTime = clock_ms() + 1000 * HINT_SECONDS;
  SearchMode = 0;
  iterate();
}

bool handle_search_input() {
  if (read_line(InputLine, INPUT_LINE_SIZE, stdin) < 0) return true;  // end of input
  const char* line = skip_space(InputLine);
  if (!*line) return false;
  if (starts_with_keyword(line, "stop")) {
    SearchMode = 0;
    return true;
  }
  if (starts_with_keyword(line, "ponderhit")) {
    SearchMode &= ~SEARCH_PONDER;
    return false;
  }
  if (starts_with_keyword(line, "quit")) {
    std::printf("Quitting during think, bye\n");
    ExitStatus = 0;
    return true;
  }
  // A GUI may ask at any time; the answer must not wait for the search.
  if (starts_with_keyword(line, "isready")) {
    std::printf("readyok\n");
    return false;
  }
  std::printf("Unexpected command: %s\n", line);
  return false;
}

// Once the stop flag is up no more input is read: the lines that follow
// "stop" belong to the command loop.
void search_poll() {
  const int64_t now = clock_ms();
  if (!StopFlag && input_ready() && handle_search_input()) StopFlag = true;
  if (ExitStatus >= 0) return;
  if (SearchMode == 0 && now >= StopTime) StopFlag = true;
  if (NodeLimit != 0 && NodeCount >= NodeLimit) StopFlag = true;
  if (now > RateTime + RATE_INTERVAL_MS) {
    RateTime = now;
    print_node_rate();
  }
}
