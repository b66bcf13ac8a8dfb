// The fuzz harnesses: each runs one input through the engine and aborts when
// the engine is left unsound. Shared by the libFuzzer targets and by
// fuzz_replay, which runs the corpus and the regressions in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

// Once per process, before the first input: standard input unbuffered as the
// engine reads it, no SIGPIPE, and the engine's output thrown away unless
// `keep_output`.
void fuzz_setup(bool keep_output);

// The bytes become the engine's standard input, and the command loop runs
// from the start-up state until it ends. Every search is cut to a tiny depth,
// every perft to depth 3 and the table to 16 MiB, so that each input stays
// quick.
void run_command_input(const uint8_t* data, size_t size);

// The bytes are read as FEN text. The position must stay sound and, when it
// can be played, so must every line of two moves from it.
void run_fen_input(const uint8_t* data, size_t size);
// The same, and then a search of two plies (with whatever tables and
// threads the target set up), whose best move must be legal.
void run_fen_search_input(const uint8_t* data, size_t size);

// Aborts, naming `where`, unless the board, the piece lists and the ply
// counters are consistent.
void require_sound_position(const char* where);
