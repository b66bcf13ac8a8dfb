// The millisecond clock.
#pragma once

#include <cstdint>

// Milliseconds since program start on a monotonic clock: 64-bit, so
// differences and comparisons never see a wrap however long the run.
int64_t clock_ms();
