#include "search/wdl.h"

#include <algorithm>
#include <cmath>

#include "movegen/attacks.h"
#include "movegen/movegen.h"
#include "movegen/movestack.h"
#include "position/board.h"
#include "search/search.h"
#include "search/tablebase.h"

namespace {

// The fit: P(win) = 1 / (1 + exp((a - s) / b)) and P(loss) the same for -s,
// with a and b cubics in x = clamp(material, 8, 78) / 58 and s the score
// clamped to +-4000 centipawns.
constexpr int WDL_MATERIAL_MIN = 8, WDL_MATERIAL_MAX = 78;
constexpr double WDL_MATERIAL_SCALE = 58.0;
constexpr int WDL_SCORE_LIMIT = 4000;
constexpr double WDL_A[4] = {428.8732, -1147.7292, 1254.9162, -452.9869};
constexpr double WDL_B[4] = {163.2881, -336.1618, 483.3356, -199.9163};

double cubic(const double (&c)[4], double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; }

// The material values of the model, by piece kind.
constexpr int MATERIAL_PAWNS[7] = {0, 1, 3, 3, 5, 9, 0};

}  // namespace

int board_material() {
  int material = 0;
  for (int side = WHITE; side <= BLACK; ++side)
    for (int kind = PAWN; kind < KING; ++kind) FOR_EACH_PIECE(side * 8 + kind, sq) material += MATERIAL_PAWNS[kind];
  return material;
}

WinDrawLoss win_draw_loss(int score, int material) {
  if (score > MATE_BAND) return {1000, 0, 0};
  if (score < -MATE_BAND) return {0, 0, 1000};
  const double x = std::clamp(material, WDL_MATERIAL_MIN, WDL_MATERIAL_MAX) / WDL_MATERIAL_SCALE;
  const double a = cubic(WDL_A, x), b = cubic(WDL_B, x);
  const double s = std::clamp(score, -WDL_SCORE_LIMIT, WDL_SCORE_LIMIT);
  const int win = int(std::lround(1000 / (1 + std::exp((a - s) / b))));
  const int loss = std::min(int(std::lround(1000 / (1 + std::exp((a + s) / b)))), 1000 - win);
  return {win, 1000 - win - loss, loss};
}

bool dead_drawn_material() {
  int minors = 0;
  bool knights = false;
  int colours = 0;  // bit c: a bishop on a square of colour c
  for (int side = WHITE; side <= BLACK; ++side) {
    for (const int kind : {PAWN, ROOK, QUEEN})
      FOR_EACH_PIECE(side * 8 + kind, sq) return false;
    FOR_EACH_PIECE(side * 8 + KNIGHT, sq) {
      ++minors;
      knights = true;
    }
    FOR_EACH_PIECE(side * 8 + BISHOP, sq) {
      ++minors;
      colours |= 1 << ((file_of(sq) + rank_of(sq)) & 1);
    }
  }
  return minors <= 1 || (!knights && colours != 3);
}

bool settled_root_draw(bool no_move_searched) {
  if (tb_root_draw() || dead_drawn_material()) return true;
  if (!no_move_searched || in_check(SideToMove)) return false;
  restart_move_list();
  return !first_legal_move();
}
