#include "driver/input.h"

#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"

namespace {

// Bytes read from the descriptor and not yet moved into the line.
constexpr int CHUNK_SIZE = 1 << 16;
char Chunk[CHUNK_SIZE];
int ChunkStart, ChunkEnd;

// The line being gathered, cut at INPUT_LINE_SIZE - 1 bytes; whole once its
// line feed was seen.
char Line[INPUT_LINE_SIZE];
int LineLength;
bool LineWhole;
bool DescriptorEnded;

// One look reads at most this many chunks (4 MiB), so that a flood of input
// never holds up a search for long: the rest waits for the next look.
constexpr int CHUNKS_PER_LOOK = 64;

// Whether descriptor 0 can be read within timeout_ms (negative: waits as
// long as it takes).
bool descriptor_ready(int timeout_ms) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(0, &readable);
  timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  const int n = select(1, &readable, nullptr, nullptr, timeout_ms < 0 ? nullptr : &timeout);
  return n > 0 && FD_ISSET(0, &readable);
}

// Moves the chunk's bytes into the line, up to and including a line feed.
void gather() {
  while (!LineWhole && ChunkStart < ChunkEnd) {
    const char* start = Chunk + ChunkStart;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', size_t(ChunkEnd - ChunkStart)));
    const int length = int((feed ? feed : Chunk + ChunkEnd) - start);
    const int kept = std::min(length, INPUT_LINE_SIZE - 1 - LineLength);
    std::memcpy(Line + LineLength, start, size_t(kept));
    LineLength += kept;
    ChunkStart += length + (feed ? 1 : 0);
    LineWhole = feed != nullptr;
  }
}

// Takes in what the descriptor holds, without waiting, until a line is whole.
void look() {
  for (int n = 0; n < CHUNKS_PER_LOOK; ++n) {
    gather();
    if (LineWhole || DescriptorEnded || !descriptor_ready(0)) return;
    const ssize_t got = read(0, Chunk, CHUNK_SIZE);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      DescriptorEnded = true;
      return;
    }
    ChunkStart = 0;
    ChunkEnd = int(got);
  }
}

}  // namespace

bool input_line_waiting() {
  look();
  return LineWhole || DescriptorEnded;
}

bool input_line_wait(int timeout_ms) {
  const int64_t end = clock_ms() + timeout_ms;
  while (!input_line_waiting()) {
    const int64_t left = end - clock_ms();
    if (left <= 0) return false;
    descriptor_ready(int(left));
  }
  return true;
}

int input_read_line(char* buffer, int size) {
  while (!input_line_waiting()) descriptor_ready(-1);
  // At the end of input a last line without its line feed still counts.
  if (!LineWhole && LineLength == 0) return -1;
  const int n = std::min(LineLength, size - 1);
  std::memcpy(buffer, Line, size_t(n));
  buffer[n] = 0;
  LineLength = 0;
  LineWhole = false;
  return n;
}

void input_restart() {
  ChunkStart = ChunkEnd = LineLength = 0;
  LineWhole = DescriptorEnded = false;
}
