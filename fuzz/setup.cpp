/*
 * Prepares the process's standard streams once, then gives both harnesses a shared check that
 * stops at the first broken rule, reports it on stderr and aborts, so the fuzzer records a crash.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fuzz/harness.h"
#include "position/board.h"
#include "position/history.h"

namespace {

// Every cell outside the 64 squares keeps OFF_BOARD; every square holds
// EMPTY or a piece code.
bool board_cells_sound() {
  for (int cell = 0; cell < int(sizeof BoardStorage); ++cell) {
    // Square number relative to Board, negative for the border cells stored before it, so the loop
    // covers the whole padded array.
    const int sq = cell - int(Board + 0 - BoardStorage);
    const int code = BoardStorage[cell];
    if (!on_board(sq)) {
      if (code != OFF_BOARD) return false;
    } else if (code != EMPTY && !(code <= BLACK_KING && kind_of(code) >= PAWN &&
                                    kind_of(code) <= KING)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void fuzz_setup(bool keep_output) {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  // Writing to a pipe the engine has closed then fails with EPIPE, which ends write_all, instead
  // of killing the process.
  signal(SIGPIPE, SIG_IGN);
  if (keep_output) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return;
  }
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd < 0) std::abort();
  // Only descriptor 1 is redirected; stderr stays open for the failure reports.
  dup2(null_fd, 1);
  close(null_fd);
}

void require_sound_position(const char* where) {
  const char* fault = nullptr;
  if (!board_cells_sound()) fault = "a board cell holds no piece code";
  else if (!lists_agree_with_board()) fault = "the piece lists disagree with the board";
  else if (SearchPly < 0 || SearchPly >= PLY_RECORDS) fault = "SearchPly out of range";
  else if (GamePly < 0 || GamePly >= GAME_HISTORY_SIZE) fault = "GamePly out of range";
  else if (SideToMove != WHITE && SideToMove != BLACK) fault = "no side to move";
  else if (Opponent != (SideToMove ^ 1)) fault = "Opponent is not the other side";
  if (!fault) return;
  std::fprintf(stderr, "unsound position %s: %s\n", where, fault);
  std::abort();
}
