#include "driver/commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "driver/bench.h"
#include "driver/control.h"
#include "driver/diagnostics.h"
#include "driver/options.h"
#include "driver/text.h"
#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "platform/debuglog.h"
#include "platform/output.h"
#include "position/board.h"
#include "position/history.h"
#include "position/moveinput.h"
#include "search/tt.h"

namespace {

// The command word buffer; longer words are cut, and then match no keyword.
constexpr int WORD_SIZE = 128;

// The text `n` characters on, or its end when it is shorter.
const char* at_offset(const char* text, size_t n) { return text + strnlen(text, n); }

// Case-insensitive whole-word compare.
bool same_word(const char* word, const char* keyword) {
  return starts_with_keyword(word, keyword) && word[std::strlen(keyword)] == 0;
}

// Copies the first word of `text` into `word` and returns the argument text:
// what follows the word and its white space, or, when nothing follows, the
// text from the word on.
const char* split_word(const char* text, char* word) {
  const char* start = skip_space(text);
  const char* end = start;
  while (*end && !is_space(*end)) ++end;
  const size_t n = std::min<size_t>(size_t(end - start), WORD_SIZE - 1);
  std::memcpy(word, start, n);
  word[n] = 0;
  const char* rest = skip_space(end);
  return *rest ? rest : start;
}

int piece_count(int code) {
  int n = 0;
  FOR_EACH_PIECE(code, sq) ++n;
  return n;
}

// The reason the position cannot serve a command, or nullptr.
const char* position_fault(PositionNeeds needs) {
  if (needs == NEEDS_ANY_BOARD) return nullptr;
  if (piece_count(WHITE_KING) != 1 || piece_count(BLACK_KING) != 1)
    return "position cannot be used: it needs exactly one king of each side";
  if (needs == NEEDS_PLAYABLE && in_check(Opponent))
    return "position cannot be used: the side not to move is in check";
  return nullptr;
}


void illegal_command(const char* args) { print_text("illegal command: %s\n", args); }

void no_action(const char*) {}

void uci_command(const char*) {
  UciMode = true;
  print_uci("id name %s %s \n", ENGINE_NAME, ENGINE_VERSION);
  print_uci("id author Quorvel\n");
  announce_options();
  print_uci("uciok\n");
}

void isready_command(const char*) { print_uci("readyok\n"); }

// Plays the words of a move list, each at search ply 0, until the line ends
// or a word is not a legal move.
void play_move_list(const char* c) {
  for (c = skip_space(c); *c; c = skip_space(c)) {
    if (GamePly >= MAX_COMMAND_GAME_PLY) {
      print_text("Error, too many moves: %s \n", c);
      return;
    }
    const int ply = SearchPly;
    SearchPly = 0;
    restart_move_list();
    const Move move = text_to_move(c);
    if (!move || !make_legal_move(move)) {
      SearchPly = ply;
      print_text("Error, Invalid move: %s \n", c);
      return;
    }
    while (std::isalnum(static_cast<unsigned char>(*c))) ++c;
  }
}

// "position [startpos | fen FEN] [moves MOVE ...]".
void position_command(const char* args) {
  const char* c = args;
  if (starts_with_keyword(args, "startpos")) {
    read_fen(START_FEN);
    c = args + 8;
  } else if (starts_with_keyword(args, "fen")) {
    const char* fen = at_offset(args, 4);
    read_fen(fen);
    // No FEN character is an m: the first one starts the move list.
    c = std::strchr(fen, 'm');
    if (!c) return;
  }
  c = skip_space(c);
  if (!starts_with_keyword(c, "moves")) return;
  c = skip_space(c + 5);
  if (*c && position_usable(NEEDS_PLAYABLE)) play_move_list(c);
}

void quit_command(const char*) {
  print_text("Bye\n");
  ExitStatus = 0;
}

// A line that names no command may be a move of the position: play it.
void typed_move(const char* args) {
  if (!looks_like_move(args)) return illegal_command(args);
  if (!position_usable(NEEDS_PLAYABLE)) return;
  if (!command_has_room(true)) {
    print_text("too many moves: %s\n", args);
    return;
  }
  restart_move_list();
  const Move move = text_to_move(args);
  if (!move || !make_legal_move(move)) illegal_command(args);
}

using Handler = void (*)(const char* args);

struct Command {
  const char* word;
  Handler handler;
  PositionNeeds needs;
  const char* refusal = nullptr;  // said in place of the reason when `needs` fails
};

// Matched in this order; the first keyword equal to the line's word wins.
const Command Commands[] = {
    {"uci", uci_command, NEEDS_ANY_BOARD},
    {"isready", isready_command, NEEDS_ANY_BOARD},
    {"debug", no_action, NEEDS_ANY_BOARD},
    {"setoption", setoption_command, NEEDS_ANY_BOARD},
    {"position", position_command, NEEDS_ANY_BOARD},
    {"ucinewgame", no_action, NEEDS_ANY_BOARD},
    {"go", go_command, NEEDS_PLAYABLE, "bestmove 0000"},
    {"stop", no_action, NEEDS_ANY_BOARD},
    {"ponderhit", no_action, NEEDS_ANY_BOARD},
    {"quit", quit_command, NEEDS_ANY_BOARD},
    {"board", board_command, NEEDS_ANY_BOARD},
    {"lists", lists_command, NEEDS_ANY_BOARD},
    {"eval", eval_command, NEEDS_KINGS},
    {"hint", hint_command, NEEDS_PLAYABLE},
    {"think", think_command, NEEDS_PLAYABLE},
    {"bench", console_bench_command, NEEDS_ANY_BOARD},
    {"perft", perft_command, NEEDS_PLAYABLE},
    {"attacks", attacks_command, NEEDS_KINGS},
    {"hung", hung_command, NEEDS_KINGS},
    {"moves", moves_command, NEEDS_KINGS},
    {"evasions", evasions_command, NEEDS_KINGS},
    {"captures", captures_command, NEEDS_KINGS},
    {"move", move_command, NEEDS_PLAYABLE},
    {"setboard", setboard_command, NEEDS_ANY_BOARD},
    {"undo", undo_command, NEEDS_ANY_BOARD},
    {"test", no_action, NEEDS_ANY_BOARD},
};

}  // namespace

bool position_usable(PositionNeeds needs) {
  const char* fault = position_fault(needs);
  if (fault) print_text("%s\n", fault);
  return !fault;
}

int run_command_loop() {
  while (ExitStatus < 0) {
    if (!take_pending_line(InputLine, INPUT_LINE_SIZE) && read_line(InputLine, INPUT_LINE_SIZE) < 0) {
      ExitStatus = 0;  // every line read has run
      break;
    }
    if (ExitStatus < 0) dispatch_command(InputLine);
  }
  return ExitStatus;
}

void dispatch_command(char* line) {
  // The log holds each line as it runs: one that waited for a search's end
  // comes after that search's answer.
  debug_log_read(line, std::strlen(line));
  char word[WORD_SIZE];
  const char* args = split_word(line, word);
  if (!word[0]) return;  // a blank line names no command
  std::memmove(line, args, std::strlen(args) + 1);
  for (const Command& command : Commands) {
    if (!same_word(word, command.word)) continue;
    if (const char* fault = position_fault(command.needs)) {
      // "go perft" counts, like "perft": it gives the reason, not a move.
      if (command.refusal && !(command.handler == go_command && go_perft_depth(line)))
        print_uci("%s\n", command.refusal);
      else
        print_text("%s\n", fault);
    } else {
      command.handler(line);
    }
    return;
  }
  typed_move(line);
}
