#include "movegen/perft.h"

// Placeholder until the generators land.
void perft(int) {}
void perft_command(const char*) {}
