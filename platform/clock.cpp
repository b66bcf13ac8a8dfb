/*
 * Measures elapsed time against a start point captured during static initialisation.
 */
#include "platform/clock.h"

#include <chrono>

namespace {

const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

}  // namespace

int64_t clock_ms() {
  const auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
  // The cast truncates: 1.9 ms gives 1.
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}
