#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "driver/bench.h"
#include "driver/commands.h"
#include "driver/control.h"
#include "driver/engine.h"
#include "platform/output.h"
#include "search/level.h"

// The one argument read is "bench"; any other is ignored, and the
// environment is not read.
int main(int argc, char** argv) {
  // Replies go out at once. Input is read from its descriptor directly.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  print_text("\n\t %s %s \n\n", ENGINE_NAME, ENGINE_VERSION);
  if (!initialize()) return 1;
  // Each run plays its levels with other random choices.
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  seed_level_random(uint64_t(now) ^ (uint64_t(getpid()) << 32));
  if (argc > 1 && std::strcmp(argv[1], "bench") == 0) return signature_bench();
  return run_command_loop();
}
