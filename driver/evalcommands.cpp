#include "driver/diagnostics.h"

// Placeholders until the evaluation lands.
void eval_command(const char*) {}
void attacks_command(const char*) {}
void hung_command(const char*) {}
