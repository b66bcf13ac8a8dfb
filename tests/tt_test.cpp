// The shared transposition table under several threads: an entry whose two
// words come from different stores is never taken for a hit.
#include <thread>
#include <vector>

#include "search/search.h"
#include "search/tt.h"
#include "test_support.h"

namespace {

using SharedTable = EngineTest;

// What a store for `key` writes: a score and a move that name the key.
int score_for(uint64_t key) { return int(key % 2001) - 1000; }
Move move_for(uint64_t key) { return Move(key % 0xFFFFFF) | 1; }

void store_for(uint64_t key) {
  HashKey = key;
  tt_store(8, score_for(key), BOUND_EXACT, move_for(key));
}

// The probe of `key` at depth 0: TT_MISS, or TT_EXACT_CUT with the key's
// own score and move.
struct Probe {
  int result, score;
  Move move;
};
Probe probe_for(uint64_t key) {
  HashKey = key;
  int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
  bool null_ok = true;
  Move move = 0;
  const int result = tt_probe(0, alpha, beta, move, null_ok);
  return {result, alpha, move};
}

TEST_F(SharedTable, TornEntryIsNeverAHit) {
  // Both keys fall into slot 5; each case puts one key's check word beside
  // the other's data word.
  const uint64_t a = 5 + 7 * TransEntryCount, b = 5 + 11 * TransEntryCount;
  ASSERT_EQ(tt_slot_index(a), tt_slot_index(b));
  store_for(a);
  const TransEntry from_a = TransTable[5];
  store_for(b);
  const TransEntry from_b = TransTable[5];
  const struct {
    const char* what;
    TransEntry entry;
    int hit_a, hit_b;  // the results of probing a and b
  } cases[] = {
      {"whole store of a", from_a, TT_EXACT_CUT, TT_MISS},
      {"whole store of b", from_b, TT_MISS, TT_EXACT_CUT},
      {"a's check, b's data", {from_a.check, from_b.data}, TT_MISS, TT_MISS},
      {"b's check, a's data", {from_b.check, from_a.data}, TT_MISS, TT_MISS},
  };
  for (const auto& c : cases) {
    TransTable[5] = c.entry;
    const Probe pa = probe_for(a), pb = probe_for(b);
    EXPECT_EQ(pa.result, c.hit_a) << c.what;
    EXPECT_EQ(pb.result, c.hit_b) << c.what;
    EXPECT_EQ(pa.move, pa.result == TT_MISS ? 0u : move_for(a)) << c.what;
    EXPECT_EQ(pb.move, pb.result == TT_MISS ? 0u : move_for(b)) << c.what;
  }
}

// Threads storing and probing keys that share four slots: every hit gives
// the probed key's own score and move. (Run under ThreadSanitizer by
// tools/stress/tsan.sh.)
TEST_F(SharedTable, ConcurrentProbesAndStoresKeepEntriesWhole) {
  constexpr int THREADS = 4, KEYS = 64, ROUNDS = 100000;
  std::vector<uint64_t> keys;
  for (int i = 0; i < KEYS; ++i) keys.push_back(uint64_t(i % 4) + uint64_t(i + 1) * TransEntryCount);
  std::vector<int> hits(THREADS), bad(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&, t] {
      uint64_t state = 0x9E3779B97F4A7C15ull * uint64_t(t + 1);
      for (int round = 0; round < ROUNDS; ++round) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const uint64_t key = keys[(state >> 33) % KEYS];
        if (state >> 63) {
          store_for(key);
          continue;
        }
        const Probe p = probe_for(key);
        if (p.result == TT_MISS) continue;
        ++hits[t];
        if (p.result != TT_EXACT_CUT || p.score != score_for(key) || p.move != move_for(key))
          ++bad[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < THREADS; ++t) {
    EXPECT_GT(hits[t], 0) << "thread " << t;
    EXPECT_EQ(bad[t], 0) << "thread " << t << " took a mixed entry";
  }
}

}  // namespace
