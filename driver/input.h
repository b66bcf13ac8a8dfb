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
