// The static evaluation in centipawns from the side to move's point of view.
// As a by-product it rebuilds the current ply's attack maps and piece counts.
#pragma once

#include <cstdint>

int evaluate();
