// Temporary stand-in until the root search lands: the clock half of the poll.
#include "driver/clock.h"
#include "search/search.h"

void search_poll() {
  if (SearchMode == 0 && clock_ms() >= StopTime) StopFlag = true;
}
