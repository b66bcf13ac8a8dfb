#include "search/tt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t MEGABYTE = 1048576;

void allocate(size_t bytes, int32_t entries) {
  TransTable = static_cast<TransEntry*>(std::malloc(bytes));
  if (!TransTable) {
    std::printf("ERROR: Couldn't allocate memory for hash table\n");
    std::exit(1);
  }
  TransEntryCount = entries;
  tt_clear();
}

}  // namespace

void tt_init() { allocate(4 * MEGABYTE, 262144); }

// The last 32 bytes of a resized block are never used.
void tt_resize(int megabytes) {
  std::free(TransTable);
  TransTable = nullptr;
  const size_t bytes = size_t(megabytes) * MEGABYTE;
  allocate(bytes, int32_t(bytes / sizeof(TransEntry) - 2));
}

void tt_clear() { std::memset(TransTable, 0, size_t(TransEntryCount) * sizeof(TransEntry)); }
