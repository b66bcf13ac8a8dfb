#include "driver/options.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <string>

#include "driver/control.h"
#include "driver/text.h"
#include "platform/debuglog.h"
#include "platform/output.h"
#include "position/castling.h"
#include "search/level.h"
#include "search/search.h"
#include "search/tablebase.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

enum OptionType { SPIN, CHECK, BUTTON, STRING };

struct Option {
  const char* name;
  OptionType type;
  int64_t default_value, min, max;  // spin: the range; check: 0 or 1
  // Takes a value known to be good (a button's is 0).
  void (*apply)(int64_t value);
  // A string option takes its text instead; empty is its default.
  void (*apply_text)(const std::string& text) = nullptr;
  // Whether reset_options gives it its default ("Hash" is sized by the
  // caller, which knows whether the table may be reallocated).
  bool reset = true;
};

constexpr int64_t MAX_HASH_MEGABYTES = 65536;
constexpr int64_t MAX_MOVE_OVERHEAD_MS = 5000;

void set_hash(int64_t megabytes) {
  print_text("setting hash size to %" PRId64 "\n", megabytes);
  if (!tt_resize(megabytes))
    print_text("could not allocate %" PRId64 " MiB for the hash table: keeping %" PRId64 " MiB\n",
               megabytes, TransMegabytes);
}
// Pondering follows "go ponder"; the option only tells the GUI it may ask.
void set_ponder(int64_t) {}
void set_multi_pv(int64_t lines) { MultiPvCount = int32_t(lines); }
// "Clear Hash": the table and the killers every search thread carries from
// search to search, so that the next search is the one a fresh engine makes.
void clear_hash(int64_t) {
  tt_clear();
  forget_killers();
}
void set_move_overhead(int64_t ms) { MoveOverhead = ms; }
void set_threads(int64_t count) { set_thread_count(int(count)); }
void set_chess960(int64_t on) { Chess960 = on != 0; }
void set_limit_strength(int64_t on) { LimitStrength = on != 0; }
void set_level_elo(int64_t elo) { LevelElo = int32_t(elo); }
void set_skill_level(int64_t skill) { SkillLevel = int32_t(skill); }
void set_show_wdl(int64_t on) { ShowWdl = on != 0; }
// A path the log cannot be opened at keeps the log there was, if any.
void set_debug_log(const std::string& text) {
  if (text.empty() || text == "<empty>") return debug_log_close();
  if (!debug_log_open(text.c_str()))
    print_text("could not open debug log file %s: %s\n", text.c_str(), std::strerror(errno));
}
#ifdef TARVEX_TABLEBASES
void set_probe_depth(int64_t plies) { SyzygyProbeDepth = int32_t(plies); }
// UCI writes an empty string as "<empty>".
void set_syzygy_path(const std::string& text) {
  tb_set_path(text == "<empty>" ? "" : text.c_str());
}
#endif

const Option Options[] = {
    {"Hash", SPIN, START_TABLE_MEGABYTES, 1, MAX_HASH_MEGABYTES, set_hash, nullptr, false},
    {"Ponder", CHECK, 1, 0, 1, set_ponder},
    {"MultiPV", SPIN, 1, 1, MAX_MULTI_PV, set_multi_pv},
    {"Clear Hash", BUTTON, 0, 0, 0, clear_hash},
    {"Move Overhead", SPIN, 0, 0, MAX_MOVE_OVERHEAD_MS, set_move_overhead},
    {"Threads", SPIN, 1, 1, MAX_THREADS, set_threads},
    {"UCI_Chess960", CHECK, 0, 0, 1, set_chess960},
    {"UCI_LimitStrength", CHECK, 0, 0, 1, set_limit_strength},
    {"UCI_Elo", SPIN, DEFAULT_LEVEL_ELO, MIN_LEVEL_ELO, MAX_LEVEL_ELO, set_level_elo},
    {"Skill Level", SPIN, MAX_SKILL_LEVEL, 0, MAX_SKILL_LEVEL, set_skill_level},
    {"UCI_ShowWDL", CHECK, 0, 0, 1, set_show_wdl},
    {"Debug Log File", STRING, 0, 0, 0, nullptr, set_debug_log},
#ifdef TARVEX_TABLEBASES
    {"SyzygyPath", STRING, 0, 0, 0, nullptr, set_syzygy_path},
    {"SyzygyProbeDepth", SPIN, DEFAULT_PROBE_DEPTH, 1, MAX_PROBE_DEPTH, set_probe_depth},
#endif
};

bool same_text(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

const Option* find_option(const std::string& name) {
  for (const Option& option : Options)
    if (same_text(name, option.name)) return &option;
  return nullptr;
}

// The words of `text` up to the word "value" (or the end), joined by single
// blanks; `rest` points behind "value", or is null when there is none.
std::string words_until_value(const char* text, const char** rest) {
  std::string words;
  const char* p = skip_space(text);
  while (*p) {
    const char* end = p;
    while (*end && !is_space(*end)) ++end;
    const std::string word(p, end);
    if (same_text(word, "value")) {
      *rest = end;
      return words;
    }
    if (!words.empty()) words += ' ';
    words += word;
    p = skip_space(end);
  }
  *rest = nullptr;
  return words;
}

// The value text without the blanks around it.
std::string trimmed(const char* text) {
  const char* p = skip_space(text);
  const char* end = p + std::strlen(p);
  while (end > p && is_space(end[-1])) --end;
  return std::string(p, end);
}

// A whole base-10 integer with an optional sign, within 18 digits.
bool parse_integer(const std::string& text, int64_t& value) {
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size() || text.size() - i > 18) return false;
  int64_t v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    v = v * 10 + (text[k] - '0');
  }
  value = text[0] == '-' ? -v : v;
  return true;
}

// The option's value read from `text`; false when it cannot take it.
bool read_value(const Option& option, const std::string& text, int64_t& value) {
  switch (option.type) {
    case BUTTON:
    case STRING:
      value = 0;
      return true;
    case CHECK:
      if (same_text(text, "true")) value = 1;
      else if (same_text(text, "false")) value = 0;
      else return false;
      return true;
    case SPIN:
      return parse_integer(text, value) && value >= option.min && value <= option.max;
  }
  return false;
}

void refuse_value(const Option& option, const std::string& text) {
  if (option.type == CHECK)
    print_text("invalid value for option %s: '%s' (true or false)\n", option.name, text.c_str());
  else
    print_text("invalid value for option %s: '%s' (an integer from %" PRId64 " to %" PRId64 ")\n",
               option.name, text.c_str(), option.min, option.max);
}

}  // namespace

void announce_options() {
  for (const Option& o : Options) {
    switch (o.type) {
      case SPIN:
        print_uci("option name %s type spin default %" PRId64 " min %" PRId64 " max %" PRId64 "\n",
                  o.name, o.default_value, o.min, o.max);
        break;
      case CHECK:
        print_uci("option name %s type check default %s\n", o.name,
                  o.default_value ? "true" : "false");
        break;
      case BUTTON:
        print_uci("option name %s type button\n", o.name);
        break;
      case STRING:
        print_uci("option name %s type string default <empty>\n", o.name);
        break;
    }
  }
}

void setoption_command(const char* args) {
  const char* p = skip_space(args);
  if (!starts_with_keyword(p, "name") || (p[4] && !is_space(p[4]))) return;
  const char* named = skip_space(p + 4);
  const char* value_text = nullptr;
  const std::string name = words_until_value(named, &value_text);
  const Option* option = find_option(name);
  if (!option) {
    print_text("unsupported option: %s\n", named);
    return;
  }
  const std::string text = value_text ? trimmed(value_text) : std::string();
  int64_t value = 0;
  if (option->type == STRING) return option->apply_text(text);
  if (!read_value(*option, text, value)) return refuse_value(*option, text);
  option->apply(value);
}

// Each option's default comes from the table. The table's size is left to
// the caller, and none of these applies prints anything.
void reset_options() {
  for (const Option& o : Options) {
    if (o.type == BUTTON || !o.reset) continue;
    if (o.type == STRING) o.apply_text("");
    else o.apply(o.default_value);
  }
}
