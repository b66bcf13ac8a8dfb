#include "eval/evaluate.h"

#include <cassert>
#include <cstring>

#include "eval/attackmap.h"
#include "eval/evaltables.h"
#include "eval/evalterms.h"
#include "position/board.h"

namespace {

// Marks the eight squares one step away (knight jumps or king steps);
// `at` is the map byte of the piece's square.
inline void mark_steps(uint8_t* at, const int* offsets, uint8_t kind) {
  for (int i = 0; i < 8; ++i) mark_attack(at, offsets[i], kind);
}

// Walks one ray from the square of the map byte `at` and the board cell
// `cell`, marking every empty square and the first square that is not empty;
// returns the number of empty squares passed.
template <int STEP>
inline int walk_ray(uint8_t* at, const uint8_t* cell, uint8_t kind) {
  int t = STEP, empty = 0;
  for (; cell[t] == EMPTY; t += STEP, ++empty) mark_attack(at, t, kind);
  mark_attack(at, t, kind);
  return empty;
}

inline int walk_bishop_rays(uint8_t* at, const uint8_t* cell, uint8_t kind) {
  return walk_ray<15>(at, cell, kind) + walk_ray<17>(at, cell, kind) +
         walk_ray<-15>(at, cell, kind) + walk_ray<-17>(at, cell, kind);
}

// Kept inline: out of line it costs about 2% of the search's instructions.
[[gnu::always_inline]] inline int walk_rook_rays(uint8_t* at, const uint8_t* cell, uint8_t kind) {
  return walk_ray<-1>(at, cell, kind) + walk_ray<1>(at, cell, kind) +
         walk_ray<16>(at, cell, kind) + walk_ray<-16>(at, cell, kind);
}

// Scores and marks the pieces of side S: knights, bishops, rooks, queens,
// king, in list order.
template <int S>
void score_pieces(PlyRecord& record) {
  constexpr int O = S ^ 1;
  constexpr int base = S * 8;
  uint8_t* const map = AttackMap[S];
  const int enemy_king_rank = RelativeRank[S][king_square(O)];
  int32_t sum = 0, seventh = 0;
  int knights = 0, bishops = 0, rooks = 0, queens = 0;

  FOR_EACH_PIECE(base + KNIGHT, sq) {
    ++knights;
    sum += PieceValue[KNIGHT] + KnightTable[S][sq];
    uint8_t* const at = map + sq;
    if (*at & ATTACK_PAWN) sum += KnightOutpostTable[S][sq];
    mark_steps(at, KnightOffsets, ATTACK_MINOR);
  }
  FOR_EACH_PIECE(base + BISHOP, sq) {
    ++bishops;
    const int seen = walk_bishop_rays(map + sq, Board + sq, ATTACK_MINOR);
    sum += PieceValue[BISHOP] + BishopTable[S][sq] + BishopMobility[seen];
  }
  FOR_EACH_PIECE(base + ROOK, sq) {
    ++rooks;
    sum += PieceValue[ROOK] + RookTable[S][sq];
    if (RelativeRank[S][sq] == 6)
      seventh += enemy_king_rank == 7 ? ROOK_ON_SEVENTH_KING_ON_EIGHTH : ROOK_ON_SEVENTH;
    const int file = file_of(sq) + 1;
    if (pawns_on_file[S][file] == 0)
      sum += pawns_on_file[O][file] == 0 ? ROOK_OPEN_FILE : ROOK_HALF_OPEN_FILE;
    sum += RookMobility[walk_rook_rays(map + sq, Board + sq, ATTACK_ROOK)];
  }
  FOR_EACH_PIECE(base + QUEEN, sq) {
    ++queens;
    sum += PieceValue[QUEEN] + QueenTable[S][sq];
    walk_rook_rays(map + sq, Board + sq, ATTACK_QUEEN);
    walk_bishop_rays(map + sq, Board + sq, ATTACK_QUEEN);
  }
  int32_t king_midgame = 0, king_endgame = 0;
  FOR_EACH_PIECE(base + KING, sq) {
    mark_steps(map + sq, KingOffsets, ATTACK_KING);
    king_midgame += PieceValue[KING] + KingMidgameTable[S][sq];
    king_endgame += PieceValue[KING] + KingEndgameTable[S][sq];
  }
  if (bishops > 1)
    sum += BISHOP_PAIR_PER_MISSING_PAWN * (16 - record.pawn_count[WHITE] - record.pawn_count[BLACK]);
  midgame_score[S] += king_midgame + sum;
  endgame_score[S] += king_endgame + sum + seventh;

  record.knight_count[S] = knights;
  record.bishop_count[S] = bishops;
  record.rook_count[S] = rooks;
  record.queen_count[S] = queens;
  record.piece_count[S] = knights + bishops + rooks + queens;
}

// At most one knight or bishop a side and nothing else: no side can mate.
bool insufficient_material(const PlyRecord& r) {
  return r.pawn_count[WHITE] + r.pawn_count[BLACK] == 0 && r.piece_count[WHITE] <= 1 &&
         r.piece_count[BLACK] <= 1 && r.rook_count[WHITE] + r.queen_count[WHITE] == 0 &&
         r.rook_count[BLACK] + r.queen_count[BLACK] == 0;
}

}  // namespace

void start_evaluation() {
  select_attack_maps(SearchPly);
  midgame_score[WHITE] = midgame_score[BLACK] = 0;
  endgame_score[WHITE] = endgame_score[BLACK] = 0;
  // evaluate_pawns() writes the maps, the file tables and the pawn counts
  // whole, evaluate_pieces() the piece counts.
}

void evaluate_pieces() {
  PlyRecord& record = PlyRecords[SearchPly];
  score_pieces<WHITE>(record);
  score_pieces<BLACK>(record);
}

void copy_previous_evaluation() {
  assert(SearchPly > 0 && SearchPly < PLY_RECORDS);
  select_attack_maps(SearchPly);
  std::memcpy(AttackMap[WHITE], ply_attack_map(SearchPly - 1, WHITE), 128);
  std::memcpy(AttackMap[BLACK], ply_attack_map(SearchPly - 1, BLACK), 128);
  const PlyRecord& from = PlyRecords[SearchPly - 1];
  PlyRecord& to = PlyRecords[SearchPly];
  for (int side = WHITE; side <= BLACK; ++side) {
    to.pawn_count[side] = from.pawn_count[side];
    to.knight_count[side] = from.knight_count[side];
    to.bishop_count[side] = from.bishop_count[side];
    to.rook_count[side] = from.rook_count[side];
    to.queen_count[side] = from.queen_count[side];
    to.piece_count[side] = from.piece_count[side];
  }
}

int32_t blend_score(int32_t midgame, int32_t endgame, int32_t material) {
  if (material <= ENDGAME_MATERIAL) return endgame;
  // 64-bit products: boards crowded with promoted queens would overflow 32
  // bits; every real position gives the same quotient either way.
  const int64_t sum = int64_t(material - ENDGAME_MATERIAL) * midgame +
                      int64_t(FULL_MATERIAL - material) * endgame;
  return int32_t(sum / (FULL_MATERIAL - ENDGAME_MATERIAL));
}

int evaluate() {
  assert(king_square(WHITE) < LIST_END && king_square(BLACK) < LIST_END);
  assert(SearchPly >= 0 && SearchPly < PLY_RECORDS);
  start_evaluation();
  evaluate_pawns();
  evaluate_pieces();
  king_safety();
  opening_terms();

  const PlyRecord& record = PlyRecords[SearchPly];
  int score = blend_score(midgame_score[WHITE] - midgame_score[BLACK],
                          endgame_score[WHITE] - endgame_score[BLACK], record.Material);
  if (insufficient_material(record)) score = 0;
  return SideToMove == WHITE ? score : -score;
}

void build_attack_maps() { evaluate(); }
