// The engine's input in the browser and under node (emscripten builds): the
// lines come from the host's JavaScript through tarvex_input, which appends
// them to a queue of bytes read here as the native build reads standard
// input. With threads the engine runs on a thread of its own and waits on a
// condition variable. Without them it shares the JavaScript thread with
// the host, so it waits by giving the thread back (ASYNCIFY) and, while it
// searches, gives it back every few milliseconds so that "stop" can come in.
#include "driver/input.h"

#include <emscripten.h>

#include <cstring>

#ifdef __EMSCRIPTEN_PTHREADS__
#include <chrono>
#include <condition_variable>
#include <mutex>
#else
#include "platform/clock.h"
#endif

namespace {

// The bytes of the lines not yet read, each ended by a line feed: a ring
// from QueueStart on. A line that does not fit is refused whole.
constexpr size_t QUEUE_SIZE = 1 << 20;
char Queue[QUEUE_SIZE];
size_t QueueStart, QueueBytes;
int QueueLines;      // whole lines in the ring
bool QueueEnded;     // tarvex_input(nullptr) came: no lines after these

bool line_waiting_now() { return QueueLines > 0 || QueueEnded; }

// Takes the next line out of the ring; the caller knows one is there.
int take_line(char* buffer, int size) {
  int count = 0;
  for (;;) {
    const char c = Queue[QueueStart];
    QueueStart = (QueueStart + 1) % QUEUE_SIZE;
    --QueueBytes;
    if (c == '\n') break;
    if (count < size - 1) buffer[count++] = c;
  }
  --QueueLines;
  buffer[count] = 0;
  return count;
}

// Appends the text and a line feed (a text holding line feeds is several
// lines); false when the ring has no room for it.
bool put_text(const char* text) {
  const size_t length = std::strlen(text);
  if (length + 1 > QUEUE_SIZE - QueueBytes) return false;
  for (size_t i = 0; i <= length; ++i) {
    const char c = i < length ? text[i] : '\n';
    if (c == '\r') continue;
    Queue[(QueueStart + QueueBytes++) % QUEUE_SIZE] = c;
    if (c == '\n') ++QueueLines;
  }
  return true;
}

#ifdef __EMSCRIPTEN_PTHREADS__

std::mutex QueueMutex;
std::condition_variable QueueChanged;

#else

// Gives the JavaScript thread back until a line comes (tarvex_input calls
// Module.tarvexWake) or `timeout_ms` pass.
EM_ASYNC_JS(void, wait_for_input, (int timeout_ms), {
  await new Promise(resolve => {
    const done = () => { clearTimeout(timer); Module.tarvexWake = null; resolve(); };
    const timer = setTimeout(done, timeout_ms);
    Module.tarvexWake = done;
  });
});

// Gives the JavaScript thread back for one turn of its event loop, so that
// the messages posted to the engine are delivered. A message channel, unlike
// setTimeout, is not held back to 4 ms when the turns follow one another;
// node has setImmediate (its message ports run the search again before
// reading standard input).
EM_ASYNC_JS(void, give_turn, (), {
  await new Promise(resolve => {
    if (typeof setImmediate == 'function') {
      setImmediate(resolve);
      return;
    }
    if (!Module.tarvexTurn) {
      Module.tarvexTurn = new MessageChannel();
      Module.tarvexTurn.port1.start();
    }
    Module.tarvexTurn.port1.onmessage = () => resolve();
    Module.tarvexTurn.port2.postMessage(0);
  });
});

// How often a search gives the thread back while no line waits.
constexpr int64_t TURN_INTERVAL_MS = 10;
int64_t LastTurn;

#endif

}  // namespace

// Called by the host with each line (or several, separated by line feeds);
// null ends the input. 1 when taken, 0 when the queue is full.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvex_input(const char* text) {
#ifdef __EMSCRIPTEN_PTHREADS__
  bool taken = true;
  {
    std::lock_guard<std::mutex> lock(QueueMutex);
    if (text) taken = put_text(text);
    else QueueEnded = true;
  }
  QueueChanged.notify_all();
  return taken;
#else
  const bool taken = text ? put_text(text) : (QueueEnded = true);
  EM_ASM({ if (Module.tarvexWake) Module.tarvexWake(); });
  return taken;
#endif
}

void input_restart() {
#ifdef __EMSCRIPTEN_PTHREADS__
  std::lock_guard<std::mutex> lock(QueueMutex);
#endif
  QueueStart = QueueBytes = 0;
  QueueLines = 0;
  QueueEnded = false;
}

#ifdef __EMSCRIPTEN_PTHREADS__

bool input_line_waiting() {
  std::lock_guard<std::mutex> lock(QueueMutex);
  return line_waiting_now();
}

bool input_line_wait(int timeout_ms) {
  std::unique_lock<std::mutex> lock(QueueMutex);
  return QueueChanged.wait_for(lock, std::chrono::milliseconds(timeout_ms), line_waiting_now);
}

int input_read_line(char* buffer, int size) {
  std::unique_lock<std::mutex> lock(QueueMutex);
  QueueChanged.wait(lock, line_waiting_now);
  if (QueueLines == 0) return -1;  // the end, with no whole line left
  return take_line(buffer, size);
}

#else

bool input_line_waiting() {
  if (line_waiting_now()) return true;
  const int64_t now = clock_ms();
  if (now - LastTurn >= TURN_INTERVAL_MS) {
    give_turn();
    LastTurn = clock_ms();
  }
  return line_waiting_now();
}

bool input_line_wait(int timeout_ms) {
  if (!line_waiting_now() && timeout_ms > 0) wait_for_input(timeout_ms);
  return line_waiting_now();
}

int input_read_line(char* buffer, int size) {
  while (!line_waiting_now()) wait_for_input(1000);
  if (QueueLines == 0) return -1;
  return take_line(buffer, size);
}

#endif
