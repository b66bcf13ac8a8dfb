// The two benchmarks of the ten bench positions.
#pragma once

// The console "bench": each position searched for a few seconds, then the
// average depth and node rate.
void console_bench_command(const char* args);
// "tarvex bench": a fixed-depth search of each position, the engine's
// signature; its last line is "N nodes M nps". Returns the exit status.
int signature_bench();
