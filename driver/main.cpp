#include <cstdio>

#include "driver/commands.h"
#include "position/board.h"

// Arguments and environment are not read.
int main() {
  // Replies go out at once. Input is unbuffered too, so that every line not
  // yet read is still in the descriptor, where input_ready sees it.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::printf("\n\t %s %s \n\n", ENGINE_NAME, ENGINE_VERSION);
  if (!initialize()) return 1;
  return run_command_loop();
}
