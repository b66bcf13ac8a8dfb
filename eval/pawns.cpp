// Pawn structure: material and placement, the per-file tables, pawn attacks,
// doubled, unsupported and passed pawns.
#include "eval/attackmap.h"
#include "eval/evaltables.h"
#include "eval/evalterms.h"
#include "position/board.h"

namespace {

// Pawn captures by side, in marking order.
constexpr int PawnCaptures[2][2] = {{15, 17}, {-17, -15}};

// True when `rank` lies nearer to side S's first rank than `other`.
template <int S>
constexpr bool behind(int rank, int other) {
  return S == WHITE ? rank < other : rank > other;
}

// Squares of one side's pawns in list order, gathered by the first pass so
// that the second walks an array instead of the list again. A board holds at
// most 64 pieces of one code.
struct PawnSquares {
  int square[64];
  int count;
};

// First pass over side S's pawns: material, placement, counts, file tables
// and attack marks.
template <int S>
void count_pawns(const int32_t* placement, PlyRecord& record, PawnSquares& pawns) {
  uint8_t* const map = AttackMap[S];
  int count = 0;
  int32_t midgame = 0, endgame = 0;
  FOR_EACH_PIECE(S * 8 + PAWN, sq) {
    pawns.square[count] = sq;
    ++count;
    midgame += PAWN_MIDGAME + placement[sq];
    endgame += PAWN_ENDGAME + PawnEndgameTable[S][sq];
    const int file = file_of(sq) + 1, rank = rank_of(sq);
    ++pawns_on_file[S][file];
    if (behind<S>(rank, rearmost_pawn[S][file])) rearmost_pawn[S][file] = int16_t(rank);
    mark_attack(map, sq + PawnCaptures[S][0], ATTACK_PAWN);
    mark_attack(map, sq + PawnCaptures[S][1], ATTACK_PAWN);
  }
  record.pawn_count[S] = count;
  pawns.count = count;
  midgame_score[S] += midgame;
  endgame_score[S] += endgame;
}

// Second pass over side S's pawns, once both sides' file tables are known.
template <int S>
void judge_pawns(const PawnSquares& pawns) {
  constexpr int O = S ^ 1;
  const int16_t* own = rearmost_pawn[S];
  const int16_t* enemy = rearmost_pawn[O];
  int32_t midgame = 0, endgame = 0;
  for (int i = 0; i < pawns.count; ++i) {
    const int sq = pawns.square[i];
    const int file = file_of(sq) + 1, rank = rank_of(sq);
    if (pawns_on_file[S][file] > 1) {
      midgame -= DOUBLED_PAWN_MIDGAME;
      endgame -= DOUBLED_PAWN_ENDGAME;
    }
    // No own pawn beside it, level or behind: none can ever defend it.
    if (behind<S>(rank, own[file - 1]) && behind<S>(rank, own[file + 1])) {
      midgame -= UNSUPPORTED_PAWN_MIDGAME;
      endgame -= UNSUPPORTED_PAWN_ENDGAME;
    }
    // No enemy pawn ahead of it on its own or a neighbouring file.
    if (!behind<S>(rank, enemy[file - 1]) && !behind<S>(rank, enemy[file]) &&
        !behind<S>(rank, enemy[file + 1])) {
      const int32_t bonus = passed_pawn_bonus(S, sq, rank);
      midgame += bonus / 2;
      endgame += bonus;
    }
  }
  midgame_score[S] += midgame;
  endgame_score[S] += endgame;
}

}  // namespace

void evaluate_pawns() {
  // Kings on opposite wings: each side's pawns shelter their own king and
  // storm the other.
  const int white_file = file_of(king_square(WHITE)), black_file = file_of(king_square(BLACK));
  const int32_t* white_table = PawnTable[WHITE];
  const int32_t* black_table = PawnTable[BLACK];
  if (white_file >= 5 && black_file <= 3) {
    white_table = PawnTableOwnKingside[WHITE];
    black_table = PawnTableOwnQueenside[BLACK];
  } else if (black_file >= 5 && white_file <= 3) {
    white_table = PawnTableOwnQueenside[WHITE];
    black_table = PawnTableOwnKingside[BLACK];
  }
  PlyRecord& record = PlyRecords[SearchPly];
  PawnSquares white_pawns, black_pawns;
  count_pawns<WHITE>(white_table, record, white_pawns);
  count_pawns<BLACK>(black_table, record, black_pawns);
  judge_pawns<WHITE>(white_pawns);
  judge_pawns<BLACK>(black_pawns);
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
