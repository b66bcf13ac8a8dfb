#include "driver/clock.h"

#include <sys/select.h>

#include <chrono>

namespace {

const std::chrono::steady_clock::time_point ProgramStart = std::chrono::steady_clock::now();

}  // namespace

int64_t clock_ms() {
  const auto elapsed = std::chrono::steady_clock::now() - ProgramStart;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// Standard input is read unbuffered (see main), so nothing can wait in the
// stream's buffer unseen by select.
int input_ready() { return input_wait(0); }

int input_wait(int timeout_ms) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(0, &readable);
  timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  if (select(16, &readable, nullptr, nullptr, &timeout) <= 0) return 0;
  return FD_ISSET(0, &readable) ? 1 : 0;
}
