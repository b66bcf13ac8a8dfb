// The attack maps evaluate() builds, byte for byte (the cells beside the
// board included), against a plain marking written here: every attacker adds
// (byte | kind) + 1, pawns first, then knights, bishops, rooks, queens and
// king in list order. Also the per-ply piece counts and the king attack
// scores read from those maps; the move list whose castling reads them and
// the capture list, against the full generator's; the evaluation that the
// search copies after a null move, against a full one.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "eval/attackmap.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "eval/evalterms.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "test_support.h"

namespace {

struct ReferenceMaps {
  uint8_t map[2][128] = {};

  void mark(int side, int sq, uint8_t kind) {
    if (unsigned(sq) < 128) map[side][sq] = uint8_t((map[side][sq] | kind) + 1);
  }
  void steps(int side, int sq, const int* offsets, uint8_t kind) {
    for (const int* o = offsets; *o; ++o) mark(side, sq + *o, kind);
  }
  void rays(int side, int sq, const int* steps, uint8_t kind) {
    for (const int* step = steps; *step; ++step) {
      int t = sq + *step;
      for (; Board[t] == EMPTY; t += *step) mark(side, t, kind);
      mark(side, t, kind);
    }
  }

  ReferenceMaps() {
    constexpr int pawn_captures[2][2] = {{15, 17}, {-17, -15}};
    for (int side = WHITE; side <= BLACK; ++side)
      FOR_EACH_PIECE(side * 8 + PAWN, sq)
        for (const int capture : pawn_captures[side]) mark(side, sq + capture, ATTACK_PAWN);
    for (int side = WHITE; side <= BLACK; ++side) {
      const int base = side * 8;
      FOR_EACH_PIECE(base + KNIGHT, sq) steps(side, sq, KnightOffsets, ATTACK_MINOR);
      FOR_EACH_PIECE(base + BISHOP, sq) rays(side, sq, BishopDirections, ATTACK_MINOR);
      FOR_EACH_PIECE(base + ROOK, sq) rays(side, sq, RookDirections, ATTACK_ROOK);
      FOR_EACH_PIECE(base + QUEEN, sq) rays(side, sq, QueenDirections, ATTACK_QUEEN);
      FOR_EACH_PIECE(base + KING, sq) steps(side, sq, KingOffsets, ATTACK_KING);
    }
  }
};

// King attack of `side` from the reference maps: zone value, each on-board
// neighbour's count plus one if attacked, the files beside the king without
// own pawns, and the weight of the attacker kinds on the neighbours and the
// three squares two ranks ahead.
int reference_king_attack(const ReferenceMaps& maps, int side) {
  const int king = king_square(side);
  const uint8_t* enemy = maps.map[side ^ 1];
  int attack = KingZoneTable[side][king], kinds = 0;
  for (const int* o = KingOffsets; *o; ++o) {
    if (!on_board(king + *o)) continue;
    const int byte = enemy[king + *o];
    attack += (byte & ATTACK_COUNT) + (byte != 0);
    kinds |= byte;
  }
  for (int d = -1; d <= 1; ++d)
    if (on_board(king + 2 * PawnForward[side] + d)) kinds |= enemy[king + 2 * PawnForward[side] + d];
  for (int f = file_of(king) - 1; f <= file_of(king) + 1; ++f) {
    bool pawn = false;
    FOR_EACH_PIECE(side * 8 + PAWN, sq) pawn |= file_of(sq) == f;
    attack += !pawn;
  }
  return attack + AttackerKindsWeight[kinds >> 3];
}

int list_length(int code) {
  int n = 0;
  FOR_EACH_PIECE(code, sq) { ++n; }
  return n;
}

// Evaluates the current position and compares both maps and the counts;
// the first difference, with the position, as the failure.
::testing::AssertionResult maps_match(const std::string& where) {
  evaluate();
  const ReferenceMaps expected;
  for (int side = WHITE; side <= BLACK; ++side) {
    for (int sq = 0; sq < 128; ++sq) {
      if (AttackMap[side][sq] == expected.map[side][sq]) continue;
      char text[96];
      std::snprintf(text, sizeof text, "%s map byte 0x%02x: 0x%02x, expected 0x%02x",
                    side == WHITE ? "White" : "Black", sq, AttackMap[side][sq],
                    expected.map[side][sq]);
      return ::testing::AssertionFailure() << text << " in " << where;
    }
    const PlyRecord& r = PlyRecords[SearchPly];
    const int base = side * 8;
    const int counts[] = {r.pawn_count[side], r.knight_count[side], r.bishop_count[side],
                          r.rook_count[side], r.queen_count[side]};
    for (int kind = PAWN; kind <= QUEEN; ++kind)
      if (counts[kind - 1] != list_length(base + kind))
        return ::testing::AssertionFailure() << "count of kind " << kind << " in " << where;
    const int pieces = list_length(base + KNIGHT) + list_length(base + BISHOP) +
                       list_length(base + ROOK) + list_length(base + QUEEN);
    if (r.piece_count[side] != pieces)
      return ::testing::AssertionFailure() << "piece count in " << where;
    if (r.Material > ENDGAME_MATERIAL && king_attack[side] != reference_king_attack(expected, side))
      return ::testing::AssertionFailure() << "king attack " << king_attack[side] << ", expected "
                                           << reference_king_attack(expected, side) << " in " << where;
  }
  return ::testing::AssertionSuccess();
}

// The current ply's move list.
std::vector<Move> ply_moves() {
  std::vector<Move> moves;
  for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i)
    moves.push_back(MoveStack[i].move);
  return moves;
}

// After maps_match: the generator that tests castling on the maps gives the
// plain generator's list, move for move.
::testing::AssertionResult mapped_moves_match(const std::string& where) {
  generate_moves();
  const std::vector<Move> plain = ply_moves();
  generate_moves_by_maps();
  if (ply_moves() == plain) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the moves generated by the maps differ in " << where;
}

// The capture generator's list is the full generator's captures (en passant
// included; of the promotions the queen's alone) and queen promotions by
// push, taken piece kind by piece kind: king, knights, bishops, rooks,
// queens, pawns.
::testing::AssertionResult captures_match(const std::string& where) {
  generate_moves();
  std::vector<Move> expected;
  for (const Move m : ply_moves()) {
    const uint32_t promotion = m & MOVE_PROMOTION_MASK;
    if (promotion ? promotion == PROMOTE_QUEEN : (m & MOVE_CAPTURE) != 0) expected.push_back(m);
  }
  static constexpr int order[8] = {0, 5, 1, 2, 3, 4, 0, 0};  // by kind: pawns last
  std::stable_sort(expected.begin(), expected.end(), [](Move a, Move b) {
    return order[kind_of(Board[move_from(a)])] < order[kind_of(Board[move_from(b)])];
  });
  generate_captures();
  if (ply_moves() == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the capture list differs in " << where;
}

// After a null move search_evaluate() copies the evaluation of the ply
// before: its score, maps and counts must be what a full evaluation of the
// position after the null move gives.
::testing::AssertionResult null_move_copy_matches(const std::string& where) {
  search_evaluate();
  make_null_move();
  const int copied = search_evaluate();
  uint8_t maps[2][128];
  std::memcpy(maps[WHITE], AttackMap[WHITE], 128);
  std::memcpy(maps[BLACK], AttackMap[BLACK], 128);
  const PlyRecord c = PlyRecords[SearchPly];
  const int full = std::clamp(evaluate(), -STATIC_SCORE_LIMIT, STATIC_SCORE_LIMIT);
  const PlyRecord& f = PlyRecords[SearchPly];
  bool same = copied == full && std::memcmp(maps[WHITE], AttackMap[WHITE], 128) == 0 &&
              std::memcmp(maps[BLACK], AttackMap[BLACK], 128) == 0;
  for (int side = WHITE; side <= BLACK; ++side)
    same = same && c.pawn_count[side] == f.pawn_count[side] &&
           c.knight_count[side] == f.knight_count[side] &&
           c.bishop_count[side] == f.bishop_count[side] &&
           c.rook_count[side] == f.rook_count[side] && c.queen_count[side] == f.queen_count[side] &&
           c.piece_count[side] == f.piece_count[side];
  unmake_null_move();
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the evaluation copied after a null move (score "
                                       << copied << ") differs from a full one (" << full
                                       << ") in " << where;
}

// Plays up to `plies` random legal moves from the current position, checking
// the maps at every ply, and takes them all back.
void random_walk(std::mt19937& rng, int plies, const std::string& fen) {
  Move played[PLY_RECORDS];
  int depth = 0;
  for (; depth < plies; ++depth) {
    const std::string where = fen + " after " + std::to_string(depth) + " random plies";
    ASSERT_TRUE(maps_match(where));
    ASSERT_TRUE(mapped_moves_match(where));
    ASSERT_TRUE(captures_match(where));
    ASSERT_TRUE(null_move_copy_matches(where));
    generate_moves();
    Move legal[256];
    int count = 0;
    for (int i = ply_list_start(SearchPly); i < ply_list_end(SearchPly); ++i) {
      if (!make_legal_move(MoveStack[i].move)) continue;
      unmake_move(MoveStack[i].move);
      legal[count++] = MoveStack[i].move;
    }
    if (count == 0) break;
    played[depth] = legal[rng() % count];
    make_move(played[depth]);
  }
  while (depth > 0) unmake_move(played[--depth]);
}

std::vector<std::string> epd_positions(const std::string& file) {
  std::vector<std::string> fens;
  std::ifstream in(TARVEX_DATA_DIR "/" + file);
  std::string line;
  while (std::getline(in, line))
    if (line.find(';') != std::string::npos) fens.push_back(line.substr(0, line.find(';')));
  return fens;
}

// A board crowded with promoted pieces, pawns on any rank (a FEN may put
// them on the first or last rank) and the two kings anywhere.
std::string crowded_board(std::mt19937& rng) {
  char cell[64];
  std::fill(std::begin(cell), std::end(cell), '.');
  cell[rng() % 64] = 'K';
  for (;;) {
    const int sq = int(rng() % 64);
    if (cell[sq] == '.') {
      cell[sq] = 'k';
      break;
    }
  }
  const char* kinds = "NNNQQQBRPPnnnqqqbrpp";
  const int count = 20 + int(rng() % 41);
  for (int i = 0; i < count; ++i) {
    const int sq = int(rng() % 64);
    if (cell[sq] == '.') cell[sq] = kinds[rng() % 20];
  }
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) {
      const char c = cell[rank * 8 + file];
      if (c != '.') fen += c;
      else if (!fen.empty() && fen.back() >= '1' && fen.back() <= '7') ++fen.back();
      else fen += '1';
    }
    if (rank) fen += '/';
  }
  return fen + (rng() % 2 ? " w - - 0 1" : " b - - 0 1");
}

}  // namespace

using AttackMapBuild = EngineTest;

// Squares with eight and more attackers of one side (the count carries into
// the kind bits, so the order of the marks shows), rays that leave the board
// on every edge, pawns on the first and last ranks, kings in the corners and
// on the edges.
TEST_F(AttackMapBuild, CrowdedAndEdgePositions) {
  const char* fens[] = {
      "7k/8/2N1N3/1N3N2/3q4/1N3N2/2N1N3/7K w - - 0 1",
      "k7/1N1N1N2/NQNQNQN1/1QBQBQ2/NQRKRQN1/1QBQBQ2/NQNQNQN1/1N1N1N2 w - - 0 1",
      "QQQQQQQK/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/qqqqqqqq/qqqqqqqq/qqqqqqqq/kqqqqqqq w - - 0 1",
      "NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNKNNN/nnnnknnn/nnnnnnnn/nnnnnnnn/nnnnnnnn b - - 0 1",
      "1PPPPPP1/PPPPPPPP/PPPNNPPP/PPNKQNPP/ppnkqnpp/pppnnppp/pppppppp/1pppppp1 w - - 0 1",
      "P3k2P/8/8/8/8/8/8/p3K2p w - - 0 1",
      "R6k/8/8/8/8/8/8/K6r w - - 0 1",
      "K7/8/8/8/8/8/8/7k w - - 0 1",
      "7K/8/8/8/8/8/8/k7 b - - 0 1",
      "8/8/6N1/7k/K7/1n6/8/8 w - - 0 1",
      "B6b/8/8/3QK3/3kq3/8/8/b6B w - - 0 1",
      "4k3/8/8/8/8/8/8/Q3K2q w - - 0 1",
  };
  for (const char* fen : fens) {
    set_position(fen);
    EXPECT_TRUE(maps_match(fen));
    EXPECT_TRUE(captures_match(fen));
  }
  std::mt19937 rng(88);
  for (int i = 0; i < 2000; ++i) {
    const std::string fen = crowded_board(rng);
    set_position(fen.c_str());
    ASSERT_TRUE(maps_match(fen));
    ASSERT_TRUE(captures_match(fen));
    ASSERT_TRUE(null_move_copy_matches(fen));
  }
}

// Positions reached in play: random games from every position of the perft
// files, every ply checked.
TEST_F(AttackMapBuild, RandomGamesFromThePerftPositions) {
  std::mt19937 rng(1234);
  std::vector<std::string> fens = epd_positions("perft.epd");
  const std::vector<std::string> more = epd_positions("differential.epd");
  fens.insert(fens.end(), more.begin(), more.end());
  ASSERT_GT(fens.size(), 300u);
  for (const std::string& fen : fens) {
    set_position(fen.c_str());
    random_walk(rng, 40, fen);
    if (HasFatalFailure()) return;
  }
}
