#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "eval/attackmap.h"
#include "eval/evalterms.h"
#include "movegen/perft.h"
#include "platform/output.h"
#include "position/board.h"
#include "position/copy.h"
#include "position/history.h"
#include "position/makemove.h"
#include "search/tablebase.h"

namespace {

// A helper's node and tablebase-hit counts, on a cache line of their own.
struct alignas(64) NodeSlot {
  std::atomic<uint64_t> nodes, tbhits;
};

// The helpers and what they share with the main thread. The mutex guards
// `generation`, `running` and `quit`; the root copy and the results are
// handed over through it (written before the wake-up or before the last
// `running` decrement, read after).
struct Pool {
  std::mutex mutex;
  std::condition_variable wake, done;
  std::thread helpers[MAX_THREADS];  // 1 .. count - 1 are used
  int count = 1;
  uint64_t generation = 0;  // one more for every search started
  // One more each time the killers are forgotten; each helper keeps the
  // value it last acted on.
  std::atomic<uint64_t> forgotten{0};
  int running = 0;          // helpers still in the current search
  bool quit = false;
  PositionCopy root;  // the root of the search, as the main thread left it
  RootLineResult results[MAX_THREADS];
  SummaryCounts summaries[MAX_THREADS];  // each helper's, at its end
  bool helped = false;                   // the helpers took part in this search
  NodeSlot nodes[MAX_THREADS];
  std::atomic<int> searching[MAX_ITERATION + 1];  // helpers in each iteration

  ~Pool() { set_thread_count(1); }
};
Pool P;

void load_root() {
  restore_position(P.root);
  SearchPly = 0;
  prepare_root_ply();
}

// Odd helpers start one ply deeper than the main thread; later a helper
// also skips a depth that half of the helpers already search
// (the deepening loop), so that the threads spread over two or three trees.
int first_depth(int index) { return 1 + (index & 1); }

// `seen` is the generation of the last search before the helper was made.
void helper_main(int index, uint64_t seen) {
  Worker.index = index;
  select_attack_maps(0);
  clear_pawn_cache();
  uint64_t forgotten = P.forgotten.load();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(P.mutex);
      P.wake.wait(lock, [&] { return P.quit || P.generation != seen; });
      if (P.quit) return;
      seen = P.generation;
    }
    load_root();
    if (P.forgotten.load() != forgotten) {
      forgotten = P.forgotten.load();
      forget_killers();
    }
    helper_iterate(first_depth(index), P.results[index]);
    publish_nodes();
    P.summaries[index] = {Worker.extensions, Worker.iid_count, Worker.history_max};
    std::lock_guard<std::mutex> lock(P.mutex);
    if (--P.running == 0) P.done.notify_all();
  }
}

void end_helpers() {
  {
    std::lock_guard<std::mutex> lock(P.mutex);
    P.quit = true;
  }
  P.wake.notify_all();
  for (int i = 1; i < P.count; ++i) P.helpers[i].join();
  P.count = 1;
  P.quit = false;
}

}  // namespace

int thread_count() { return P.count; }

int set_thread_count(int count) {
  if (count == P.count) return count;
  end_helpers();
  for (int i = 1; i < count; ++i) {
    try {
      P.helpers[i] = std::thread(helper_main, i, P.generation);
    } catch (const std::system_error&) {
      print_text("could not start search thread %d: searching with %d threads\n", i + 1, i);
      break;
    }
    P.count = i + 1;
  }
  return P.count;
}

void start_helpers() {
  if (P.count == 1) return;
  save_position(P.root);
  P.helped = true;
  for (int i = 1; i < P.count; ++i) {
    P.results[i] = {};
    P.summaries[i] = {};
  }
  {
    std::lock_guard<std::mutex> lock(P.mutex);
    P.running = P.count - 1;
    ++P.generation;
  }
  P.wake.notify_all();
}

void stop_helpers() {
  if (P.count == 1) return;
  StopFlag = true;
  std::unique_lock<std::mutex> lock(P.mutex);
  P.done.wait(lock, [] { return P.running == 0; });
}

void forget_helper_killers() { ++P.forgotten; }

int helpers_at_depth(int n) { return P.searching[n].load(std::memory_order_relaxed); }
void enter_depth(int n) { P.searching[n].fetch_add(1, std::memory_order_relaxed); }
void leave_depth(int n) { P.searching[n].fetch_sub(1, std::memory_order_relaxed); }

void publish_nodes() {
  P.nodes[Worker.index].nodes.store(Worker.nodes, std::memory_order_relaxed);
  P.nodes[Worker.index].tbhits.store(Worker.tb_hits, std::memory_order_relaxed);
}

void clear_helper_nodes() {
  P.helped = false;
  for (int i = 0; i < P.count; ++i) {
    P.nodes[i].nodes.store(0, std::memory_order_relaxed);
    P.nodes[i].tbhits.store(0, std::memory_order_relaxed);
  }
}

uint64_t searched_nodes() {
  uint64_t total = Worker.nodes;  // the calling thread's own count, exact
  for (int i = 0; i < P.count; ++i)
    if (i != Worker.index) total += P.nodes[i].nodes.load(std::memory_order_relaxed);
  return total;
}

uint64_t searched_tbhits() {
  uint64_t total = Worker.tb_hits;
  for (int i = 0; i < P.count; ++i)
    if (i != Worker.index) total += P.nodes[i].tbhits.load(std::memory_order_relaxed);
  return total;
}

void SummaryCounts::add(const SummaryCounts& other) {
  extensions.check += other.extensions.check;
  extensions.prom += other.extensions.prom;
  extensions.p7 += other.extensions.p7;
  extensions.single += other.extensions.single;
  extensions.mt += other.extensions.mt;
  extensions.simple += other.extensions.simple;
  iid += other.iid;
  history_max = std::max(history_max, other.history_max);
}

SummaryCounts summary_counts(int& threads) {
  SummaryCounts total = {Worker.extensions, Worker.iid_count, Worker.history_max};
  threads = P.helped ? P.count : 1;
  for (int i = 1; i < threads; ++i) total.add(P.summaries[i]);
  return total;
}

bool longer_helper_line(const Move* line, int length, RootLineResult& longer) {
  int best = 0;
  for (int i = 1; P.helped && i < P.count; ++i) {
    const RootLineResult& r = P.results[i];
    const int best_length = best ? P.results[best].length : length;
    if (r.depth > 0 && r.length > best_length && std::equal(line, line + length, r.moves))
      best = i;
  }
  if (best == 0) return false;
  longer = P.results[best];
  return true;
}

bool deeper_helper_line(int depth, int score, RootLineResult& line) {
  int best = 0;
  for (int i = 1; i < P.count; ++i) {
    const RootLineResult& r = P.results[i];
    if (r.depth > depth && r.score >= score && (best == 0 || r.depth > P.results[best].depth))
      best = i;
  }
  if (best == 0) return false;
  line = P.results[best];
  return true;
}
