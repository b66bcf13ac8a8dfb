// Pawn structure: material and placement, the per-file tables, pawn attacks,
// doubled, unsupported and passed pawns.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "eval/attackmap.h"
#include "eval/evaltables.h"
#include "eval/evalterms.h"
#include "position/board.h"

namespace {

// Pawn captures by side, in marking order.
constexpr int PawnCaptures[2][2] = {{15, 17}, {-17, -15}};

// The middlegame placement tables a side's pawns may be scored with.
enum PawnTableKind { PLAIN_TABLE, OWN_KINGSIDE_TABLE, OWN_QUEENSIDE_TABLE, PAWN_TABLE_KINDS };

// What the pawn step finds from the pawns alone, for one pawn placement.
// Everything that also reads the kings, the pieces or the material (the
// choice of placement table, the passed pawns' values) is left out: the
// midgame sums are kept for each table, the passed pawns as a set.
struct PawnEntry {
  uint64_t pawns[2];  // PawnBits of the placement, the exact key
  int32_t midgame[2][PAWN_TABLE_KINDS];
  int32_t endgame[2];
  int32_t pawn_count[2];
  uint64_t passed[2];
  int16_t pawns_on_file[2][10];
  int16_t rearmost_pawn[2][10];
  uint8_t map[2][128];  // the pawn marks on cleared maps
};

// Direct-mapped. No two sides can hold the same square, so the all-ones
// key of an unused entry matches no placement.
constexpr int PAWN_CACHE_BITS = 11;
constexpr int PAWN_CACHE_SIZE = 1 << PAWN_CACHE_BITS;
// Per search thread; a new thread clears its own copy before use.
alignas(64) thread_local PawnEntry PawnCache[PAWN_CACHE_SIZE];

struct PawnCacheClearer {
  PawnCacheClearer() { clear_pawn_cache(); }
} const AtStart;

inline PawnEntry& pawn_entry(const uint64_t pawns[2]) {
  const uint64_t mix = pawns[WHITE] * 0x9E3779B97F4A7C15ull ^ pawns[BLACK] * 0xC2B2AE3D27D4EB4Full;
  return PawnCache[mix >> (64 - PAWN_CACHE_BITS)];
}

// First pass over side S's pawns: material, placement under every table,
// counts, file tables and attack marks.
template <int S>
void count_pawns(PawnEntry& e) {
  constexpr const int32_t* tables[PAWN_TABLE_KINDS] = {PawnTable[S], PawnTableOwnKingside[S],
                                                       PawnTableOwnQueenside[S]};
  uint8_t* const map = e.map[S];
  int count = 0;
  int32_t midgame[PAWN_TABLE_KINDS] = {}, endgame = 0;
  FOR_EACH_PIECE(S * 8 + PAWN, sq) {
    ++count;
    for (int kind = 0; kind < PAWN_TABLE_KINDS; ++kind)
      midgame[kind] += PAWN_MIDGAME + tables[kind][sq];
    endgame += PAWN_ENDGAME + PawnEndgameTable[S][sq];
    const int file = file_of(sq) + 1, rank = rank_of(sq);
    ++e.pawns_on_file[S][file];
    int16_t& rearmost = e.rearmost_pawn[S][file];
    rearmost = int16_t(S == WHITE ? std::min<int>(rearmost, rank) : std::max<int>(rearmost, rank));
    // A pawn on its last rank (only a FEN sets one) attacks beyond the
    // board: in the live maps those marks fell into guard bytes that nothing
    // reads; the cached maps have no guards, so they are left out.
    for (const int capture : PawnCaptures[S])
      if (unsigned(sq + capture) < 128) mark_attack(map, sq + capture, ATTACK_PAWN);
  }
  e.pawn_count[S] = count;
  for (int kind = 0; kind < PAWN_TABLE_KINDS; ++kind) e.midgame[S][kind] = midgame[kind];
  e.endgame[S] = endgame;
}

// Each square of `set` and every square above it on its file.
constexpr uint64_t fill_up(uint64_t set) {
  set |= set << 8;
  set |= set << 16;
  return set | set << 32;
}
// Each square of `set` and every square below it on its file.
constexpr uint64_t fill_down(uint64_t set) {
  set |= set >> 8;
  set |= set >> 16;
  return set | set >> 32;
}
// The number of squares in `set`, without the popcount instruction that a
// portable build may not have.
constexpr int count_bits(uint64_t set) {
  set -= (set >> 1) & 0x5555555555555555ull;
  set = (set & 0x3333333333333333ull) + ((set >> 2) & 0x3333333333333333ull);
  set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((set * 0x0101010101010101ull) >> 56);
}

// Second step for side S, once both sides' file tables are known: doubled
// and unsupported pawns, and which pawns are passed, worked out on the pawn
// sets. They give the answers of the file tables, pawn by pawn:
// - doubled: its file holds another own pawn;
// - unsupported: no own pawn beside it, level or behind (rank_of < 6 for
//   White, > 1 for Black: a file without pawns reads 6 or 1);
// - passed: no enemy pawn ahead of it on its own or a neighbouring file (rank
//   at least 1 for White, at most 6 for Black, by the same defaults).
template <int S>
void judge_pawns(PawnEntry& e) {
  constexpr int O = S ^ 1;
  const uint64_t own = e.pawns[S], enemy = e.pawns[O];
  int doubled = 0;
  for (int file = 1; file <= 8; ++file)
    doubled += e.pawns_on_file[S][file] > 1 ? e.pawns_on_file[S][file] : 0;
  uint64_t unsupported, passed;
  if constexpr (S == WHITE) {
    unsupported = own & ~fill_up(beside(own)) & 0x0000FFFFFFFFFFFFull;
    const uint64_t ahead = fill_down(enemy >> 8);
    passed = own & ~(ahead | beside(ahead)) & ~0xFFull;
  } else {
    unsupported = own & ~fill_down(beside(own)) & ~0xFFFFull;
    const uint64_t ahead = fill_up(enemy << 8);
    passed = own & ~(ahead | beside(ahead)) & 0x00FFFFFFFFFFFFFFull;
  }
  const int lone = count_bits(unsupported);
  const int32_t midgame = -doubled * DOUBLED_PAWN_MIDGAME - lone * UNSUPPORTED_PAWN_MIDGAME;
  for (int kind = 0; kind < PAWN_TABLE_KINDS; ++kind) e.midgame[S][kind] += midgame;
  e.endgame[S] -= doubled * DOUBLED_PAWN_ENDGAME + lone * UNSUPPORTED_PAWN_ENDGAME;
  e.passed[S] = passed;
}

// Builds the entry of the current pawn placement from the pawn lists.
void fill_pawn_entry(PawnEntry& e) {
  e = PawnEntry{};
  e.pawns[WHITE] = PawnBits[WHITE];
  e.pawns[BLACK] = PawnBits[BLACK];
  for (int f = 0; f < 10; ++f) {
    e.rearmost_pawn[WHITE][f] = 6;
    e.rearmost_pawn[BLACK][f] = 1;
  }
  count_pawns<WHITE>(e);
  count_pawns<BLACK>(e);
  judge_pawns<WHITE>(e);
  judge_pawns<BLACK>(e);
}

// Adds side S's pawn scores: the cached sums under its table and the value
// of each passed pawn on the present board.
template <int S>
void score_pawns(const PawnEntry& e, PawnTableKind kind) {
  int32_t midgame = e.midgame[S][kind], endgame = e.endgame[S];
  for (uint64_t passed = e.passed[S]; passed; passed &= passed - 1) {
    const int sq = bit_square(__builtin_ctzll(passed));
    const int32_t bonus = passed_pawn_bonus(S, sq, rank_of(sq));
    midgame += bonus / 2;
    endgame += bonus;
  }
  midgame_score[S] += midgame;
  endgame_score[S] += endgame;
}

}  // namespace

void clear_pawn_cache() {
  for (PawnEntry& e : PawnCache) e.pawns[WHITE] = e.pawns[BLACK] = ~uint64_t(0);
}

void evaluate_pawns() {
  assert(PawnBits[WHITE] == compute_pawn_bits(WHITE) && PawnBits[BLACK] == compute_pawn_bits(BLACK));
  PawnEntry& e = pawn_entry(PawnBits);
  if (e.pawns[WHITE] != PawnBits[WHITE] || e.pawns[BLACK] != PawnBits[BLACK]) fill_pawn_entry(e);

  // The pawn marks come first on cleared maps: the cached maps are exact.
  std::memcpy(AttackMap[WHITE], e.map[WHITE], 128);
  std::memcpy(AttackMap[BLACK], e.map[BLACK], 128);
  std::memcpy(pawns_on_file, e.pawns_on_file, sizeof pawns_on_file);
  std::memcpy(rearmost_pawn, e.rearmost_pawn, sizeof rearmost_pawn);
  PlyRecord& record = PlyRecords[SearchPly];
  record.pawn_count[WHITE] = e.pawn_count[WHITE];
  record.pawn_count[BLACK] = e.pawn_count[BLACK];

  // Kings on opposite wings: each side's pawns shelter their own king and
  // storm the other.
  const int white_file = file_of(king_square(WHITE)), black_file = file_of(king_square(BLACK));
  PawnTableKind white_kind = PLAIN_TABLE, black_kind = PLAIN_TABLE;
  if (white_file >= 5 && black_file <= 3) {
    white_kind = OWN_KINGSIDE_TABLE;
    black_kind = OWN_QUEENSIDE_TABLE;
  } else if (black_file >= 5 && white_file <= 3) {
    white_kind = OWN_QUEENSIDE_TABLE;
    black_kind = OWN_KINGSIDE_TABLE;
  }
  score_pawns<WHITE>(e, white_kind);
  score_pawns<BLACK>(e, black_kind);
}

int32_t passed_pawn_bonus(int side, int square, int rank) {
  const int32_t base = PassedPawnBase[side][rank];
  const int ahead = PawnForward[side];
  const int own_pawn = side * 8 + PAWN;
  int32_t bonus = Board[square + ahead] == EMPTY ? base : base / 2;

  // Defended from behind or flanked by own pawns.
  const int helpers[4] = {square - ahead - 1, square - ahead + 1, square - 1, square + 1};
  for (const int sq : helpers)
    if (Board[sq] == own_pawn) bonus += 2 * base;

  // The first piece behind it, if a rook, pushes or holds it back.
  int behind = square - ahead;
  while (Board[behind] == EMPTY) behind -= ahead;
  if (Board[behind] == side * 8 + ROOK) bonus += ROOK_BEHIND_PASSED_PAWN;
  else if (Board[behind] == (side ^ 1) * 8 + ROOK) bonus -= ROOK_BEHIND_PASSED_PAWN;

  if (current_material() < ENDGAME_MATERIAL) {
    bonus += base * king_distance(square, king_square(side ^ 1)) / 10 -
             base * king_distance(square, king_square(side)) / 10;
  }
  return bonus;
}
