// The command loop: reading lines and running the command each one names.
#pragma once

#include <cstdint>
#include <cstdio>

#include "driver/input.h"
#include "platform/output.h"
#include "platform/process.h"
#include "position/history.h"
#include "search/search.h"

inline constexpr const char* ENGINE_NAME = "Tarvex";
// The build passes the version, made from the project version in CMake.
inline constexpr const char* ENGINE_VERSION = TARVEX_VERSION;

// Reads lines from standard input and runs them until the program must end;
// returns its exit status. The whole of main after start-up.
int run_command_loop();
// Runs the command of one line; the line's argument text replaces its
// content.
void dispatch_command(char* line);

// What a command needs of the current position before it may run.
enum PositionNeeds : int {
  NEEDS_ANY_BOARD,
  NEEDS_KINGS,     // exactly one king of each side
  NEEDS_PLAYABLE,  // kings, and the side not to move is not in check
};
// True when the position meets `needs`; false after printing why not.
bool position_usable(PositionNeeds needs);
