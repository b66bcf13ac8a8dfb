// The steps of evaluate() and the working state they share (per search
// thread). Every call of
// evaluate() overwrites this state; the steps are separate so that each term
// can be looked at on its own.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/history.h"

// Phase scores of the last evaluation, by side.
inline thread_local int32_t midgame_score[2];
inline thread_local int32_t endgame_score[2];
// King attack score of the last king_safety(), by side.
inline thread_local int32_t king_attack[2];

// Per-file pawn tables, index file + 1 (0 and 9 are empty files beyond the
// edges). rearmost_pawn: White's lowest rank index, Black's highest; files
// without pawns read 6 for White and 1 for Black.
inline thread_local int16_t pawns_on_file[2][10];
inline thread_local int16_t rearmost_pawn[2][10];

inline int32_t current_material() { return PlyRecords[SearchPly].Material; }

// Step 1: current ply's maps made current, phase scores reset.
void start_evaluation();
// Step 2: pawn material, placement, file tables, pawn attacks, structure.
// Writes both current maps whole (cleared, then the pawn marks) and the file
// tables, from a cache of what the pawns alone decide.
void evaluate_pawns();
// Empties that cache (the evaluation gives the same results either way).
void clear_pawn_cache();
// Step 3: pieces of both sides with their attacks; needs evaluate_pawns().
void evaluate_pieces();
// Steps 4 and 5: middlegame-only terms; nothing when material <= 2730.
void king_safety();
void opening_terms();

// Value of a passed pawn of `side` on `square`; rank is the square's own
// rank index (0 = rank 1).
int32_t passed_pawn_bonus(int side, int square, int rank);
