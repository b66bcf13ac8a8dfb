// The search's periodic poll: the node counts, the input, the clock and the
// limits, and the node-rate line.
#include <algorithm>

#include "platform/clock.h"
#include "platform/process.h"
#include "search/search.h"
#include "search/threads.h"

namespace {

constexpr int RATE_INTERVAL_MS = 5000;

// When the last "info nodes" line was printed. A search prints its first
// one a full period after it began.
int64_t RateTime;

}  // namespace

// A helper thread only publishes its node count and keeps the node limit,
// which counts every thread, so that a busy machine that delays the main
// thread's polls does not let the helpers run past it; the main thread's
// polls do the rest.
void search_poll() {
  publish_nodes();
  if (!is_main_thread()) {
    if (Limits.nodes != 0 && FirstIterationDone && searched_nodes() >= Limits.nodes) StopFlag = true;
    return;
  }
  const int64_t now = clock_ms();
  if (SearchInput && SearchInput()) StopFlag = true;
  if (ExitStatus >= 0) return;
  // Before the first iteration is complete only a clock long past its time
  // (twice the time given) stops the search: a position whose first
  // iteration alone takes seconds must not lose the game on time.
  if (SearchMode == 0 && now >= StopTime &&
      (FirstIterationDone || now - StopTime >= StopTime - SearchStartTime))
    StopFlag = true;
  if (FirstIterationDone && Limits.nodes != 0 && searched_nodes() >= Limits.nodes) StopFlag = true;
  if (now > std::max(RateTime, SearchStartTime) + RATE_INTERVAL_MS) {
    RateTime = now;
    print_node_rate();
  }
}
