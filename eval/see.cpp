#include "eval/see.h"

// Placeholder until the exchange evaluator lands.
void build_see_table() {}
int quicksee(Move) { return 0; }
int hung_value(int) { return 0; }
