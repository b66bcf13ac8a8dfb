// The millisecond clock and the non-blocking look at standard input.
#pragma once

#include <cstdint>

// Milliseconds since program start on a monotonic clock. Starting at zero
// keeps every reading of a run far from the 32-bit limit, so differences and
// comparisons never see a wrap.
int32_t clock_ms();
// 1 when standard input can be read without waiting (a line or end of input
// is there), else 0. Never blocks.
int input_ready();
