// Lazy SMP: helper threads that search the main thread's root on their own,
// each deepening iteratively, and share what they find only through the
// transposition table. The pool is made when "Threads" is set and waits
// between searches; only the main thread reads input, polls the clock and
// prints.
#pragma once

#include <cstdint>

#include "search/search.h"

inline constexpr int MAX_THREADS = 256;

// The number of search threads, the main thread included.
int thread_count();
// Ends the helpers and starts count - 1 new ones. A helper that cannot be
// made leaves fewer threads, with a line that says so. Returns the number
// of threads running.
int set_thread_count(int count);

// Main thread, once a search has set its limits and its root ply: the
// helpers copy the position and game history and start searching.
void start_helpers();
// Main thread: raises the stop flag and waits until every helper has left
// its search. Nothing when no helper runs.
void stop_helpers();

// Every thread publishes its node and tablebase-hit counts (every
// POLL_INTERVAL nodes, and a helper at its end). searched_nodes() and
// searched_tbhits() are the current search's totals as the calling thread
// sees them: its own count exactly, the others' as last published.
void publish_nodes();
void clear_helper_nodes();
uint64_t searched_nodes();
uint64_t searched_tbhits();

// The summary's counters of the search that just ended, with the number of
// threads they come from: every thread's when the helpers took part, the
// main thread's alone otherwise. Main thread, after the search.
SummaryCounts summary_counts(int& threads);

// After stop_helpers(): the longest line of a helper that took part in the
// search and goes on from all of `length` moves of `line`. False when none
// is longer.
bool longer_helper_line(const Move* line, int length, RootLineResult& longer);

// After stop_helpers(): the line of the helper whose last completed
// iteration is deeper than `depth` with a score no worse than `score` (the
// deepest such, the first on a tie). False when there is none.
bool deeper_helper_line(int depth, int score, RootLineResult& line);

// Asks every helper to forget its killers before its next search.
void forget_helper_killers();

// The number of helpers searching iteration n, kept by the helpers around
// each iteration.
int helpers_at_depth(int n);
void enter_depth(int n);
void leave_depth(int n);

