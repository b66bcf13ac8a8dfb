// The debug log: while a file is open, every input line the engine runs
// and every line it writes goes into it, in the order they happened, each
// behind a mark of its direction: ">> " for a line read, "<< " for a line
// written (as it went out, "info string " included). A line read during a
// search that waits for the search's end is logged when it runs, after the
// search's answer. Each line is flushed as it ends, so that a crash leaves
// the log complete. Only the main thread reads and prints, so only it calls
// these.
#pragma once

#include <cstddef>

// Opens `path` for appending and makes it the log, closing the one before;
// false when it cannot be opened, the old log kept.
bool debug_log_open(const char* path);
// Ends the log; nothing is logged until the next open.
void debug_log_close();
// One line read, without its line feed, as it runs.
void debug_log_read(const char* line, size_t length);
// Text written, whole lines or pieces of one: a line goes into the log
// once its line feed comes (or a read line or closing the log ends it).
void debug_log_written(const char* text, size_t length);
