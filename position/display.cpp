#include "position/display.h"

// Placeholder.
void print_board() {}
void print_lists() {}
