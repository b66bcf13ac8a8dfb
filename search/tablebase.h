// Syzygy endgame tablebases, probed through Debian's Fathom library
// (libfathom-dev). A build without it keeps the same calls, which then find
// no tables: TbLargest stays 0 and nothing below is ever probed.
#pragma once

#include <cstdint>

#include "movegen/perft.h"
#include "position/move.h"
#include "search/search.h"

// Table results as search scores, from the side to move's point of view.
// A table win at ply p scores TB_WIN_SCORE - p: just inside the mate band's
// edge, below every real mate score (those lie above MATE_BAND) and above
// every evaluation (at most STATIC_SCORE_LIMIT), so it prints as "score cp"
// and a nearer table win scores higher. A loss is the negation. Draws, and
// the wins and losses that the fifty-move rule turns into draws (cursed
// wins, blessed losses), score 0.
inline constexpr int TB_WIN_SCORE = MATE_BAND - 1;
static_assert(TB_WIN_SCORE - DEEPEST_PLY > STATIC_SCORE_LIMIT);

// Shared by every search thread, set only between searches.
// The most pieces (kings included) of the tables loaded; 0 without tables.
// Set only by tb_set_path.
inline int32_t TbLargest;
// The least remaining depth, in plies, at which the search probes.
inline constexpr int32_t DEFAULT_PROBE_DEPTH = 1;
inline constexpr int32_t MAX_PROBE_DEPTH = 100;
inline int32_t SyzygyProbeDepth = DEFAULT_PROBE_DEPTH;

// Loads the tables of the directories in `path` (separated by ':'); an
// empty path unloads them. Prints one line saying what was found, or why
// nothing is used (no tables there, a damaged file); an empty path prints
// nothing.
void tb_set_path(const char* path);

// The win/draw/loss probe of the current position at SearchPly: true with
// its score when the tables answer. Callers test first that tables are
// loaded, the fifty-move count is 0 and no castling rights are left. It
// writes nothing shared: safe from any search thread.
bool tb_table_score(int& score);
// The same, counting a tbhit when the tables answer.
inline bool tb_probe_score(int& score) {
  if (!tb_table_score(score)) return false;
  ++Worker.tb_hits;
  return true;
}

// The root filter, run once per search by the thread that starts it: when
// the root lies inside the tables, the root moves that keep the table's
// result (counting the fifty-move rule) are the only ones searched, and the
// result's score is what the search reports.
void tb_filter_root();
// Whether a root move is left out by the filter.
bool tb_root_excludes(Move move);
// Whether the filter found the root a table draw (a cursed win or blessed
// loss included): every root line it keeps is one.
bool tb_root_draw();
// The score to print for a root line: the table's score for the root,
// unless the search has found a real mate; the search's own score when the
// root is not in the tables.
int tb_reported_score(int score);

// The win/draw/loss probe where the tree calls it: behind the cheap tests,
// a plain call.
inline bool tb_probe_here(int depth, int& score) {
  if (TbLargest == 0 || FiftyCount != 0 || CastleRights != 0 || SearchPly == 0) return false;
  if (depth < SyzygyProbeDepth * ONE_PLY) return false;
  // Every non-king piece is worth at most a queen: a cheap bound on the count.
  if (PlyRecords[SearchPly].Material > (TbLargest - 2) * PieceValue[WHITE_QUEEN]) return false;
  return tb_probe_score(score);
}
