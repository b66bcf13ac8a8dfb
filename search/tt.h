// The transposition table: one direct-mapped array of 16-byte entries,
// shared by all search threads without a lock.
#pragma once

#include <cstdint>

#include "position/board.h"
#include "position/move.h"

// An entry is two 64-bit words, each read and written whole (relaxed
// atomics): the data (bits 0-15 depth, 16-31 score, 32-55 move, 56-57 bound
// type, 58-63 age) and the key XOR the data. Threads may interleave their
// stores to one slot, so a probe may see the key word of one store and the
// data word of another; the XOR of the two words then differs from any key
// that either store meant, and the probe takes the slot for another
// position's. A data word is therefore only ever used with the key it was
// stored for. The move is still only a hint: the search uses it only when
// it is one of the node's own generated moves.
struct TransEntry {
  uint64_t check;  // key ^ data
  uint64_t data;
};
static_assert(sizeof(TransEntry) == 16);

// The fields of a data word; info is bits 0-23 move, 24-25 bound, 26-31 age.
inline int depth_of(uint64_t data) { return int16_t(data); }
inline int score_of(uint64_t data) { return int16_t(data >> 16); }
inline uint32_t info_of(uint64_t data) { return uint32_t(data >> 32); }

// Relaxed atomic word accesses, through the compiler's builtins (what
// std::atomic_ref compiles to; emscripten's library has no atomic_ref).
inline uint64_t tt_load(const uint64_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void tt_save(uint64_t& word, uint64_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }
// Whether an entry's two words, as loaded, come from one store of this key.
inline bool holds_key(uint64_t check, uint64_t data, uint64_t key) { return (check ^ data) == key; }

// ---- Shared by every search thread ---------------------------------------
// The entries are written by every thread during a search, without a lock
// (above). The block, its count and size are set by tt_init and tt_resize,
// the age by tt_new_search: main thread, between searches.
inline TransEntry* TransTable;
inline uint64_t TransEntryCount;
// The table's size in MiB, as the "Hash" option gives it.
inline int64_t TransMegabytes;
inline constexpr int64_t START_TABLE_MEGABYTES = 4;
// Age of the current search, 0..63; entries of other ages are replaceable.
inline uint32_t TransAge;

// Allocates the 4 MiB start-up table and clears it. False when the
// allocation failed, after printing the error line; the program must end
// then with status 1.
bool tt_init();
// Replaces the table by a cleared one of the given size in MiB. False when
// the new table cannot be had (the machine refuses it or has less memory):
// the old table then stays as it was.
bool tt_resize(int64_t megabytes);
// Zero-fills every entry.
void tt_clear();
// Per mille of the first 1000 entries (or all, if fewer) written by the
// current search: the "hashfull" of the progress lines.
int tt_hashfull();

// The reciprocal of the entry count, ceil(2^128 / count), set with the count
// (shared like it).
inline unsigned __int128 TransSlotFactor;

// key modulo the entry count without a division: the fractional part of
// key / count, kept in the low 128 bits of key * TransSlotFactor, times
// count gives the remainder in its top 64 bits. Exact for every 64-bit key
// and count, since the factor has 128 bits (Lemire, Kaser and Kurz).
inline uint64_t tt_slot_index(uint64_t key) {
  const unsigned __int128 fraction = TransSlotFactor * key;
  const uint64_t count = TransEntryCount;
  const unsigned __int128 low = (fraction & UINT64_MAX) * count >> 64;
  const unsigned __int128 high = (fraction >> 64) * count;
  return uint64_t((low + high) >> 64);
}
inline void tt_set_slot_factor() {
  TransSlotFactor = ~static_cast<unsigned __int128>(0) / TransEntryCount + 1;
}

// Starts loading the slot of the current HashKey for a probe soon after.
inline void tt_prefetch() { __builtin_prefetch(&TransTable[tt_slot_index(HashKey)]); }

// Bound types of an entry, and of a reported score outside its window.
inline constexpr int BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3;

// Advances the age: a new search may overwrite every older entry.
void tt_new_search();
// Looks up the current HashKey at SearchPly: a result below, the entry's
// move (0 on a miss), the window narrowed on a cut, and null_ok cleared by
// an upper bound below beta.
int tt_probe(int depth, int& alpha, int& beta, Move& move, bool& null_ok);
// Stores the current node's result, unless the slot holds a deeper entry
// of the current search.
void tt_store(int depth, int score, int bound, Move move);

// Results of tt_probe: what the entry says about the current node.
inline constexpr int TT_MISS = 0;       // another position; the move is 0
inline constexpr int TT_UPPER_CUT = 1;  // alpha holds the stored score
inline constexpr int TT_LOWER_CUT = 2;  // beta holds the stored score
inline constexpr int TT_EXACT_CUT = 3;  // alpha holds the stored score
inline constexpr int TT_NO_CUT = 4;     // same position, too shallow or not cutting
