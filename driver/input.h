// The engine's input lines. Natively they come from standard input, read
// without blocking: whatever the descriptor holds is taken in, a line is
// handed out once its line feed has come, and a partial line waits for the
// next look. The browser build feeds the same three calls from a queue.
#pragma once


// The longest line kept: the rest of a longer line is dropped.
inline constexpr int INPUT_LINE_SIZE = 4096;

// True when a whole line, or the end of input, is waiting; never blocks.
bool input_line_waiting();
// Waits up to timeout_ms for the same; true when one is waiting.
bool input_line_wait(int timeout_ms);
// The next line into buffer (at most size - 1 bytes kept, the rest of a
// longer line dropped), blocking until it is whole (a last line without its
// line feed is whole at the end of input); its length, or -1 at the end.
int input_read_line(char* buffer, int size);
// Forgets what was read and not yet handed out, and any end of input: for
// a new standard input (tests and the fuzz harness swap descriptor 0).
void input_restart();

// The current input line, shared with the search's input polling.
inline char InputLine[INPUT_LINE_SIZE];

// Set once the input has ended. A search then runs on to its own limit
// (or stops at once without one), the lines read before still run, and the
// program ends with status 0.
inline bool InputEnded;
// The engine's line reader, for the command loop and the search's polls:
// one line of input (without its line feed) into `buffer`; returns the
// number of characters stored. At most size - 1 are kept: the rest of a
// longer line is read and dropped. At end of input it sets InputEnded and
// returns -1.
inline int read_line(char* buffer, int size) {
  const int count = input_read_line(buffer, size);
  if (count < 0) InputEnded = true;
  return count;
}
