// Console commands for looking at and stepping through the position. Each
// takes the argument text of its line.
#pragma once

void board_command(const char* args);
void lists_command(const char* args);
void moves_command(const char* args);
void evasions_command(const char* args);
void captures_command(const char* args);
void move_command(const char* args);
void setboard_command(const char* args);
void undo_command(const char* args);
// "perft N": counts, times and prints the move paths to depth N (0 to
// PERFT_MAX_DEPTH, less near the end of the game history); anything else is
// refused with one line.
void perft_command(const char* args);

// Evaluation commands.
void eval_command(const char* args);
void attacks_command(const char* args);
void hung_command(const char* args);
