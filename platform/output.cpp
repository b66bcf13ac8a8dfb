#include "platform/output.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/debuglog.h"

namespace {

constexpr const char UCI_TEXT_PREFIX[] = "info string ";

// Whether the next character printed starts a line.
bool AtLineStart = true;

// Writes to standard output and to the debug log.
void write_out(const char* text, size_t length) {
  std::fwrite(text, 1, length, stdout);
  debug_log_written(text, length);
}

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
  const bool prefix = text && UciMode;
  const char* const end = out + length;
  while (out < end) {
    const char* line_end = out;
    while (line_end < end && *line_end != '\n') ++line_end;
    if (line_end < end) ++line_end;  // the line feed belongs to its line
    if (prefix && AtLineStart) write_out(UCI_TEXT_PREFIX, sizeof UCI_TEXT_PREFIX - 1);
    write_out(out, size_t(line_end - out));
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
