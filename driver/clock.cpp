#include "driver/clock.h"

#include <sys/select.h>

#include <chrono>
#include <limits>

namespace {

const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

}  // namespace

int32_t clock_ms() {
  const auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  constexpr auto limit = std::numeric_limits<int32_t>::max();
  return ms < limit ? int32_t(ms) : limit;
}

// Standard input is read unbuffered (see main), so nothing can wait in the
// stream's buffer unseen by select.
int input_ready() {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(0, &readable);
  timeval no_wait{0, 0};
  if (select(16, &readable, nullptr, nullptr, &no_wait) <= 0) return 0;
  return FD_ISSET(0, &readable) ? 1 : 0;
}
