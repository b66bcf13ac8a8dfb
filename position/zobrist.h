// Fixed pseudo-random keys that make up the HashKey.
#pragma once

#include <cstdint>

struct ZobristTable {
  uint64_t side;
  uint64_t castle[16];
  uint64_t piece_square[15][128];  // [piece code][0x88 square]
  // A right's rook on another file than the standard corner (Chess960):
  // [right K, Q, k, q][file]; 0 for the corner, so standard keys stay.
  uint64_t castle_file[4][8];

  constexpr ZobristTable() : side(0), castle{}, piece_square{}, castle_file{} {
    uint64_t state = 0x7A3C5E9B1D2F4861ull;
    auto next = [&state] {  // splitmix64: the same values in every run
      uint64_t z = (state += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    side = next();
    for (auto& key : castle) key = next();
    for (auto& row : piece_square)
      for (auto& key : row) key = next();
    for (int right = 0; right < 4; ++right)
      for (int file = 0; file < 8; ++file)
        castle_file[right][file] = file == (right % 2 ? 0 : 7) ? 0 : next();
  }
};

inline constexpr ZobristTable ZobristKeys{};
