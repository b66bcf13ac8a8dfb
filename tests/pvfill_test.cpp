// Completing a short root line from the table's hash moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "position/moveinput.h"
#include "search/search.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using LineCompletion = EngineTest;

// One hand-filled table: `chain[i]` is stored as the exact hash move of the
// position after chain[0 .. i) from the root. "-" stores an upper bound,
// which has no move; "@e2e4" stores the root's move e2e4 wherever it is,
// a move the position may not have.
struct Case {
  const char* what;
  const char* position;  // a "position" command: the root and its game
  std::vector<const char*> chain;
  int line_length;  // the root line before completion: chain[0 .. line_length)
  int depth;
  std::vector<const char*> expected;
};

// Stores the chain's entries, each at its position; the root is as before.
void fill_table(const std::vector<const char*>& chain) {
  std::vector<Move> root_reading;  // the "@" moves, read before any move is made
  for (const char* text : chain) root_reading.push_back(text[0] == '@' ? text_to_move(text + 1) : 0);
  std::vector<Move> made;
  for (size_t i = 0; i < chain.size(); ++i) {
    const char* text = chain[i];
    if (text[0] == '-' || text[0] == '@') {
      tt_store(4 * ONE_PLY, 0, text[0] == '-' ? BOUND_UPPER : BOUND_EXACT, root_reading[i]);
      break;
    }
    const Move move = text_to_move(text);
    ASSERT_NE(move, 0u) << text;
    tt_store(4 * ONE_PLY, 0, BOUND_EXACT, move);
    make_move(move);
    made.push_back(move);
  }
  for (auto it = made.rbegin(); it != made.rend(); ++it) unmake_move(*it);
}

std::vector<std::string> root_line() {
  std::vector<std::string> line;
  for (int i = 0; i < Worker.root_line_length; ++i)
    line.push_back(move_to_text(Worker.root_line[i]).text);
  return line;
}

uint64_t table_digest() {
  uint64_t digest = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(TransTable);
  for (size_t i = 0; i < TransEntryCount * sizeof(TransEntry); ++i)
    digest = (digest ^ bytes[i]) * 1099511628211ull;
  return digest;
}

// The line follows the hash moves up to the depth and stops before a
// missing entry, an entry without a move and a move the position lacks or
// may not play; a move into a repeated position (of the line or of the
// game before the root) ends it. The position, the ply and the table are
// as they were.
TEST_F(LineCompletion, FollowsHashMovesUntilTheLineEnds) {
  const Case cases[] = {
      {"up to the depth", "position startpos",
       {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}, 1, 4,
       {"e2e4", "e7e5", "g1f3", "b8c6"}},
      {"a whole line stays", "position startpos", {"e2e4", "e7e5", "g1f3"}, 2, 2,
       {"e2e4", "e7e5"}},
      {"a line longer than the depth stays", "position startpos", {"e2e4", "e7e5", "g1f3"}, 3,
       2, {"e2e4", "e7e5", "g1f3"}},
      {"missing entry", "position startpos", {"e2e4", "e7e5"}, 1, 6, {"e2e4", "e7e5"}},
      {"upper bound, no move", "position startpos", {"e2e4", "e7e5", "-"}, 1, 6,
       {"e2e4", "e7e5"}},
      {"repetition of the line's root", "position startpos",
       {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"}, 1, 8,
       {"g1f3", "g8f6", "f3g1", "f6g8"}},
      {"repetition within the line", "position startpos",
       {"e2e4", "g8f6", "g1f3", "f6g8", "f3g1", "g8f6", "g1f3"}, 1, 10,
       {"e2e4", "g8f6", "g1f3", "f6g8", "f3g1"}},
      {"repetition of the game before the root", "position startpos moves b1c3 b8c6",
       {"c3b1", "c6b8", "b1c3"}, 1, 6, {"c3b1", "c6b8"}},
      {"a move whose piece is gone", "position startpos", {"g1f3", "g8f6", "@g1f3"}, 1, 6,
       {"g1f3", "g8f6"}},
      {"a pinned piece's move", "position fen 4k3/4r3/8/8/8/8/4B3/4K3 b - - 0 1",
       {"e8d8", "e2b5"}, 1, 4, {"e8d8"}},
      {"the fifty-move rule", "position fen 4k3/8/8/8/8/8/8/R3K3 w - - 99 60",
       {"a1a2", "e8e7", "a2a3"}, 1, 4, {"a1a2"}},
  };
  for (const Case& c : cases) {
    reset_engine_state();
    run(c.position);
    prepare_root_ply();
    tt_clear();
    fill_table(c.chain);
    Worker.root_line_length = 0;
    for (int i = 0; i < c.line_length; ++i) {
      Worker.root_line[i] = text_to_move(c.chain[i]);
      make_move(Worker.root_line[i]);
      ++Worker.root_line_length;
    }
    for (int i = c.line_length; i-- > 0;) unmake_move(Worker.root_line[i]);
    Worker.root_line[Worker.root_line_length] = 0;
    const PositionCopy before = take_position();
    const uint64_t table = table_digest();

    complete_root_line(c.depth);

    EXPECT_EQ(root_line(), std::vector<std::string>(c.expected.begin(), c.expected.end()))
        << c.what;
    EXPECT_EQ(Worker.root_line[Worker.root_line_length], 0u) << c.what;
    EXPECT_EQ(SearchPly, 0) << c.what;
    expect_same_position(take_position(), before, c.what);
    EXPECT_EQ(table_digest(), table) << c.what;
  }
}

}  // namespace
