// The command loop: reading lines and running the command each one names.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr const char* ENGINE_NAME = "Tarvex";
inline constexpr const char* ENGINE_VERSION = "0.9.4c QM";

// -1 while the program runs; the exit status once it must end ("quit", end
// of input, a failed table allocation). main returns it.
inline int ExitStatus = -1;

inline constexpr int INPUT_LINE_SIZE = 4096;
// The current input line, shared with the search's input polling.
inline char InputLine[INPUT_LINE_SIZE];

// Reads one line (without its line feed) into `buffer`; returns the number of
// characters stored. At most size - 1 are kept: the rest of a longer line is
// read and dropped. At end of input sets ExitStatus 1 and returns -1.
int read_line(char* buffer, int size, FILE* stream);
// Runs the command of one line; the line's argument text replaces its
// content. Always returns 0.
int dispatch_command(char* line);

// What a command needs of the current position before it may run.
enum PositionNeeds : int {
  NEEDS_ANY_BOARD,
  NEEDS_KINGS,     // exactly one king of each side
  NEEDS_PLAYABLE,  // kings, and the side not to move is not in check
};
// True when the position meets `needs`; false after printing why not.
bool position_usable(PositionNeeds needs);

// Case-insensitive: does `text` begin with `keyword`?
bool starts_with_keyword(const char* text, const char* keyword);
// Base-10 integer after optional white space and sign; 0 without digits;
// values beyond 32 bits give the nearest limit.
int32_t read_number(const char* text);
