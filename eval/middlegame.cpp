// Middlegame-only terms: king shelter and attack, development, centre pawns
// and rooks shut in by their own king.
#include <cstring>

#include "eval/attackmap.h"
#include "eval/evaltables.h"
#include "eval/evalterms.h"
#include "position/board.h"

namespace {

// The king's neighbours are read as three rows of four map bytes, from the
// squares 17, 1 and 15 cells from the king (below, level, above) and, per
// side, one row two ranks ahead. For each king square a row mask has 0xFF for
// each byte that is an on-board square of the zone and 0 for the rest (the
// king's own square, the fourth byte, cells beyond the edge), so off-board
// cells are kept out without a test.
constexpr int ZONE_ROW_START[3] = {-17, -1, 15};

struct KingZoneMasks {
  uint32_t near[128][3];
  uint32_t far[2][128];
};

constexpr uint32_t byte_mask(bool on, int byte) { return on ? uint32_t(0xFF) << (8 * byte) : 0; }

constexpr KingZoneMasks king_zone_masks() {
  KingZoneMasks m{};
  for (int sq = 0; sq < 128; ++sq) {
    if (!on_board(sq)) continue;
    for (int row = 0; row < 3; ++row)
      for (int byte = 0; byte < 3; ++byte) {
        const int offset = ZONE_ROW_START[row] + byte;
        m.near[sq][row] |= byte_mask(offset != 0 && on_board(sq + offset), byte);
      }
    for (int side = WHITE; side <= BLACK; ++side)
      for (int byte = 0; byte < 3; ++byte)
        m.far[side][sq] |= byte_mask(on_board(sq + 2 * PawnForward[side] + byte - 1), byte);
  }
  return m;
}

constexpr KingZoneMasks KingZone = king_zone_masks();

constexpr uint64_t BYTES_01 = 0x0101010101010101ull;
constexpr uint64_t BYTES_07 = 0x0707070707070707ull;
constexpr uint64_t BYTES_7F = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t BYTES_80 = 0x8080808080808080ull;

inline uint32_t load4(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The sum of the eight bytes; it must fit in one.
constexpr int sum_bytes(uint64_t bytes) { return int((bytes * BYTES_01) >> 56); }

// Per byte: 0x80 if it is not zero, else 0 (no carry crosses a byte).
constexpr uint64_t nonzero_bytes(uint64_t bytes) {
  return (((bytes & BYTES_7F) + BYTES_7F) | bytes) & BYTES_80;
}

// The number of bytes that are 0x80; the others must be 0.
constexpr int count_marked_bytes(uint64_t marks) { return sum_bytes(marks >> 7); }

// Per byte: its attacker count plus one if it is not zero.
constexpr uint64_t attack_weights(uint64_t bytes) {
  return (bytes & BYTES_07) + (nonzero_bytes(bytes) >> 7);
}

// Shelter and attack score of side S's king; both maps must be complete.
// Only on-board squares are read from the enemy map.
template <int S>
void score_king(int king) {
  constexpr int O = S ^ 1;
  constexpr int ahead = PawnForward[S];
  const int32_t* shelter_value = ShelterValue.value[S];
  const int32_t* shelter_half = ShelterValue.half[S];
  const uint8_t* const enemy = AttackMap[O] + king;
  const uint8_t* const cell = Board + king;

  int32_t shelter = 0;
  for (int d = -1; d <= 1; ++d)
    shelter += shelter_value[cell[ahead + d]] + shelter_half[cell[2 * ahead + d]];

  // Each byte's weight is at most 8 and the bytes of `outer` and `level`
  // add to at most 16 each, so the sums stay within their bytes.
  const uint32_t* near = KingZone.near[king];
  const uint64_t outer = (load4(enemy + ZONE_ROW_START[0]) & near[0]) |
                         uint64_t(load4(enemy + ZONE_ROW_START[2]) & near[2]) << 32;
  const uint64_t level = load4(enemy + ZONE_ROW_START[1]) & near[1];
  const uint64_t weights = attack_weights(outer) + attack_weights(level);
  int32_t attack = KingZoneTable[S][king] + sum_bytes(weights);

  uint64_t kinds = outer | level | (load4(enemy + 2 * ahead - 1) & KingZone.far[S][king]);
  kinds |= kinds >> 32;
  kinds |= kinds >> 16;
  kinds |= kinds >> 8;
  const int file = file_of(king) + 1;
  for (int f = file - 1; f <= file + 1; ++f) attack += pawns_on_file[S][f] == 0;
  attack += AttackerKindsWeight[(kinds & 0xFF) >> 3];

  king_attack[S] = attack;
  midgame_score[S] += shelter - attack * attack;
}

// Number of side S's unfinished development items: minor pieces at home and
// a castling right still held. The back rank is read as eight bytes, the
// home squares of the knights (b, g) and bishops (c, f) compared at once.
template <int S>
int undeveloped() {
  constexpr int back = S == WHITE ? 0 : 0x70;
  constexpr uint64_t knight = S * 8 + KNIGHT, bishop = S * 8 + BISHOP;
  constexpr uint64_t home = knight << 8 | bishop << 16 | bishop << 40 | knight << 48;
  constexpr uint64_t home_bytes = 0x0080800000808000ull;  // b, c, f and g
  constexpr int rights = S == WHITE ? CASTLE_WK | CASTLE_WQ : CASTLE_BK | CASTLE_BQ;
  const uint64_t at_home = ~nonzero_bytes(load8(Board + back) ^ home) & home_bytes;
  return count_marked_bytes(at_home) + ((CastleRights & rights) != 0);
}

// SHUT_IN_ROOK for each wing where side S's king stands beside its rook's corner with
// that rook still shut in.
template <int S>
int32_t shut_in_rooks() {
  constexpr int back = S == WHITE ? 0 : 0x70;
  constexpr int king = S * 8 + KING, rook = S * 8 + ROOK;
  int32_t penalty = 0;
  if ((Board[back + F1] == king || Board[back + G1] == king) &&
      (Board[back + G1] == rook || Board[back + H1] == rook))
    penalty += SHUT_IN_ROOK;
  if ((Board[back + C1] == king || Board[back + D1] == king) &&
      (Board[back + A1] == rook || Board[back + B1] == rook))
    penalty += SHUT_IN_ROOK;
  return penalty;
}

// CENTRE_PAWN_ATTACK for each of the four centre squares of `rank` that side
// S's pawns attack: the pawn bits of the map bytes c to f, counted at once.
template <int S>
int32_t centre_control(int rank) {
  static_assert(ATTACK_PAWN == 0x08);
  const uint64_t pawn_bits = load4(AttackMap[S] + rank * 16 + 2) & 0x08080808u;
  return CENTRE_PAWN_ATTACK * count_marked_bytes(pawn_bits << 4);
}

}  // namespace

void king_safety() {
  if (current_material() <= ENDGAME_MATERIAL) return;
  score_king<WHITE>(king_square(WHITE));
  score_king<BLACK>(king_square(BLACK));
}

void opening_terms() {
  if (current_material() <= ENDGAME_MATERIAL) return;
  midgame_score[WHITE] += centre_control<WHITE>(4) - DevelopmentPenalty[undeveloped<WHITE>()] -
                          shut_in_rooks<WHITE>();
  midgame_score[BLACK] += centre_control<BLACK>(3) - DevelopmentPenalty[undeveloped<BLACK>()] -
                          shut_in_rooks<BLACK>();
}
