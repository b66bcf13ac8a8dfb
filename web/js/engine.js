// The engine bridge: starts the engine's Worker, posts UCI lines to it and
// turns the lines it prints into events. It owns the engine's state: the
// options announced after "uci" and the values set since (by the page or
// typed at the console), and the search running, whoever started it, so
// that each "bestmove" goes to the search that asked for it and a search
// typed at the console is stopped before the page's own begins.

// Whether the page may use the engine with threads: they need shared
// memory, which the browser gives only to a cross-origin isolated page.
export function threadsAvailable() {
  return self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
}

// "option name Hash type spin default 4 min 1 max 65536" as
// {name, type, default, min, max, vars}; null for another line.
export function parseOption(line) {
  const m = /^option name (.+?) type (\S+)(.*)$/.exec(line);
  if (!m) return null;
  const option = {name: m[1], type: m[2], vars: []};
  const rest = m[3];
  const field = (key) => {
    const f = new RegExp(`\\b${key} (.*?)(?= (?:default|min|max|var) |$)`).exec(rest);
    return f ? f[1] : undefined;
  };
  option.default = field('default');
  if (option.type === 'spin') {
    option.min = Number(field('min'));
    option.max = Number(field('max'));
    option.default = Number(option.default);
  }
  for (const v of rest.matchAll(/\bvar (.*?)(?= var |$)/g)) option.vars.push(v[1]);
  return option;
}

const INFO_NUMBERS = new Set(['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time',
                              'hashfull', 'tbhits', 'currmovenumber']);

// An "info" line as an object: the numeric fields by name, score as
// {cp} or {mate} (with bound 'lower' or 'upper' when it is one), wdl as
// [win, draw, loss] in permille, pv as a list of moves, string as text.
export function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info') return null;
  const info = {};
  for (let i = 1; i < words.length; ++i) {
    const w = words[i];
    if (w === 'string') {
      info.string = words.slice(i + 1).join(' ');
      break;
    }
    if (w === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
    if (INFO_NUMBERS.has(w)) {
      info[w] = Number(words[++i]);
    } else if (w === 'score') {
      const kind = words[++i];
      info.score = {[kind === 'mate' ? 'mate' : 'cp']: Number(words[++i])};
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound')
        info.score.bound = words[++i] === 'lowerbound' ? 'lower' : 'upper';
    } else if (w === 'wdl') {
      info.wdl = [Number(words[i + 1]), Number(words[i + 2]), Number(words[i + 3])];
      i += 3;
    } else if (w === 'currmove') {
      info.currmove = words[++i];
    }
  }
  return info;
}

// Events (each a CustomEvent, its detail as said):
//   line      every line the engine printed (text)
//   sent      every line posted to it (text)
//   info      a progress line of the running search ({search, info})
//   message   an "info string" line (text)
//   bestmove  a search's answer ({search, move, ponder, stopped})
//   readyok   the answer to "isready"
//   exit      the engine ended ({status}) or failed ({error})
export class Engine extends EventTarget {
  // single: load the single-threaded build.
  constructor(single) {
    super();
    this.single = single;
    this.name = '';
    this.options = new Map();  // by lower-case name
    this.values = new Map();   // the values set, by lower-case name, as text
    this.search = null;        // the search whose "bestmove" is awaited
    this.next = null;          // the search to start once that one answered
    this.readyWaiters = [];
    const url = new URL('../engine-worker.js', import.meta.url);
    if (single) url.searchParams.set('build', 'single');
    this.worker = new Worker(url);
    this.worker.onmessage = (e) => this.receive(e.data);
    this.worker.onerror = (e) => this.emit('exit', {error: e.message || 'the engine failed to load'});
  }

  emit(type, detail) { this.dispatchEvent(new CustomEvent(type, {detail})); }

  send(line) {
    this.emit('sent', line);
    this.worker.postMessage(line);
  }

  // "uci", then the options it announces; resolves at "uciok".
  start() {
    return new Promise((resolve) => {
      this.uciWaiter = resolve;
      this.send('uci');
    });
  }

  // Resolves at the "readyok" of a new "isready".
  isReady() {
    return new Promise((resolve) => {
      this.readyWaiters.push(resolve);
      this.send('isready');
    });
  }

  // Sends `lines` (console commands, while no search runs) and resolves
  // with the lines the engine printed before the "readyok" that follows.
  async query(lines) {
    const printed = [];
    const take = (e) => printed.push(e.detail);
    this.addEventListener('line', take);
    for (const line of lines) this.send(line);
    await this.isReady();
    this.removeEventListener('line', take);
    return printed;
  }

  hasOption(name) { return this.options.has(name.toLowerCase()); }
  option(name) { return this.options.get(name.toLowerCase()); }

  // Sets an option unless it already has that value.
  setOption(name, value) {
    if (!this.hasOption(name) || this.values.get(name.toLowerCase()) === String(value)) return;
    this.values.set(name.toLowerCase(), String(value));
    this.send(value === undefined ? `setoption name ${name}` : `setoption name ${name} value ${value}`);
  }

  // A line typed at the console. A "go" becomes a search of its own (its
  // answer goes to nobody; refused while the page's own search runs), a
  // "stop" stops whatever search runs, a "setoption" is remembered, and
  // "quit" is refused (the page would lose its engine). The reason of a
  // refusal, or null.
  command(line) {
    const word = line.split(/\s+/)[0].toLowerCase();
    if (word === 'quit') return 'quit would end the engine: reload the page to start it again';
    if (word === 'go') {
      if (this.search && this.search.owner === 'page') return 'the engine is searching for the page: Stop it first';
      this.go(null, line, 'console');
      return null;
    }
    if (word === 'stop') {
      this.stop();
      return null;
    }
    const m = /^setoption\s+name\s+(.+?)(?:\s+value\s+(.*))?$/i.exec(line);
    if (m) this.values.set(m[1].toLowerCase(), m[2] === undefined ? 'undefined' : m[2]);
    this.send(line);
    return null;
  }

  // Starts a search: `position` and `go` are the two lines to send. A
  // search still running is stopped first and its answer reported as
  // stopped. Resolves with the bestmove event's detail.
  go(position, go, owner = 'page') {
    return new Promise((resolve) => {
      const search = {position, go, resolve, owner, id: (this.lastId = (this.lastId || 0) + 1)};
      if (this.search) {
        if (this.next) this.next.resolve({search: this.next.id, move: null, stopped: true});
        this.next = search;
        this.stop();
      } else {
        this.begin(search);
      }
    });
  }

  begin(search) {
    this.search = search;
    if (search.position) this.send(search.position);
    this.send(search.go);
  }

  // Asks the running search to answer now; resolves when it has.
  stop() {
    if (!this.search) return Promise.resolve();
    const search = this.search;
    search.stopped = true;
    if (!search.stopSent) {
      search.stopSent = true;
      this.send('stop');
    }
    return new Promise((resolve) => {
      (search.afterStop = search.afterStop || []).push(resolve);
    });
  }

  // The running search's id, or 0.
  searching() { return this.search && !this.search.stopped ? this.search.id : 0; }

  receive(data) {
    if (typeof data !== 'string') {
      this.emit('exit', data);
      return;
    }
    const line = data;
    this.emit('line', line);
    if (line.startsWith('info')) {
      const info = parseInfo(line);
      if (info.string !== undefined) this.emit('message', info.string);
      else if (this.search && !this.search.stopped && this.search.owner === 'page')
        this.emit('info', {search: this.search.id, info});
    } else if (line.startsWith('bestmove')) {
      const [, move, , ponder] = line.trim().split(/\s+/);
      const search = this.search;
      if (!search) return;  // no search of the bridge's: nothing waits for it
      this.search = null;
      const detail = {search: search.id, move: move === '0000' ? null : move, ponder,
                      stopped: !!search.stopped};
      search.resolve(detail);
      (search.afterStop || []).forEach((f) => f());
      this.emit('bestmove', detail);
      if (this.next) {
        const next = this.next;
        this.next = null;
        this.begin(next);
      }
    } else if (line.startsWith('readyok')) {
      const waiter = this.readyWaiters.shift();
      if (waiter) waiter();
      this.emit('readyok');
    } else if (line.startsWith('option ')) {
      const option = parseOption(line);
      if (option) this.options.set(option.name.toLowerCase(), option);
    } else if (line.startsWith('id name ')) {
      this.name = line.slice(8).trim();
    } else if (line.startsWith('uciok') && this.uciWaiter) {
      this.uciWaiter(this);
      this.uciWaiter = null;
    }
  }
}
