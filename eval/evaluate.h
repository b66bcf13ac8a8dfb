// The static evaluation in centipawns from the side to move's point of view.
// As a by-product it rebuilds the current ply's attack maps and piece counts.
#pragma once

#include <cstdint>

// Needs one king of each side on the board and the material of the current
// ply (PlyRecords[SearchPly].Material) set.
int evaluate();

// What evaluate() leaves at the current ply (attack maps, piece counts),
// copied from the previous ply instead: right for a position that differs
// from the one last evaluated there only by the side to move.
void copy_previous_evaluation();

// White's point of view score from the two phase differences: above 2730 the
// middlegame share grows with the material, truncated toward zero; at or
// below it the endgame score alone.
int32_t blend_score(int32_t midgame, int32_t endgame, int32_t material);
