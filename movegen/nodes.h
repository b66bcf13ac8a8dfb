// The node counter that perft and the searches share.
#pragma once

#include <cstdint>

// Nodes visited; 64-bit so it never wraps. Each search thread counts its own
// (thread-local); perft and every search start it at 0.
inline thread_local uint64_t NodeCount;
