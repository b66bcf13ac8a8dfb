// Everything the engine prints goes through these two functions. In UCI mode
// each line of the engine's own text (anything that is not a protocol
// message) goes out as "info string " followed by the text, so that a client
// never meets a line it cannot parse; at the console both print the text as
// it stands.
#pragma once

#include <cstdint>

// Set once "uci" was received, never cleared: protocol output from then on.
inline bool UciMode;

// The engine's own text: diagnostics, errors, replies beyond the protocol.
void print_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A protocol message ("id", "option", "uciok", "readyok", "info", "bestmove").
void print_uci(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Forgets a line left unfinished (tests start each case at a line start).
void reset_output();
