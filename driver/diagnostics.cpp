#include "driver/diagnostics.h"

// Placeholders until the generators land.
void board_command(const char*) {}
void lists_command(const char*) {}
void moves_command(const char*) {}
void evasions_command(const char*) {}
void captures_command(const char*) {}
void move_command(const char*) {}
void setboard_command(const char*) {}
void undo_command(const char*) {}
