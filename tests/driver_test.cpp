/*
 * Checks the command layer from the outside: command text goes in, and the printed answer and the
 * engine's global state are compared with exact expectations. The reader tests write raw bytes to
 * the fixture's input pipe, while the dispatch and position tests hand whole lines to run() and
 * look at the text it returns. Tests about refusals check both halves, the message and that the
 * old table, option value or board is still there. Several tests issue commands in a sequence that
 * builds on the state left by the one before, so their order matters.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "driver/commands.h"
#include "driver/control.h"
#include "driver/diagnostics.h"
#include "driver/text.h"
#include "platform/clock.h"
#include "search/threads.h"
#include "search/tt.h"
#include "test_support.h"

#ifdef TARVEX_SANITIZED
// The failed-allocation test needs malloc to answer a size it cannot serve
// with null, as it does without the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

using Clock = EngineTest;
using ReadLine = EngineTest;
using Dispatch = EngineTest;
using PositionCommand = EngineTest;

TEST_F(Clock, CountsMillisecondsMonotonically) {
  const int32_t start = clock_ms();
  EXPECT_GE(start, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const int32_t later = clock_ms();
  // sleep_for sleeps for at least the time asked, so the lower bound can be exact; the upper one
  // is wide because a loaded machine may wake the thread late.
  EXPECT_GE(later - start, 60) << "start " << start << " later " << later;
  EXPECT_LT(later - start, 10000) << "start " << start << " later " << later;
}

// Standard input is the fixture's pipe: empty, then part of a line, the rest
// of it, then end of input. A partial line never counts as waiting, and
// what follows a line's feed waits for the next read.
TEST_F(ReadLine, WaitsForWholeLines) {
  char buffer[INPUT_LINE_SIZE];
  EXPECT_FALSE(input_line_waiting()) << "nothing written yet";
  feed_input("sto");
  EXPECT_FALSE(input_line_waiting()) << "half a line";
  EXPECT_FALSE(input_line_wait(50)) << "half a line";
  // Completes "stop" and queues three more pieces behind it: a line ending in a carriage return, a
  // blank line and an unfinished one.
  feed_input("p\nisready\r\n\npart");
  ASSERT_TRUE(input_line_waiting());
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), 4);
  EXPECT_STREQ(buffer, "stop");
  // Only the line feed is removed. The carriage return stays in the buffer and is counted, so the
  // seven letters of "isready" give 8.
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), 8);
  EXPECT_STREQ(buffer, "isready\r");
  EXPECT_TRUE(input_line_waiting()) << "the blank line";
  // A blank line returns 0, which callers must keep apart from the -1 that means no more input.
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), 0);
  EXPECT_FALSE(input_line_waiting()) << "only part of a line";
  close_input();
  EXPECT_TRUE(input_line_waiting()) << "end of input counts as waiting";
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), 4) << "the last line, without its feed";
  EXPECT_STREQ(buffer, "part");
  // Closing the pipe is not enough to set InputEnded. The unfinished last line is still handed out
  // first, and only the read that finds nothing left returns -1 and sets the flag.
  EXPECT_FALSE(InputEnded);
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), -1);
  EXPECT_TRUE(InputEnded);
}

// A line longer than the buffer keeps its first INPUT_LINE_SIZE - 1 bytes;
// a line of many megabytes is taken in over several looks, none of which
// waits for it to end, and the line after it is whole.
TEST_F(ReadLine, CutsLongLinesWithoutWaiting) {
  const std::string long_line(5000, 'a');
  // Written from a second thread because a pipe holds far less than 12 MiB: the write blocks until
  // this thread has drained it, so one thread doing both would hang.
  std::thread writer([&] { feed_input(long_line + "\n" + std::string(12 << 20, 'b') + "\nquit\n"); });
  char buffer[INPUT_LINE_SIZE];
  // The first 4095 of the 5000 bytes are kept, which leaves room for the terminating null. The
  // other 905 are dropped and not returned as a line of their own, as the next read shows by
  // giving the second line.
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), 4095);
  EXPECT_EQ(std::string(buffer), long_line.substr(0, 4095));
  // Each look that returns false has taken in part of the flood without finding its line feed. The
  // count includes the final look, the one that succeeds.
  int looks = 1;
  while (!input_line_waiting()) ++looks;
  // Joined only after the loop: before it the writer could still be blocked on a full pipe, and
  // the join would not return.
  writer.join();
  EXPECT_GT(looks, 1) << "a flood is taken in over several looks";
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), 4095);
  EXPECT_EQ(read_line(buffer, INPUT_LINE_SIZE), 4);
  EXPECT_STREQ(buffer, "quit");
}

TEST_F(Dispatch, QuitSaysByeAndEndsWithStatusZero) {
  EXPECT_EQ(run("quit"), "Bye\n");
  EXPECT_EQ(ExitStatus, 0);
}

// A table that cannot be had leaves the old one as it was, and the
// "setoption" path says so and goes on.
TEST_F(Dispatch, RefusedTableKeepsTheOldOne) {
  // A mark in one entry shows whether the table was replaced or cleared; the entry count alone
  // would not reveal a fresh table of the same size.
  TransTable[7].check = 1234;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(tt_resize(0));
  EXPECT_FALSE(tt_resize(1 << 30));  // a petabyte: more than the machine has
  // tt_resize fails silently; the message to the user comes from the "setoption" path tested
  // below.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // 4 MiB of 16-byte entries: 4 * 65536 = 262144.
  EXPECT_EQ(TransEntryCount, 262144u);
  EXPECT_EQ(TransMegabytes, 4);
  EXPECT_EQ(TransTable[7].check, 1234u) << "the old table is kept, not cleared";
#ifndef TARVEX_SANITIZED  // the sanitizers reserve far more address space than the limit
  // The "setoption" path, with 100 MiB of address space left to the process.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  unsigned long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  ASSERT_NE(statm, nullptr);
  // The first number in statm is the total size of the process's address space, counted in pages.
  ASSERT_EQ(std::fscanf(statm, "%lu", &pages), 1);
  std::fclose(statm);
  rlimit tight = saved;
  // The current size plus 100 MiB, so a 200 MiB table cannot fit while small allocations still
  // can. Only the soft limit is lowered, which lets the process raise it again afterwards.
  tight.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(100) << 20);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  const std::string out = run("setoption name Hash value 200");
  // The limit is lifted before the output is checked, so that reporting a failure does not itself
  // run short of memory.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  EXPECT_EQ(out,
            "setting hash size to 200\n"
            "could not allocate 200 MiB for the hash table: keeping 4 MiB\n");
  EXPECT_EQ(ExitStatus, -1);
  EXPECT_EQ(TransEntryCount, 262144u);
#endif
}

TEST_F(Dispatch, ReadNumberSaturates) {
  // Leading spaces and one sign are accepted, reading stops at the first character that is not a
  // digit, and results beyond 32 bits stick at the nearest limit. "- 5" gives 0 because a digit
  // must follow the sign directly. The smallest value is written as -2147483647 - 1 because
  // 2147483648 does not fit an int.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42}, {"  -5", -5}, {"+7x", 7}, {"abc", 0}, {"", 0}, {"- 5", 0},
      {"2147483647", 2147483647}, {"2147483648", 2147483647},
      {"99999999999999999999", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(read_number(c.text), c.value) << '"' << c.text << '"';
}

// Every size within the range is given as asked, in whole MiB of 16-byte
// entries; anything else keeps the table and says why.
TEST_F(Dispatch, HashOptionSizesTheTable) {
  // The rows run in order on one table. The fourth sets 64 MiB, and the refused rows after it
  // therefore expect 64 * 65536 entries; moving a row changes what its neighbours must expect.
  const struct {
    const char* line;
    uint64_t entries;
    const char* out;
  } cases[] = {
      {"setoption name Hash value 1", 1 * 65536, "setting hash size to 1\n"},
      {"setoption name Hash value 8", 8 * 65536, "setting hash size to 8\n"},
      {"SETOPTION NAME HASH VALUE 5", 5 * 65536, "setting hash size to 5\n"},
      {"setoption name Hash  value   64 ", 64 * 65536, "setting hash size to 64\n"},
      {"setoption name hash value -5", 64 * 65536,
       "invalid value for option Hash: '-5' (an integer from 1 to 65536)\n"},
      {"setoption name Hash value 0", 64 * 65536,
       "invalid value for option Hash: '0' (an integer from 1 to 65536)\n"},
      {"setoption name Hash value 65537", 64 * 65536,
       "invalid value for option Hash: '65537' (an integer from 1 to 65536)\n"},
      {"setoption name Hash value 12abc", 64 * 65536,
       "invalid value for option Hash: '12abc' (an integer from 1 to 65536)\n"},
      {"setoption name Hash", 64 * 65536,
       "invalid value for option Hash: '' (an integer from 1 to 65536)\n"},
      {"setoption name Hash value 4", 262144, "setting hash size to 4\n"},  // the start-up size
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.line), c.out) << c.line;
    EXPECT_EQ(TransEntryCount, c.entries) << c.line;
    EXPECT_EQ(ExitStatus, -1) << c.line;
  }
}

// The other options: names without regard to case, several words, values
// checked against the announced type and range.
TEST_F(Dispatch, OptionsTakeGoodValuesAndKeepTheOldOnBadOnes) {
  // The last three columns are the state after the row, carried down from row to row: MultiPV 3 is
  // set once and must survive every later line, refused ones included.
  const struct {
    const char* line;
    const char* out;
    int32_t multi_pv;
    int64_t overhead;
    int threads;
  } cases[] = {
      {"setoption name Ponder value true", "", 1, 0, 1},
      {"setoption name ponder value FALSE", "", 1, 0, 1},
      {"setoption name Ponder value maybe",
       "invalid value for option Ponder: 'maybe' (true or false)\n", 1, 0, 1},
      {"setoption name MultiPV value 3", "", 3, 0, 1},
      {"setoption name multipv value 257",
       "invalid value for option MultiPV: '257' (an integer from 1 to 256)\n", 3, 0, 1},
      {"setoption name Move Overhead value 250", "", 3, 250, 1},
      {"setoption name move   OVERHEAD value 5001",
       "invalid value for option Move Overhead: '5001' (an integer from 0 to 5000)\n", 3, 250, 1},
      {"setoption name Move Overhead value", 
       "invalid value for option Move Overhead: '' (an integer from 0 to 5000)\n", 3, 250, 1},
      {"setoption name Threads value 2", "", 3, 250, 2},
      {"setoption name threads value 257",
       "invalid value for option Threads: '257' (an integer from 1 to 256)\n", 3, 250, 2},
      {"setoption name Contempt value 2", "unsupported option: Contempt value 2\n", 3, 250, 2},
      {"setoption name Move", "unsupported option: Move\n", 3, 250, 2},
      {"setoption Hash value 8", "", 3, 250, 2},  // no "name": ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.line), c.out) << c.line;
    EXPECT_EQ(MultiPvCount, c.multi_pv) << c.line;
    EXPECT_EQ(MoveOverhead, c.overhead) << c.line;
    EXPECT_EQ(thread_count(), c.threads) << c.line;
  }
  // A marked entry must read 0 afterwards, which shows that this option acts without being given a
  // value.
  TransTable[7].check = 1234;
  EXPECT_EQ(run("setoption name Clear Hash"), "");
  EXPECT_EQ(TransTable[7].check, 0u);
}

// In UCI mode the engine's own lines are info strings.
TEST_F(Dispatch, UciModeSaysItsOwnTextAsInfoStrings) {
  UciMode = true;
  EXPECT_EQ(run("setoption name Hash value 0"),
            "info string invalid value for option Hash: '0' (an integer from 1 to 65536)\n");
  EXPECT_EQ(run("xyzzy"), "info string illegal command: xyzzy\n");
  // A protocol answer, not the engine's own text, so it carries no prefix.
  EXPECT_EQ(run("isready"), "readyok\n");
  EXPECT_EQ(run("position startpos moves e2e4 e2e4"), "info string Error, Invalid move: e2e4 \n");
  const std::string board = run("board");
  size_t lines = 0;
  // Steps from one line start to the next; the final newline puts the position at board.size() and
  // ends the walk. The 12 is the length of "info string ".
  for (size_t at = 0; at < board.size(); at = board.find('\n', at) + 1, ++lines)
    EXPECT_EQ(board.compare(at, 12, "info string "), 0) << board;
  // Keeps the loop above from passing on empty output.
  EXPECT_GT(lines, 10u);
  UciMode = false;
}

TEST_F(Dispatch, BlankLinesDoNothing) {
  for (const char* line : {"", "   ", "\t\r"}) EXPECT_EQ(run(line), "") << '"' << line << '"';
}

TEST_F(PositionCommand, StartposWithMoves) {
  set_position(START_FEN);
  EXPECT_EQ(run("position startpos moves e2e4 e7e5"), "");
  EXPECT_EQ(Board[square("e5")], BLACK_PAWN);
  EXPECT_EQ(SideToMove, WHITE);
  EXPECT_EQ(GamePly, 2);
  // Two moves were played, yet SearchPly is 1: the moves of a list do not pile up in it as typed
  // moves do. GamePly is the one that counts them.
  EXPECT_EQ(SearchPly, 1);
  // The key kept up to date move by move must equal the one computed afresh from the board.
  EXPECT_EQ(HashKey, compute_hash_key());

  EXPECT_EQ(run("position STARTPOS MOVES g1f3"), "");
  EXPECT_EQ(Board[square("f3")], WHITE_KNIGHT);
  // "startpos" starts the game count again, so this is 1 and not 3.
  EXPECT_EQ(GamePly, 1);

  EXPECT_EQ(run("position moves g8f6"), "") << "moves in the current position";
  EXPECT_EQ(GamePly, 2);
}

TEST_F(PositionCommand, FenAndItsMoveList) {
  const char* fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  run(std::string("position fen ") + fen + " moves e2e4 e8d7");
  EXPECT_EQ(GamePly, 2);
  // Copied before read_fen overwrites the board with the position the two moves should lead to.
  const std::string played = board_bytes(take_position());
  read_fen("8/3k4/8/8/4P3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(played, board_bytes(take_position()));

  run(std::string("position fen ") + fen + " MOVES e2e4");
  EXPECT_EQ(GamePly, 0) << "capital MOVES is no move list after a FEN";
  EXPECT_EQ(Board[square("e2")], WHITE_PAWN);
}

TEST_F(PositionCommand, InvalidMoveStopsTheList) {
  // The second e2e4 finds e2 empty. The message repeats the rest of the list from the bad move on,
  // and the moves before it stay played, hence a GamePly of 1.
  EXPECT_EQ(run("position startpos moves e2e4 e2e4 e7e5"), "Error, Invalid move: e2e4 e7e5 \n");
  EXPECT_EQ(GamePly, 1);
  EXPECT_EQ(SearchPly, 1);
  // A move is taken as soon as its four characters are read, so e2e4 is played and the comma
  // begins the text that is refused.
  EXPECT_EQ(run("position startpos moves e2e4,e7e5"), "Error, Invalid move: ,e7e5 \n");
}

// The bishop on e2 is pinned against its king by the rook on e8.
TEST_F(PositionCommand, MoveLeavingOwnKingAttackedIsRefused) {
  const char* fen = "4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1";
  run(std::string("position fen ") + fen);
  const PositionCopy before = take_position();
  // The line sets up the same FEN again, so equal board bytes mean the refused move left no trace.
  EXPECT_EQ(run(std::string("position fen ") + fen + " moves e2d3"), "Error, Invalid move: e2d3 \n");
  EXPECT_EQ(board_bytes(take_position()), board_bytes(before));
  EXPECT_EQ(GamePly, 0);

  EXPECT_EQ(run("e2d3"), "illegal command: e2d3\n");
  EXPECT_EQ(board_bytes(take_position()), board_bytes(before));
  // A legal king move still works, so the two refusals did not spoil the position.
  EXPECT_EQ(run("e1d1"), "");
  EXPECT_EQ(Board[square("d1")], WHITE_KING);
}

TEST_F(PositionCommand, UnusableBoardsApplyNoMoves) {
  // In turn: no black king, two white kings, and White to move while the rook on e2 already
  // attacks the king on e8.
  const struct {
    const char* fen;
    const char* message;
  } cases[] = {
      {"8/8/8/8/8/8/8/K7 w - - 0 1", "position cannot be used: it needs exactly one king of each side\n"},
      {"k7/8/8/8/8/8/8/KK6 w - - 0 1", "position cannot be used: it needs exactly one king of each side\n"},
      {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", "position cannot be used: the side not to move is in check\n"},
  };
  for (const auto& c : cases) {
    const std::string line = std::string("position fen ") + c.fen + " moves a1a2";
    EXPECT_EQ(run(line), c.message) << line;
    EXPECT_EQ(GamePly, 0) << line;
    // Text shaped like a move gets the reason the board is unusable; "xyz" below is no move, so it
    // stays an illegal command.
    EXPECT_EQ(run("a1a2"), c.message) << "typed move in " << c.fen;
    EXPECT_EQ(GamePly, 0) << c.fen;
    EXPECT_EQ(run("xyz"), "illegal command: xyz\n") << "not a move in " << c.fen;
  }
}

TEST_F(Dispatch, CommandsCheckWhatTheyNeed) {
  run("position fen 8/8/8/8/8/8/8/K7 w - - 0 1");
  const std::string kings = "position cannot be used: it needs exactly one king of each side\n";
  for (const char* line : {"moves", "evasions", "captures", "attacks", "hung", "eval", "perft 1",
                           "go perft 1", "move a1a2"})
    EXPECT_EQ(run(line), kings) << line;
  // "go" has to answer with a bestmove even here, because a UCI client waits for one; 0000 is the
  // null move.
  EXPECT_EQ(run("go depth 1"), "bestmove 0000\n");

  run("position fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1");
  const std::string check = "position cannot be used: the side not to move is in check\n";
  for (const char* line : {"perft 1", "go perft 2", "move e1d1"}) EXPECT_EQ(run(line), check) << line;
  EXPECT_EQ(run("go"), "bestmove 0000\n");

  // A client reads the reason as a UCI line; "go perft" still gives no move.
  run("uci");
  run("position fen kk6/8/8/8/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(run("go perft 1"), "info string " + kings);
  EXPECT_EQ(run("go depth 1"), "bestmove 0000\n");
}

// Knight shuffles keep the position legal for ever; the game history must
// not overflow.
TEST_F(PositionCommand, LongMoveListsStopAtTheHistoryLimit) {
  std::string shuffle;
  // Four moves that bring both knights home, 200 times: 800 moves in 4000 characters. With
  // "position moves" in front that is 4014, still below the 4095 a line may hold.
  for (int i = 0; i < 200; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";
  run("position startpos");
  std::string out;
  // Without "startpos" every line continues the same game, so up to 4000 moves add up. The loop
  // ends at the first line that prints something.
  for (int line = 0; line < 5 && out.empty(); ++line) out = run("position moves" + shuffle);
  EXPECT_EQ(out.substr(0, 23), "Error, too many moves: ") << out.substr(0, 80);
  // The moves that fitted stay played, and the count stops exactly at the limit.
  EXPECT_EQ(GamePly, MAX_COMMAND_GAME_PLY);
  EXPECT_EQ(run("isready"), "readyok\n");
  EXPECT_EQ(run("g1f3").substr(0, 16), "too many moves: ") << "typed move at the limit";
  EXPECT_EQ(GamePly, MAX_COMMAND_GAME_PLY);
}

// Each typed move raises SearchPly; the last ply record stays free.
TEST_F(Dispatch, TypedMovesStopAtTheLastPlyRecord) {
  run("position startpos");
  // Starts the count at 0, so that PLY_RECORDS - 1 moves reach exactly the last record.
  SearchPly = 0;
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < PLY_RECORDS - 1; ++i) ASSERT_EQ(run(shuffle[i % 4]), "") << "move " << i;
  EXPECT_EQ(SearchPly, PLY_RECORDS - 1);
  // The next move of the same cycle is legal on the board, so the lack of a free record is the
  // only ground for refusing it.
  EXPECT_EQ(run(shuffle[(PLY_RECORDS - 1) % 4]), std::string("too many moves: ") +
                                                    shuffle[(PLY_RECORDS - 1) % 4] + "\n");
  EXPECT_EQ(SearchPly, PLY_RECORDS - 1);
  run("position startpos moves e2e4");
  EXPECT_EQ(SearchPly, 1) << "a move list plays at ply 0";
}
