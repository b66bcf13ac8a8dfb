#include "search/tt.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include "platform/output.h"
#include "position/board.h"
#include "search/search.h"

namespace {

constexpr size_t MEGABYTE = 1048576;
constexpr size_t HUGE_PAGE = 2 * MEGABYTE;

// A block on a 2 MB boundary, its size rounded up to whole 2 MB, which the
// kernel may back with huge pages: a probe at a random slot then rarely
// misses the TLB as well as the cache. Null when refused.
TransEntry* allocate_block(size_t bytes) {
  const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  void* block = std::aligned_alloc(HUGE_PAGE, rounded);
#ifdef MADV_HUGEPAGE
  if (block) madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<TransEntry*>(block);
}

size_t physical_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? size_t(pages) * size_t(page) : SIZE_MAX;
}

}  // namespace

// A table larger than the machine's memory is refused before the kernel is
// asked, since an overcommitting kernel would grant it and end the process
// as it is cleared.
bool tt_resize(int64_t megabytes) {
  if (megabytes < 1 || uint64_t(megabytes) > physical_memory() / MEGABYTE) return false;
  const size_t bytes = size_t(megabytes) * MEGABYTE;
  TransEntry* block = allocate_block(bytes);
  if (!block) return false;
  std::free(TransTable);
  TransTable = block;
  TransEntryCount = bytes / sizeof(TransEntry);
  TransMegabytes = megabytes;
  tt_set_slot_factor();
  tt_clear();
  return true;
}

bool tt_init() {
  if (tt_resize(START_TABLE_MEGABYTES)) return true;
  print_text("ERROR: Couldn't allocate memory for hash table\n");
  return false;
}

void tt_clear() {
  if (TransTable) std::memset(TransTable, 0, TransEntryCount * sizeof(TransEntry));
}

// Probing and storing. Both work on the slot of the current HashKey.

namespace {

constexpr uint32_t MOVE_BITS = 0xFFFFFF;

inline TransEntry& current_slot() {
  return TransTable[tt_slot_index(HashKey)];
}
inline int bound_of(uint32_t info) { return int(info >> 24) & 3; }
inline uint32_t age_of(uint32_t info) { return info >> 26; }

}  // namespace

void tt_new_search() { TransAge = (TransAge + 1) & 63; }

int tt_probe(int depth, int& alpha, int& beta, Move& move, bool& null_ok) {
  const TransEntry& e = current_slot();
  const uint64_t data = tt_load(e.data);
  if (!holds_key(tt_load(e.check), data, HashKey)) {
    move = 0;
    return TT_MISS;
  }
  const uint32_t info = info_of(data);
  int score = score_of(data);
  const int bound = bound_of(info);
  // An upper bound below beta: a null move would hardly fail high here,
  // whatever depth the entry was searched to.
  if (bound == BOUND_UPPER && score < beta) null_ok = false;
  move = info & MOVE_BITS;
  if (score > TABLE_MATE_SCORE) score -= SearchPly;
  else if (score < -TABLE_MATE_SCORE) score += SearchPly;
  if (depth_of(data) < depth) return TT_NO_CUT;

  switch (bound) {
    case BOUND_EXACT:
      alpha = score;
      return TT_EXACT_CUT;
    case BOUND_LOWER:
      if (score < beta) return TT_NO_CUT;
      beta = score;
      return TT_LOWER_CUT;
    case BOUND_UPPER:
      if (score > alpha) return TT_NO_CUT;
      alpha = score;
      return TT_UPPER_CUT;
    default:
      return TT_NO_CUT;
  }
}

// A deeper entry of the current search stays, whichever position owns it.
void tt_store(int depth, int score, int bound, Move move) {
  TransEntry& e = current_slot();
  const uint64_t old = tt_load(e.data);
  if (age_of(info_of(old)) == TransAge && depth_of(old) > depth) return;
  // A mate score is stored as its distance from this node, which the probe
  // turns back into one from the root by its own ply: a mate reached
  // through the table keeps its length.
  if (score > TABLE_MATE_SCORE) score += SearchPly;
  else if (score < -TABLE_MATE_SCORE) score -= SearchPly;
  const uint32_t info = (move & MOVE_BITS) | (uint32_t(bound & 3) << 24) | (TransAge << 26);
  const uint64_t data = uint64_t(uint16_t(depth)) | uint64_t(uint16_t(score)) << 16 |
                        uint64_t(info) << 32;
  tt_save(e.data, data);
  tt_save(e.check, HashKey ^ data);
}

int tt_hashfull() {
  const uint64_t sample = std::min<uint64_t>(1000, TransEntryCount);
  uint64_t used = 0;
  for (uint64_t i = 0; i < sample; ++i) {
    const uint64_t data = tt_load(TransTable[i].data);
    // A stored entry always has its bound bits set, so data is never 0.
    if (data != 0 && age_of(info_of(data)) == TransAge) ++used;
  }
  return sample == 0 ? 0 : int(used * 1000 / sample);
}
