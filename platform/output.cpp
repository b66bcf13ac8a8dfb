#include "platform/output.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr const char UCI_TEXT_PREFIX[] = "info string ";

// Whether the next character printed starts a line.
bool AtLineStart = true;

// Writes the formatted text; in UCI mode, text lines get the prefix. A
// line keeps the kind of the call that started it.
void emit(bool text, const char* format, va_list args) {
  char local[8192];
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(local, sizeof local, format, copy);
  va_end(copy);
  if (length <= 0) return;
  std::vector<char> large;
  const char* out = local;
  if (size_t(length) >= sizeof local) {
    large.resize(size_t(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    out = large.data();
  }
  const bool prefix = text && (UciMode & 1);
  const char* const end = out + length;
  while (out < end) {
    const char* line_end = out;
    while (line_end < end && *line_end != '\n') ++line_end;
    if (line_end < end) ++line_end;  // the line feed belongs to its line
    if (prefix && AtLineStart) std::fwrite(UCI_TEXT_PREFIX, 1, sizeof UCI_TEXT_PREFIX - 1, stdout);
    std::fwrite(out, 1, size_t(line_end - out), stdout);
    AtLineStart = line_end[-1] == '\n';
    out = line_end;
  }
}

}  // namespace

void print_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(true, format, args);
  va_end(args);
}

void print_uci(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(false, format, args);
  va_end(args);
}

void reset_output() { AtLineStart = true; }
