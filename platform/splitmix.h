// splitmix64: a small generator with good bits from any seed. The hash keys
// are drawn from it at compile time, the playing levels' choices at run time.
#pragma once

#include <cstdint>

// Advances `state` and returns the next number of its sequence.
constexpr uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
