// Fixed pseudo-random keys that make up the HashKey.
#pragma once

#include <cstdint>

#include "platform/splitmix.h"

struct ZobristTable {
  uint64_t side;
  uint64_t castle[16];
  uint64_t piece_square[15][128];  // [piece code][0x88 square]
  // A right's rook on another file than the standard corner (Chess960):
  // [right K, Q, k, q][file]; 0 for the corner, so standard keys stay.
  uint64_t castle_file[4][8];

  constexpr ZobristTable() : side(0), castle{}, piece_square{}, castle_file{} {
    uint64_t state = 0x7A3C5E9B1D2F4861ull;  // the same keys in every run
    side = splitmix64(state);
    for (auto& key : castle) key = splitmix64(state);
    for (auto& row : piece_square)
      for (auto& key : row) key = splitmix64(state);
    for (int right = 0; right < 4; ++right)
      for (int file = 0; file < 8; ++file)
        castle_file[right][file] = file == (right % 2 ? 0 : 7) ? 0 : splitmix64(state);
  }
};

inline constexpr ZobristTable ZobristKeys{};
