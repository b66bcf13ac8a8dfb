// Table-driven exchange estimates read from the attack maps.
#pragma once

#include <cstdint>

#include "position/move.h"

// Fills the exchange table; run once at start-up.
void build_see_table();
// Expected material balance of a capture for its mover, in exchange units.
int quicksee(Move move);
// Material of a side standing en prise, in centipawns.
int hung_value(int side);
