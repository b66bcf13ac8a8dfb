// The millisecond clock and the non-blocking look at standard input.
#pragma once

#include <cstdint>

// Milliseconds since program start on a monotonic clock: 64-bit, so
// differences and comparisons never see a wrap however long the run.
int64_t clock_ms();
// 1 when standard input can be read without waiting (a line or end of input
// is there), else 0. Never blocks.
int input_ready();
// Waits until standard input can be read or `timeout_ms` milliseconds have
// passed; 1 when it can be read.
int input_wait(int timeout_ms);
