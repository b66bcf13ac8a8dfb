#include "driver/control.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

#include "driver/diagnostics.h"
#include "driver/input.h"
#include "driver/text.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "movegen/perft.h"
#include "platform/clock.h"
#include "platform/debuglog.h"
#include "platform/output.h"
#include "platform/process.h"
#include "position/moveinput.h"
#include "search/level.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

bool handle_search_input();

constexpr int WAIT_TIMEOUT_MS = 1000;
constexpr int LINES_PER_POLL = 256;
// "movetime" stops this much early (a tenth of tiny times), since the stop is
// noticed only at a poll and the answer still has to reach the GUI.
constexpr int64_t MOVETIME_RESERVE_MS = 20;
constexpr int HINT_SECONDS = 5;


// Lines that came during a search in UCI mode, run after its "bestmove":
// a ring of bytes, each line ended by a 0, read from PendingStart on.
// Once it holds more than PENDING_LIMIT bytes the search stops as if
// "stop" had come; the ring has room for one more line beyond that, so no
// line read is ever dropped.
constexpr size_t PENDING_LIMIT = 1 << 20;
constexpr size_t PENDING_SIZE = PENDING_LIMIT + INPUT_LINE_SIZE;
char PendingText[PENDING_SIZE];
size_t PendingStart, PendingBytes;

// Keeps the line; false when the ring is now past its limit.
bool keep_pending_line(const char* line) {
  for (const char* p = line;; ++p) {
    PendingText[(PendingStart + PendingBytes++) % PENDING_SIZE] = *p;
    if (!*p) break;
  }
  return PendingBytes <= PENDING_LIMIT;
}

// Each allocation adds this share of the increment, but the increment never
// takes it beyond this share of the clock less the overhead.
constexpr int64_t INCREMENT_SHARE_NUM = 3, INCREMENT_SHARE_DEN = 4;
constexpr int64_t CLOCK_SHARE_DEN = 2;

// The table's move for the position after `best`. With helpers the root
// line often ends after one move: their entries cut the main thread's PV
// nodes short.
Move table_reply(Move best) {
  make_move(best);
  int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
  bool null_ok = true;
  Move reply = 0;
  tt_probe(0, alpha, beta, reply, null_ok);
  unmake_move(best);
  return reply;
}

// "bestmove" from the root line, always a legal move when there is one;
// "ponder" only when its move is legal after the best move.
void print_best_move() {
  SearchPly = 0;
  restart_move_list();
  Move best = Worker.root_line_length > 0 ? Worker.root_line[0] : 0;
  if (!is_legal_here(best)) best = first_root_move();
  if (!best) {
    print_uci("bestmove 0000\n");
    return;
  }
  print_uci("bestmove %s ", move_to_text(best).text);
  const Move* line = Worker.root_line;
  Move ponder = Worker.root_line_length > 1 && line[0] == best ? line[1] : 0;
  if (!ponder && thread_count() > 1) ponder = table_reply(best);
  if (ponder) {
    make_move(best);
    if (!is_legal_here(ponder)) ponder = 0;
    unmake_move(best);
  }
  if (ponder) print_uci("ponder %s\n", move_to_text(ponder).text);
  else print_uci("\n");
}

// "searchmoves m1 m2 ...": the legal root moves listed, up to the first word
// that is none, which is returned (the next parameter, or the end).
const char* read_root_moves(const char* list, SearchLimits& request) {
  SearchPly = 0;
  int32_t& count = request.root_move_count;
  count = 0;
  const char* p = skip_space(list);
  while (*p && count < MAX_ROOT_MOVES) {
    restart_move_list();
    const Move move = text_to_move(p);
    if (!move || !is_legal_move(move)) break;
    request.root_moves[count++] = move;
    p = skip_space(skip_word(p));
  }
  return p;
}

// A parameter's number: the word after its keyword, which is taken when it
// is a number (0 when none follows, or the next word is no number).
int32_t read_value(const char*& p) {
  const char* word = skip_space(p);
  const char* digit = word + (*word == '-' || *word == '+');
  if (*digit < '0' || *digit > '9') return 0;
  p = skip_word(word);
  return read_number(word);
}

// The level of this "go": "UCI_Elo" while "UCI_LimitStrength" is on, else
// the rating or the beginner of "Skill Level". Its node budget and depth
// hold unless "go nodes" or "go depth" asks for less.
void play_at_level(SearchLimits& request) {
  if (LimitStrength) request.level_elo = std::clamp(LevelElo, MIN_LEVEL_ELO, MAX_LEVEL_ELO);
  else if (SkillLevel >= FIRST_RATED_SKILL) request.level_elo = skill_level_elo(SkillLevel);
  else request.beginner = SkillLevel;
  const Level plays = search_level(request);
  request.nodes = request.nodes != 0 ? std::min(request.nodes, plays.nodes) : plays.nodes;
  if (plays.depth > 0) request.depth = std::min(request.depth, plays.depth);
}

}  // namespace

bool take_pending_line(char* buffer, int size) {
  if (PendingBytes == 0) return false;
  int n = 0;
  for (;;) {
    const char c = PendingText[PendingStart];
    PendingStart = (PendingStart + 1) % PENDING_SIZE;
    --PendingBytes;
    if (!c) break;
    if (n < size - 1) buffer[n++] = c;
  }
  buffer[n] = 0;
  return true;
}

void clear_pending_lines() { PendingStart = PendingBytes = 0; }

int64_t allocate_time(const SearchLimits& request) {
  int64_t left = request.time_left, share;
  if (request.moves_to_go != 0) share = 8 * (left / request.moves_to_go) / 10;
  else if (GamePly <= 39) share = left / 40;
  else if (GamePly <= 59) share = left / 28;
  else if (GamePly <= 79) share = left / 23;
  else share = left / 18;
  // A share of the increment, as far as the clock less the overhead allows.
  const int64_t room = std::max<int64_t>(left - MoveOverhead, 0) / CLOCK_SHARE_DEN - share;
  share += std::min(request.increment * INCREMENT_SHARE_NUM / INCREMENT_SHARE_DEN,
                    std::max<int64_t>(room, 0));
  share = std::max<int64_t>(share - MoveOverhead, 0);
  left -= share;
  if (request.mode & SEARCH_PONDER) {
    const int64_t extra = left / 100;
    left -= extra;
    share += extra;
  }
  const int64_t now = clock_ms();
  const int64_t stop_time = now + share;
  if (UciMode) return stop_time;
  print_text("cur_time: %" PRId64 "    stop_time: %" PRId64 " \n", now, stop_time);
  print_text("Using %" PRId64 ".%03" PRId64 "  secs out of %" PRId64 ".%03" PRId64 " time left\n",
             share / 1000, share % 1000, left / 1000, left % 1000);
  return stop_time;
}

SearchLimits driver_request() {
  SearchLimits request;
  request.iteration_cap = IterationCap;
  request.time_cap = SearchTimeCap;
  return request;
}

// Word by word; a keyword counts only as a whole word, and its number is
// the word after it. Words that are no parameter are passed over.
void read_go_parameters(const char* args, SearchLimits& request) {
  request = driver_request();
  const char* own_time = SideToMove == WHITE ? "wtime" : "btime";
  const char* other_time = SideToMove == WHITE ? "btime" : "wtime";
  const char* own_increment = SideToMove == WHITE ? "winc" : "binc";
  const char* moves_to_go_text = nullptr;
  bool depth = false, movetime_given = false;
  int64_t movetime = 0;
  for (const char* p = skip_space(args); *p; p = skip_space(p)) {
    const char* word = p;
    p = skip_word(p);
    const size_t length = size_t(p - word);
    const auto is = [&](const char* keyword) {
      return std::strlen(keyword) == length && std::memcmp(word, keyword, length) == 0;
    };
    if (is("ponder")) {
      request.mode |= SEARCH_PONDER;
    } else if (is("infinite")) {
      request.mode |= SEARCH_INFINITE;
    } else if (is(own_time)) {
      request.time_left = std::max(read_value(p), 0);
      request.own_clock = true;
    } else if (is(other_time)) {
      read_value(p);  // the opponent's clock: nothing uses it
    } else if (is(own_increment)) {
      request.increment = std::max(read_value(p), 0);
    } else if (is("movestogo")) {
      moves_to_go_text = skip_space(p);
      request.moves_to_go = std::max(read_value(p), 0);
    } else if (is("depth")) {
      request.depth = std::min(read_value(p), MAX_ITERATION);
      depth = true;
    } else if (is("nodes")) {
      request.nodes = uint64_t(std::max(read_value(p), 1));
    } else if (is("mate")) {
      request.mate = std::clamp(read_value(p), 1, MAX_ITERATION);
    } else if (is("movetime")) {
      movetime = std::max(read_value(p), 0);
      movetime_given = true;
    } else if (is("searchmoves")) {
      p = read_root_moves(p, request);
    }
  }
  if (moves_to_go_text) print_text("got %d from line %s\n", request.moves_to_go, moves_to_go_text);
  if (depth) ConsoleDepth = request.depth;
  request.limited =
      request.own_clock || depth || request.nodes != 0 || request.mate != 0 || movetime_given;
  if (LimitStrength || SkillLevel < MAX_SKILL_LEVEL) play_at_level(request);

  // The stop time: "movetime", the side to move's clock, or none for a
  // search bounded by depth, nodes, mate or "stop" alone. Nothing of an
  // earlier "go" bounds this one.
  if (movetime_given) {
    const int64_t reserve = std::min(MOVETIME_RESERVE_MS, movetime / 10) + MoveOverhead;
    request.stop_time = clock_ms() + std::max<int64_t>(movetime - reserve, 0);
  } else if (request.own_clock) {
    request.stop_time = allocate_time(request);
  }
}

const char* go_perft_depth(const char* args) { return after_word(args, "perft"); }

void go_command(const char* args) {
  if (const char* depth = go_perft_depth(args)) return divided_perft(read_number(depth));
  SearchLimits request;
  read_go_parameters(args, request);
  iterate(request);
  // Pondering or infinite: hold the answer until "stop" or "ponderhit".
  while (SearchMode != 0 && ExitStatus < 0)
    if (input_line_wait(WAIT_TIMEOUT_MS)) handle_search_input();
  if (ExitStatus < 0) print_best_move();
}

namespace {

// A console search: the given seconds, to the depth "go depth" last set.
void console_search(int64_t seconds) {
  SearchLimits request = driver_request();
  request.stop_time = clock_ms() + 1000 * seconds;
  request.depth = ConsoleDepth;
  iterate(request);
}

// The end of input: a search with a limit runs to it; one without (go
// infinite, go ponder, a plain go) stops now and answers.
bool stops_at_end_of_input() {
  if (SearchMode == 0 && Limits.limited) return false;
  SearchMode = 0;
  return true;
}

// What a line read during a search asks for.
enum class SearchLine { BLANK, STOP, PONDERHIT, QUIT, ISREADY, OTHER };

SearchLine search_line_kind(const char* line) {
  if (!*line) return SearchLine::BLANK;
  if (starts_with_keyword(line, "stop")) return SearchLine::STOP;
  if (starts_with_keyword(line, "ponderhit")) return SearchLine::PONDERHIT;
  if (starts_with_keyword(line, "quit")) return SearchLine::QUIT;
  if (starts_with_keyword(line, "isready")) return SearchLine::ISREADY;
  return SearchLine::OTHER;
}

// Reads one line during a search and acts on it; true when the search must
// stop.
bool handle_search_input() {
  if (read_line(InputLine, INPUT_LINE_SIZE) < 0) return stops_at_end_of_input();
  const char* line = skip_space(InputLine);
  const SearchLine kind = search_line_kind(line);
  // A client's other lines wait for the search's answer: they run, and go
  // into the debug log, after it.
  if (kind == SearchLine::OTHER && UciMode) {
    if (keep_pending_line(InputLine)) return false;
    SearchMode = 0;
    return true;
  }
  debug_log_read(InputLine, std::strlen(InputLine));
  switch (kind) {
    case SearchLine::BLANK:
      return false;
    case SearchLine::STOP:
      SearchMode = 0;
      return true;
    case SearchLine::PONDERHIT:
      SearchMode &= ~SEARCH_PONDER;
      return false;
    case SearchLine::QUIT:
      print_text("Quitting during think, bye\n");
      ExitStatus = 0;
      return true;
    case SearchLine::ISREADY:
      // A GUI may ask at any time; the answer must not wait for the search.
      print_uci("readyok\n");
      return false;
    case SearchLine::OTHER:
      break;
  }
  // At the console the other lines are refused.
  print_text("Unexpected command: %s\n", line);
  return false;
}

}  // namespace

void think_command(const char* args) { console_search(std::max(read_number(args), 0)); }

void hint_command(const char*) { console_search(HINT_SECONDS); }

// Every line waiting is read, up to a bound that keeps the search going
// under a flood of input, so that "stop" behind kept lines acts at once.
// Once the stop flag is up no more input is read: the lines that follow
// "stop" belong to the command loop.
bool poll_search_input() {
  if (!SearchReadsInput) return false;
  // Also for a search started from the lines left after the end of input.
  if (InputEnded) return stops_at_end_of_input();
  for (int n = 0; n < LINES_PER_POLL && !StopFlag && input_line_waiting(); ++n)
    if (handle_search_input()) return true;
  return false;
}
