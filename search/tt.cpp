#include "search/tt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t MEGABYTE = 1048576;

// On failure the table is left empty (no block, no entries): nothing may
// touch it before the program ends.
bool allocate(size_t bytes, int32_t entries) {
  TransTable = static_cast<TransEntry*>(std::malloc(bytes));
  if (!TransTable) {
    TransEntryCount = 0;
    std::printf("ERROR: Couldn't allocate memory for hash table\n");
    return false;
  }
  TransEntryCount = entries;
  tt_clear();
  return true;
}

}  // namespace

bool tt_init() { return allocate(4 * MEGABYTE, 262144); }

// The last 32 bytes of a resized block are never used.
bool tt_resize(int megabytes) {
  std::free(TransTable);
  TransTable = nullptr;
  const size_t bytes = size_t(megabytes) * MEGABYTE;
  return allocate(bytes, int32_t(bytes / sizeof(TransEntry) - 2));
}

void tt_clear() {
  if (TransTable) std::memset(TransTable, 0, size_t(TransEntryCount) * sizeof(TransEntry));
}
