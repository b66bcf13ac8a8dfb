// Shared helpers for the unit tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/commands.h"
#include "driver/engine.h"
#include "position/board.h"
#include "position/copy.h"
#include "position/history.h"
#include "position/makemove.h"

// Every test starts from the engine's start-up state, with standard input an
// empty pipe read unbuffered, as the engine reads it: a search that polls
// input finds nothing waiting and never blocks. A test may write lines into
// the pipe or close it (end of input). The test's real input and ExitStatus
// -1 come back after.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_engine_state();
    saved_stdin_ = dup(0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    dup2(fds[0], 0);
    close(fds[0]);
    input_writer_ = fds[1];
    input_restart();
  }
  void TearDown() override {
    close_input();
    dup2(saved_stdin_, 0);
    close(saved_stdin_);
    input_restart();
    ExitStatus = -1;
    InputEnded = false;
  }
  // Writes text to the engine's standard input in one write.
  void feed_input(const std::string& text) {
    ASSERT_EQ(write(input_writer_, text.data(), text.size()), ssize_t(text.size()));
  }
  void close_input() {
    if (input_writer_ >= 0) close(input_writer_);
    input_writer_ = -1;
  }

 private:
  int saved_stdin_ = -1;
  int input_writer_ = -1;
};

// Runs one command line and returns what it printed.
inline std::string run(const std::string& line) {
  testing::internal::CaptureStdout();
  std::snprintf(InputLine, INPUT_LINE_SIZE, "%s", line.c_str());
  dispatch_command(InputLine);
  return testing::internal::GetCapturedStdout();
}

// Sets a position for a test and prepares its ply 0.
inline void set_position(const char* fen) {
  read_fen(fen);
  prepare_root_ply();
}

// Squares as "h2 g2 ...".
template <typename Squares>
std::string squares_text(const Squares& squares) {
  std::string out;
  for (const int sq : squares) {
    if (!out.empty()) out += ' ';
    out += char('a' + file_of(sq));
    out += char('1' + rank_of(sq));
  }
  return out;
}

// The squares of one piece list, in list order.
inline std::string list_text(int code) {
  std::vector<int> squares;
  FOR_EACH_PIECE(code, sq) squares.push_back(sq);
  return squares_text(squares);
}

// The squares of one piece list in ascending order.
inline std::string sorted_list_text(int code) {
  std::vector<int> squares;
  FOR_EACH_PIECE(code, sq) squares.push_back(sq);
  std::sort(squares.begin(), squares.end());
  return squares_text(squares);
}

// The calling thread's position, copied.
inline PositionCopy take_position() {
  PositionCopy copy;
  save_position(copy);
  return copy;
}

// The board cells of a copy, comparable as a whole.
inline std::string board_bytes(const PositionCopy& copy) {
  return std::string(reinterpret_cast<const char*>(copy.board), sizeof copy.board);
}

// Expects everything that make/unmake restores to agree.
inline void expect_same_position(const PositionCopy& after, const PositionCopy& before,
                                 const std::string& what) {
  EXPECT_TRUE(same_position(after, before)) << what;
}

// Square from its name, such as "e4".
inline int square(const char* name) { return (name[0] - 'a') + (name[1] - '1') * 16; }

// A move word from square names and flags.
inline Move word(const char* from, const char* to, uint32_t flags = 0) {
  return make_move_word(square(from), square(to), flags);
}
