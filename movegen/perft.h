// Move-path counting through the search's own generators and make/unmake.
#pragma once

#include <cstdint>

#include "position/history.h"


// Perft from ply 0 to depth d makes moves at plies 0..d-1 and writes the
// records up to ply d, so the depth stays below the number of records.
inline constexpr int PERFT_MAX_DEPTH = PLY_RECORDS - 1;

// The number of legal move sequences of 1..depth plies from the current
// position, at the current ply. Evaluates every interior node for the
// attack maps the evasion generator reads.
uint64_t perft(int depth);
