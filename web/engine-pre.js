// Start-up code of the emscripten builds (--pre-js). Under node, on its
// main thread, the engine is a command-line UCI engine: standard input is
// passed to the engine's line queue as it comes, the end of input ends it.
// In a browser the page's Worker (engine-worker.js) sets Module up instead.
if (typeof process === 'object' && typeof require === 'function' &&
    require('worker_threads').isMainThread) {
  // Node's fetch cannot read a file path: give the module its bytes.
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
  Module['onRuntimeInitialized'] = function () {
    var QUEUE_FULL_RETRY_MS = 10;
    var text = '';  // input not yet taken, up to its last line feed
    var ended = false;
    var buffer = 0, bufferSize = 0;
    var pass = function () {
      var cut = text.lastIndexOf('\n');
      if (cut >= 0) {
        var lines = text.slice(0, cut);
        var size = lengthBytesUTF8(lines) + 1;
        if (size > bufferSize) {
          if (buffer) _free(buffer);
          bufferSize = Math.max(size, 4096);
          buffer = _malloc(bufferSize);
        }
        stringToUTF8(lines, buffer, size);
        if (!_tarvex_input(buffer)) {  // the queue is full: wait, as a pipe would
          process.stdin.pause();
          setTimeout(pass, QUEUE_FULL_RETRY_MS);
          return;
        }
        text = text.slice(cut + 1);
      }
      // As natively, a last line without its line feed is not read.
      if (ended) _tarvex_input(0);
      else process.stdin.resume();
    };
    process.stdin.setEncoding('utf8');
    process.stdin.on('data', function (chunk) { text += chunk; pass(); });
    process.stdin.on('end', function () { ended = true; pass(); });
  };
}

// The single-threaded build waits by unwinding (ASYNCIFY): main returns to
// its caller at the first wait, and the runtime does not see it return at
// last. End the program when it does, as the build with threads does.
if (!Module['ENVIRONMENT_IS_PTHREAD']) {
  Module['postRun'] = [].concat(Module['postRun'] || [], function () {
    if (typeof Asyncify == 'object' && Asyncify.currData)
      Asyncify.whenDone().then(function (status) { exit(status); });
  });
}
