#include "platform/debuglog.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char READ_MARK[] = ">> ";
constexpr const char WRITTEN_MARK[] = "<< ";

std::FILE* LogFile;
// Whether a written line was begun in the log and not yet ended.
bool WrittenLineOpen;

// A written line cut short by a read line or by closing ends where it
// stands, so that the log holds whole lines only.
void end_written_line() {
  if (!WrittenLineOpen) return;
  std::fputc('\n', LogFile);
  WrittenLineOpen = false;
}

}  // namespace

bool debug_log_open(const char* path) {
  std::FILE* file = std::fopen(path, "a");
  if (!file) return false;
  debug_log_close();
  LogFile = file;
  return true;
}

void debug_log_close() {
  if (!LogFile) return;
  end_written_line();
  std::fclose(LogFile);
  LogFile = nullptr;
}

void debug_log_read(const char* line, size_t length) {
  if (!LogFile) return;
  end_written_line();
  std::fputs(READ_MARK, LogFile);
  std::fwrite(line, 1, length, LogFile);
  std::fputc('\n', LogFile);
  std::fflush(LogFile);
}

void debug_log_written(const char* text, size_t length) {
  if (!LogFile) return;
  const char* const end = text + length;
  while (text < end) {
    if (!WrittenLineOpen) std::fputs(WRITTEN_MARK, LogFile);
    const auto* feed = static_cast<const char*>(std::memchr(text, '\n', size_t(end - text)));
    const char* const stop = feed ? feed + 1 : end;
    std::fwrite(text, 1, size_t(stop - text), LogFile);
    WrittenLineOpen = !feed;
    if (feed) std::fflush(LogFile);
    text = stop;
  }
}
