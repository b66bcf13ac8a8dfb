// Arbitrary bytes as the engine's standard input, run through the command
// loop as the program runs it.
#include <fcntl.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "driver/commands.h"
#include "driver/control.h"
#include "driver/engine.h"
#include "driver/text.h"
#include "fuzz/harness.h"
#include "movegen/perft.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

// Iterations of any search; a few plies reach every part of the search.
constexpr int FUZZ_SEARCH_DEPTH = 2;
// And a timed search's time: the input ends at once, and a search with a
// limit then runs to it (a made-up position's quiescence can take seconds).
constexpr int64_t FUZZ_SEARCH_MS = 500;
constexpr int FUZZ_PERFT_DEPTH = 3;
// An input up to this size fits the pipe at once; a larger one is written
// from a thread while the engine reads.
constexpr size_t PIPE_HOLDS = 60000;

// The table size an input may ask for, in MiB: larger ones take long to clear.
constexpr int FUZZ_HASH_MEGABYTES = 16;

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

// Where the argument text starts when the line's first word is `keyword`
// (as the dispatcher compares words), else npos.
size_t arguments_of(const std::string& line, const char* keyword) {
  size_t p = 0;
  while (p < line.size() && is_space(line[p])) ++p;
  const size_t n = std::strlen(keyword);
  if (line.size() - p < n || strncasecmp(line.c_str() + p, keyword, n) != 0) return std::string::npos;
  p += n;
  if (p < line.size() && !is_space(line[p])) return std::string::npos;
  while (p < line.size() && is_space(line[p])) ++p;
  return p;
}

// A "perft" deeper than FUZZ_PERFT_DEPTH (but not refused) made that deep.
std::string capped_perft(const std::string& line, size_t args) {
  const size_t digits = args + (args < line.size() && (line[args] == '+' || line[args] == '-'));
  if (digits >= line.size() || !is_digit(line[digits])) return line;
  const int32_t depth = read_number(line.c_str() + args);
  if (depth > FUZZ_PERFT_DEPTH && depth <= PERFT_MAX_DEPTH)
    return "perft " + std::to_string(FUZZ_PERFT_DEPTH);
  return line;
}

// A "go" line that counts move paths (its word "perft" may stand anywhere
// in it, as the engine reads it) made FUZZ_PERFT_DEPTH deep.
std::string capped_go(const std::string& line, size_t args) {
  const char* depth = go_perft_depth(line.c_str() + args);
  if (!depth || read_number(depth) <= FUZZ_PERFT_DEPTH) return line;
  return "go perft " + std::to_string(FUZZ_PERFT_DEPTH);
}

// Every number above FUZZ_HASH_MEGABYTES in a "setoption" line made that.
std::string capped_setoption(const std::string& line) {
  std::string out;
  for (size_t p = 0; p < line.size();) {
    if (!is_digit(line[p])) {
      out += line[p++];
      continue;
    }
    size_t end = p;
    while (end < line.size() && is_digit(line[end])) ++end;
    const std::string digits = line.substr(p, end - p);
    out += read_number(digits.c_str()) > FUZZ_HASH_MEGABYTES ? std::to_string(FUZZ_HASH_MEGABYTES)
                                                             : digits;
    p = end;
  }
  return out;
}

// The line as the command loop sees it (cut at a zero byte and at the
// reader's limit), with its costly requests capped. Searches are cut by
// IterationCap instead.
std::string capped_line(const char* begin, size_t length) {
  const std::string line(begin, strnlen(begin, std::min<size_t>(length, INPUT_LINE_SIZE - 1)));
  const size_t perft_args = arguments_of(line, "perft");
  if (perft_args != std::string::npos) return capped_perft(line, perft_args);
  const size_t go_args = arguments_of(line, "go");
  if (go_args != std::string::npos) return capped_go(line, go_args);
  if (arguments_of(line, "setoption") != std::string::npos) return capped_setoption(line);
  return line;
}

std::string capped_input(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::string out;
  for (size_t start = 0; start < size;) {
    const void* found = std::memchr(text + start, '\n', size - start);
    const size_t end = found ? size_t(static_cast<const char*>(found) - text) : size;
    out += capped_line(text + start, end - start);
    if (found) out += '\n';
    start = end + 1;
  }
  return out;
}

void write_all(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the engine has ended and closed its input
    done += size_t(n);
  }
}

// The start-up table again when an input resized it, so that every input
// starts alike and a huge table does not slow the ones after.
void restore_table_size() {
  if (TransMegabytes != START_TABLE_MEGABYTES && !tt_resize(START_TABLE_MEGABYTES)) std::abort();
}

}  // namespace

void run_command_input(const uint8_t* data, size_t size) {
  const std::string input = capped_input(data, size);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  dup2(fds[0], 0);
  close(fds[0]);
  const int writer_fd = fds[1];
  std::thread writer;
  if (input.size() <= PIPE_HOLDS) {
    write_all(writer_fd, input);
    close(writer_fd);
  } else {
    writer = std::thread([&input, writer_fd] {
      write_all(writer_fd, input);
      close(writer_fd);
    });
  }
  input_restart();

  reset_engine_state();
  IterationCap = FUZZ_SEARCH_DEPTH;
  SearchTimeCap = FUZZ_SEARCH_MS;
  run_command_loop();
  require_sound_position("after the command loop");

  // Closing the engine's end of the pipe releases a writer still blocked.
  const int null_fd = open("/dev/null", O_RDONLY);
  dup2(null_fd, 0);
  close(null_fd);
  if (writer.joinable()) writer.join();
  restore_table_size();
  // No helper thread of a "Threads" line outlives its input.
  set_thread_count(1);
}
