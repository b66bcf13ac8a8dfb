// The engine's process-wide state as a whole.
#pragma once

// Builds every constant table, allocates the start-up transposition table
// and sets the start position. False when the allocation failed (after its
// error line): the program must then end with status 1.
bool initialize();

// Puts every piece of process-wide state back to how the program starts:
// the start position and its globals, the ply records, the game history, the
// move lists, the attack maps, the node counter, the transposition table's
// contents (its size is kept), the search's limits and working tables, and
// the driver's modes and exit status. Builds the constant tables on the first
// call only. Tests call it before each case.
void reset_engine_state();
