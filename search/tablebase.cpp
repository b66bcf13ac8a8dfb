// Syzygy tablebases: loading, the win/draw/loss probe of the tree and the
// root filter. Only this file knows Fathom.
#include "search/tablebase.h"

#include <cstdlib>

#include "movegen/emit.h"
#include "platform/output.h"

namespace {

// Shared: the root filter of the running search, written by the main
// thread as the search starts (tb_filter_root, before the helpers start)
// and read by every search thread. The identities (squares and promotion)
// of the root moves kept, and the table's score for the root.
struct RootFilter {
  bool on;
  int score;
  Move kept[MAX_ROOT_MOVES];
  int kept_count;
};
RootFilter Root;

}  // namespace

bool tb_root_excludes(Move move) {
  if (!Root.on) return false;
  const Move identity = move & MOVE_IDENTITY_MASK;
  for (int i = 0; i < Root.kept_count; ++i)
    if (Root.kept[i] == identity) return false;
  return true;
}

bool tb_root_draw() { return Root.on && Root.score == 0; }

int tb_reported_score(int score) {
  if (!Root.on || std::abs(score) > MATE_BAND) return score;
  return Root.score;
}

#ifdef TARVEX_TABLEBASES

#include <dirent.h>
#include <sys/stat.h>
#include <tbprobe.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The first four bytes of every Syzygy file, and the sizes they come in: a
// 16-byte header, then 64-byte blocks.
constexpr unsigned char WDL_MAGIC[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr unsigned char DTZ_MAGIC[4] = {0xD7, 0x66, 0x0C, 0xA5};
constexpr long FILE_BLOCK = 64, FILE_HEADER = 16;

bool ends_with(const char* name, const char* suffix) {
  const size_t n = std::strlen(name), s = std::strlen(suffix);
  return n > s && std::strcmp(name + n - s, suffix) == 0;
}

// Whether a table file is whole as far as can be told without reading it
// all: its first bytes and its size.
bool sound_table_file(const std::string& file, const unsigned char (&magic)[4]) {
  struct stat info;
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size < FILE_BLOCK + FILE_HEADER || info.st_size % FILE_BLOCK != FILE_HEADER)
    return false;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  unsigned char head[4] = {};
  const bool read = std::fread(head, 1, 4, f) == 4;
  std::fclose(f);
  return read && std::memcmp(head, magic, 4) == 0;
}

// Counts the table files of one directory into `found`; false, with the
// file named in `bad`, at the first damaged one. Fathom itself would print
// to standard output on a damaged file, or fail later in a probe, so no
// path with one is handed to it.
bool scan_directory(const std::string& dir, int& found, std::string& bad) {
  DIR* d = opendir(dir.c_str());
  if (!d) return true;
  bool sound = true;
  while (const dirent* entry = readdir(d)) {
    const char* name = entry->d_name;
    const bool wdl = ends_with(name, ".rtbw"), dtz = ends_with(name, ".rtbz");
    if (!wdl && !dtz) continue;
    const std::string file = dir + "/" + name;
    if (!sound_table_file(file, wdl ? WDL_MAGIC : DTZ_MAGIC)) {
      bad = file;
      sound = false;
      break;
    }
    ++found;
  }
  closedir(d);
  return sound;
}

// The directory as the file system resolves it ("DIR/", "DIR/." and a link
// to DIR are all DIR), or as given when it does not resolve.
std::string resolved_directory(const std::string& dir) {
  char* resolved = realpath(dir.c_str(), nullptr);
  if (!resolved) return dir;
  const std::string out = resolved;
  std::free(resolved);
  return out;
}

// The position in Fathom's terms: bitboards with a1 = bit 0 ... h8 = bit 63,
// the same layout as square_bit.
struct TablePosition {
  uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned ep;
  bool white_to_move;
};

TablePosition table_position() {
  TablePosition p = {};
  uint64_t* const kinds[7] = {nullptr, &p.pawns, &p.knights, &p.bishops, &p.rooks, &p.queens,
                              &p.kings};
  for (int side = WHITE; side <= BLACK; ++side) {
    uint64_t& own = side == WHITE ? p.white : p.black;
    for (int kind = PAWN; kind <= KING; ++kind) {
      FOR_EACH_PIECE(side * 8 + kind, sq) {
        const uint64_t bit = square_bit(unsigned(sq));
        own |= bit;
        *kinds[kind] |= bit;
      }
    }
  }
  // Only a capture the generators would make: Fathom trusts the square.
  const int ep = usable_en_passant();
  p.ep = ep == NO_SQUARE ? 0 : unsigned(__builtin_ctzll(square_bit(unsigned(ep))));
  p.white_to_move = SideToMove == WHITE;
  return p;
}

int piece_total(const TablePosition& p) { return __builtin_popcountll(p.white | p.black); }

int wdl_score(unsigned wdl, int ply) {
  if (wdl == TB_WIN) return TB_WIN_SCORE - ply;
  if (wdl == TB_LOSS) return ply - TB_WIN_SCORE;
  return 0;
}

// Fathom's promotion code as the move word's promotion bits.
Move promotion_bits(unsigned promotes) {
  switch (promotes) {
    case TB_PROMOTES_QUEEN: return PROMOTE_QUEEN;
    case TB_PROMOTES_ROOK: return PROMOTE_ROOK;
    case TB_PROMOTES_BISHOP: return PROMOTE_BISHOP;
    case TB_PROMOTES_KNIGHT: return PROMOTE_KNIGHT;
    default: return 0;
  }
}

// Debian's Fathom loads a table on its first probe, without a lock: two
// threads that probe a table first at the same time both set it up, and one
// then reads a half-made table and crashes. So every win/draw/loss table is
// loaded at once, by one probe of each material the tables can hold, before
// any search runs. (The distance-to-zero tables are read only by the root
// probe, in the main thread before the helpers start.)

// The piece kinds besides the king, in Fathom's bitboard order.
enum TableKind { TK_PAWN, TK_KNIGHT, TK_BISHOP, TK_ROOK, TK_QUEEN, TK_KINDS };

struct Material {
  int count[2][TK_KINDS];  // [white, black][kind]
};

uint64_t piece_attacks(int kind, unsigned sq, uint64_t occupied, bool white) {
  switch (kind) {
    case TK_PAWN: return tb_pawn_attacks(sq, white);
    case TK_KNIGHT: return tb_knight_attacks(sq);
    case TK_BISHOP: return tb_bishop_attacks(sq, occupied);
    case TK_ROOK: return tb_rook_attacks(sq, occupied);
    case TK_QUEEN: return tb_queen_attacks(sq, occupied);
    default: return tb_king_attacks(sq);
  }
}

// Places the material at random, white to move, until neither king is in
// check and white has no capture or promotion: a probe of such a position
// reads the material's own table. False when no placement was found.
bool quiet_placement(const Material& m, uint64_t& seed, TablePosition& p) {
  for (int attempt = 0; attempt < 10000; ++attempt) {
    p = {};
    p.white_to_move = true;
    uint64_t* const kinds[TK_KINDS] = {&p.pawns, &p.knights, &p.bishops, &p.rooks, &p.queens};
    struct Placed { int kind; unsigned sq; bool white; } placed[32];
    int n = 0;
    bool fits = true;
    for (int side = 0; side < 2 && fits; ++side) {
      for (int kind = 0; kind <= TK_KINDS && fits; ++kind) {
        const int count = kind == TK_KINDS ? 1 : m.count[side][kind];
        for (int i = 0; i < count && fits; ++i) {
          seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
          const unsigned sq = unsigned(seed % 64);
          const uint64_t bit = uint64_t(1) << sq;
          // Pawns stand on ranks 2 to 7, white's below its promotion rank.
          const bool pawn_square = sq >= 8 && sq < (side == 0 ? 48u : 56u);
          fits = !((p.white | p.black) & bit) && (kind != TK_PAWN || pawn_square);
          (side == 0 ? p.white : p.black) |= bit;
          *(kind == TK_KINDS ? &p.kings : kinds[kind]) |= bit;
          placed[n++] = {kind, sq, side == 0};
        }
      }
    }
    if (!fits) continue;
    const uint64_t occupied = p.white | p.black;
    uint64_t white_attacks = 0, black_attacks = 0;
    for (int i = 0; i < n; ++i)
      (placed[i].white ? white_attacks : black_attacks) |=
          piece_attacks(placed[i].kind, placed[i].sq, occupied, placed[i].white);
    if (!(white_attacks & p.black) && !(black_attacks & p.kings & p.white)) return true;
  }
  return false;
}

// Probes a quiet position of the material (none for KvK, which has no table).
void probe_material(const Material& m, uint64_t& seed) {
  int pieces = 0;
  for (const auto& side : m.count)
    for (int count : side) pieces += count;
  TablePosition p;
  if (pieces == 0 || !quiet_placement(m, seed, p)) return;
  tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, 0,
               0, true);
}

// Every material with at most `left` more pieces in the counts from `slot`
// on (slot = side * TK_KINDS + kind), the earlier counts as they stand.
void each_material(Material& m, int slot, int left, uint64_t& seed) {
  if (slot == 2 * TK_KINDS) return probe_material(m, seed);
  int& count = m.count[slot / TK_KINDS][slot % TK_KINDS];
  for (count = 0; count <= left; ++count) each_material(m, slot + 1, left - count, seed);
  count = 0;
}

// Probes one quiet position of every material of 3 up to `largest` pieces,
// which loads every win/draw/loss table there is for them.
void load_every_wdl_table(int largest) {
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  Material m = {};
  each_material(m, 0, largest - 2, seed);
}

// The root's per-move results, filled by the root probe.
unsigned RootResults[TB_MAX_MOVES];

// The path Fathom last loaded tables from, and how many pieces they had.
std::string FathomPath;
int32_t FathomLargest;

}  // namespace

// Unloading only stops the probes: Fathom's tb_free, or a tb_init that
// finds nothing, leaves it unable to load tables again (it then unmaps
// files twice), and tb_init("") crashes it. Loading again after tables
// were probed makes it unmap them wrongly too. So tb_init is called only on
// a path that holds sound tables and that it has not loaded already, with
// its directories resolved and those without tables left out, so that
// another spelling of the same tables is no new path.
void tb_set_path(const char* path) {
  TbLargest = 0;
  if (!path || !*path) return;
  int found = 0;
  std::string bad;
  // The directories as Fathom is given them: those that hold tables. Empty
  // parts ("a::b", a path ending in ':') are dropped since Fathom reads past
  // the string on them, and one without tables changes nothing.
  std::string dirs;
  const char* p = path;
  for (;;) {
    const char* end = std::strchr(p, ':');
    const std::string dir = end ? std::string(p, end) : std::string(p);
    const int before = found;
    if (!dir.empty() && !scan_directory(dir, found, bad)) {
      print_text("damaged tablebase file %s: no tablebases used\n", bad.c_str());
      return;
    }
    if (found > before) {
      if (!dirs.empty()) dirs += ':';
      dirs += resolved_directory(dir);
    }
    if (!end) break;
    p = end + 1;
  }
  if (found > 0 && FathomPath != dirs) {
    FathomLargest = tb_init(dirs.c_str()) ? int32_t(TB_LARGEST) : 0;
    FathomPath = dirs;
    if (FathomLargest > 2) load_every_wdl_table(FathomLargest);
  }
  if (found == 0 || FathomLargest == 0) {
    print_text("no tablebases found in %s\n", path);
    return;
  }
  TbLargest = FathomLargest;
  print_text("found %d tablebase files, up to %d pieces\n", found, TbLargest);
}

bool tb_table_score(int& score) {
  const TablePosition p = table_position();
  if (piece_total(p) > TbLargest) return false;
  const unsigned wdl = tb_probe_wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops,
                                    p.knights, p.pawns, 0, 0, p.ep, p.white_to_move);
  if (wdl == TB_RESULT_FAILED) return false;
  score = wdl_score(wdl, SearchPly);
  return true;
}

void tb_filter_root() {
  Root.on = false;
  Root.kept_count = 0;
  if (TbLargest == 0 || CastleRights != 0) return;
  const TablePosition p = table_position();
  if (piece_total(p) > TbLargest) return;
  const unsigned root =
      tb_probe_root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns,
                    unsigned(FiftyCount), 0, p.ep, p.white_to_move, RootResults);
  if (root == TB_RESULT_FAILED || root == TB_RESULT_CHECKMATE || root == TB_RESULT_STALEMATE)
    return;
  // The best result any move keeps, with the fifty-move count: a win the
  // rule still allows beats a cursed win, which beats a draw, and so on.
  unsigned best = TB_LOSS;
  int count = 0;
  for (; count < TB_MAX_MOVES && RootResults[count] != TB_RESULT_FAILED; ++count) {
    const unsigned wdl = TB_GET_WDL(RootResults[count]);
    if (wdl > TB_WIN) return;
    if (wdl > best) best = wdl;
  }
  // The moves of that result, within "go searchmoves" when it was given.
  for (int i = 0; i < count; ++i) {
    const unsigned r = RootResults[i];
    if (TB_GET_WDL(r) != best) continue;
    const int from = bit_square(int(TB_GET_FROM(r))), to = bit_square(int(TB_GET_TO(r)));
    const Move identity = make_move_word(from, to, promotion_bits(TB_GET_PROMOTES(r)));
    bool listed = Limits.root_move_count == 0;
    for (int k = 0; k < Limits.root_move_count && !listed; ++k)
      listed = (Limits.root_moves[k] & MOVE_IDENTITY_MASK) == identity;
    if (listed) Root.kept[Root.kept_count++] = identity;
  }
  // "searchmoves" with none of them: the user's list stands unfiltered.
  if (Root.kept_count == 0) return;
  Root.on = true;
  Root.score = wdl_score(best, 0);
}

#else  // built without Fathom: no tables are ever found

void tb_set_path(const char*) {}
bool tb_table_score(int&) { return false; }
void tb_filter_root() { Root.on = false; }

#endif
