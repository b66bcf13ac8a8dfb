// Move-path counting through the search's own generators and make/unmake.
#pragma once

#include <cstdint>

// The node counter shared with the searches; 64-bit so it never wraps.
inline uint64_t NodeCount;

// Adds to NodeCount every legal move sequence of 1..depth plies.
void perft(int depth);
// The "perft" command: its argument text holds the depth.
void perft_command(const char* args);
