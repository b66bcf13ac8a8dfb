#include "search/wdl.h"

#include <algorithm>
#include <cmath>

#include "position/board.h"
#include "search/search.h"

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
