// The engine as a Worker that speaks only UCI: each message posted to it is
// a line (or several, separated by line feeds) of input, and each line the
// engine prints is posted back as one message. "?build=single" loads the
// single-threaded engine, otherwise the one with threads (which needs the
// page to be cross-origin isolated); "&arg=bench" runs the benchmark.
// What is not the engine's output is posted as an object: {exit: status}
// when the engine ended, {error: text} when it failed.
// Inside a function: the engine's script declares its own globals.
(() => {
  const params = new URL(self.location.href).searchParams;
  const single = params.get('build') === 'single';
  const script = new URL(single ? 'tarvex-single.js' : 'tarvex.js', self.location.href).href;
  const MAX_MESSAGE_BYTES = 1 << 16;
  const QUEUE_FULL_RETRY_MS = 10;

  let ready = false;
  const waiting = [];  // texts not yet taken by the engine, oldest first
  let buffer = 0, bufferSize = 0;

  // Hands the waiting texts to the engine's queue, in order; a full queue is
  // tried again shortly.
  function pass() {
    while (ready && waiting.length) {
      const text = waiting[0];
      const size = Module.lengthBytesUTF8(text) + 1;
      if (size > bufferSize) {
        if (buffer) Module._free(buffer);
        bufferSize = Math.max(size, 4096);
        buffer = Module._malloc(bufferSize);
      }
      Module.stringToUTF8(text, buffer, size);
      if (!Module._tarvex_input(buffer)) {
        setTimeout(pass, QUEUE_FULL_RETRY_MS);
        return;
      }
      waiting.shift();
    }
  }

  self.onmessage = (event) => {
    const text = String(event.data);
    if (text.length > MAX_MESSAGE_BYTES) return;  // no UCI line is that long
    waiting.push(text);
    pass();
  };

  self.Module = {
    arguments: params.getAll('arg'),  // "?arg=bench": the command-line benchmark
    mainScriptUrlOrBlob: script,  // what the engine's own threads load
    print: (line) => self.postMessage(line),
    printErr: (line) => console.warn('engine:', line),
    onRuntimeInitialized: () => { ready = true; pass(); },
    onExit: (status) => self.postMessage({exit: status}),
    onAbort: (what) => self.postMessage({error: String(what)}),
  };
  importScripts(script);
})();
