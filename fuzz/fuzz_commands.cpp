// libFuzzer target: arbitrary bytes as the engine's standard input.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run_command_input(data, size);
  return 0;
}
