// The win/draw/loss expectation of a score ("UCI_ShowWDL"): a logistic
// model in the score whose centre and slope depend on the material on the
// board, fitted to Tarvex's own games (tools/games/wdl_fit.py).
#pragma once

struct WinDrawLoss {
  int win, draw, loss;  // per mille, summing to 1000
};

// The material of the position on the board, both sides together, in pawns:
// pawn 1, knight and bishop 3, rook 5, queen 9.
int board_material();
// The expectation of the side to move for a search score (centipawns, or a
// mate score) with that much material on the board.
WinDrawLoss win_draw_loss(int score, int material);

// Whether neither side can ever mate on the board: no pawn, rook or queen,
// and at most one knight or bishop, or bishops only, all on one colour.
bool dead_drawn_material();
// Whether the rules or the tables settle the root, the position on the
// board, as a draw: a table draw, dead-drawn material, or a stalemate. Only
// a root without a searched move can be stalemated (`no_move_searched`);
// its test then generates the root's moves.
bool settled_root_draw(bool no_move_searched);
