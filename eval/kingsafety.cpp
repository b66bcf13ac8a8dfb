// Middlegame-only terms: king shelter and attack, development, centre pawns
// and rooks shut in by their own king.
#include "eval/attackmap.h"
#include "eval/evaltables.h"
#include "eval/evalterms.h"
#include "position/board.h"

namespace {

// For each king square, 0xFF for each neighbour (KingOffsets order) on the
// board and 0 for one beyond it; per side likewise for the three squares two
// ranks ahead. Masking the bytes keeps off-board cells out without a test.
struct KingZoneMasks {
  uint8_t near[128][8];
  uint8_t far[2][128][3];
};

constexpr KingZoneMasks king_zone_masks() {
  KingZoneMasks m{};
  for (int sq = 0; sq < 128; ++sq) {
    if (!on_board(sq)) continue;
    for (int i = 0; i < 8; ++i) m.near[sq][i] = on_board(sq + KingOffsets[i]) ? 0xFF : 0;
    for (int side = WHITE; side <= BLACK; ++side)
      for (int d = -1; d <= 1; ++d)
        m.far[side][sq][d + 1] = on_board(sq + 2 * PawnForward[side] + d) ? 0xFF : 0;
  }
  return m;
}

constexpr KingZoneMasks KingZone = king_zone_masks();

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

  int32_t attack = KingZoneTable[S][king];
  int kinds = 0;
  const uint8_t* near = KingZone.near[king];
  for (int i = 0; i < 8; ++i) {
    const int byte = enemy[KingOffsets[i]] & near[i];
    attack += (byte & ATTACK_COUNT) + (byte != 0);
    kinds |= byte;
  }
  const uint8_t* far = KingZone.far[S][king];
  for (int d = -1; d <= 1; ++d) kinds |= enemy[2 * ahead + d] & far[d + 1];
  const int file = file_of(king) + 1;
  for (int f = file - 1; f <= file + 1; ++f) attack += pawns_on_file[S][f] == 0;
  attack += AttackerKindsWeight[kinds >> 3];

  king_attack[S] = attack;
  midgame_score[S] += shelter - attack * attack;
}

// Number of side S's unfinished development items: minor pieces at home and
// a castling right still held.
template <int S>
int undeveloped() {
  constexpr int back = S == WHITE ? 0 : 0x70;
  constexpr int knight = S * 8 + KNIGHT, bishop = S * 8 + BISHOP;
  constexpr int rights = S == WHITE ? CASTLE_WK | CASTLE_WQ : CASTLE_BK | CASTLE_BQ;
  return (Board[back + B1] == knight) + (Board[back + G1] == knight) +
         (Board[back + C1] == bishop) + (Board[back + F1] == bishop) +
         ((CastleRights & rights) != 0);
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
// S's pawns attack.
template <int S>
int32_t centre_control(int rank) {
  const uint8_t* map = AttackMap[S];
  int32_t bonus = 0;
  for (int file = 2; file <= 5; ++file)
    if (map[rank * 16 + file] & ATTACK_PAWN) bonus += CENTRE_PAWN_ATTACK;
  return bonus;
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
