// libFuzzer target: arbitrary text as a FEN position, searched with the
// shared Syzygy tables loaded and two helper threads, so that every field
// the reader keeps reaches the root filter, the tree probes and the helpers.
#include "fuzz/harness.h"
#include "search/tablebase.h"
#include "search/threads.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  tb_set_path(TARVEX_SYZYGY_DIR);
  set_thread_count(3);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run_fen_search_input(data, size);
  return 0;
}
