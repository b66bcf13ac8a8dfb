#include "position/moveinput.h"

// Placeholder until the generators land.
Move text_to_move(const char*) { return 0; }
