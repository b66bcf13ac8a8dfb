// Measures the browser edition's speed against the native engine (a
// benchmark, not a test): the nodes per second of "bench" and of
// "go movetime" searches at 1 and 4 threads, natively, under node and in
// Chromium (with threads, and the single-threaded build), as medians of
// RUNS runs. The machine's other load moves every figure: compare within
// one run of this script.
//   node tests/web/speed.mjs --native build/tarvex [--runs 3] [--movetime 3000]
import {spawn} from 'node:child_process';
import path from 'node:path';
import {webDir, serve, openPage, fail} from './common.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const native = arg('--native', path.join(webDir, '..', 'build', 'tarvex'));
const runs = Number(arg('--runs', 3));
const movetime = Number(arg('--movetime', 3000));
const POSITIONS = [
  'position startpos',
  'position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The lines a command-line engine prints for `input`, until `until` matches.
function runProcess(command, args, input, until) {
  return new Promise((resolve) => {
    const child = spawn(command, args, {stdio: ['pipe', 'pipe', 'inherit']});
    child.stdin.on('error', () => {});  // "bench" ends before "quit" comes
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      if (until.test(text)) {
        child.stdin.end('quit\n');
        resolve(text.split('\n'));
      }
    });
    child.on('exit', () => resolve(text.split('\n')));
    for (const line of input) child.stdin.write(line + '\n');
  });
}

// The same inside the page: a Worker of the engine, as the page makes it.
function runWorker(page, query, input, until) {
  return page.evaluate(([query, input, until]) => new Promise((resolve) => {
    const worker = new Worker(`engine-worker.js${query}`);
    const lines = [];
    const done = new RegExp(until);
    worker.onmessage = (e) => {
      if (typeof e.data !== 'string') return;
      lines.push(e.data);
      if (done.test(e.data)) {
        worker.terminate();
        resolve(lines);
      }
    };
    for (const line of input) worker.postMessage(line);
  }), [query, input, until.source]);
}

const benchNps = (lines) => Number(/(\d+) nps/.exec(lines.filter((l) => / nodes \d+ nps/.test(l)).pop())[1]);
// The last nps a search printed before its bestmove.
const searchNps = (lines) => {
  const rates = lines.map((l) => /\bnps (\d+)/.exec(l)).filter(Boolean);
  const nodes = lines.map((l) => /\bnodes (\d+).*\btime (\d+)|\btime (\d+).*\bnodes (\d+)/.exec(l)).filter(Boolean);
  if (rates.length) return Number(rates.pop()[1]);
  const m = nodes.pop();
  return m ? Math.round((Number(m[1] || m[4]) * 1000) / Number(m[2] || m[3])) : NaN;
};
const searchInput = (threads, position) => ['uci', `setoption name Threads value ${threads}`, 'isready',
                                             position, `go movetime ${movetime}`];

const results = [];
async function measure(name, fn) {
  const values = [];
  for (let i = 0; i < runs; ++i) values.push(await fn());
  results.push([name, median(values)]);
  console.log(`${name}: ${median(values)} (runs: ${values.join(', ')})`);
}

const engines = {
  native: (input, until) => runProcess(native, [], input, until),
  node: (input, until) => runProcess('node', [path.join(webDir, 'tarvex.js')], input, until),
};
await measure('bench native', async () => benchNps(await runProcess(native, ['bench'], [], /nodes \d+ nps/)));
await measure('bench node', async () => benchNps(await runProcess('node', [path.join(webDir, 'tarvex.js'), 'bench'], [], /nodes \d+ nps/)));
await measure('bench node single', async () => benchNps(await runProcess('node', [path.join(webDir, 'tarvex-single.js'), 'bench'], [], /nodes \d+ nps/)));

const server = await serve();
const {browser, page} = await openPage(server.url);
await measure('bench chromium', async () => benchNps(await runWorker(page, '?arg=bench', [], / nodes \d+ nps/)));
await measure('bench chromium single', async () => benchNps(await runWorker(page, '?build=single&arg=bench', [], / nodes \d+ nps/)));
for (const threads of [1, 4]) {
  for (const [name, run] of Object.entries(engines)) {
    await measure(`go movetime, ${threads} thread(s), ${name}`, async () => {
      let total = 0;
      for (const p of POSITIONS) total += searchNps(await run(searchInput(threads, p), /bestmove/));
      return Math.round(total / POSITIONS.length);
    });
  }
  await measure(`go movetime, ${threads} thread(s), chromium`, async () => {
    let total = 0;
    for (const p of POSITIONS) total += searchNps(await runWorker(page, '', searchInput(threads, p), /^bestmove/));
    return Math.round(total / POSITIONS.length);
  });
}
await measure('go movetime, 1 thread, chromium single', async () => {
  let total = 0;
  for (const p of POSITIONS) total += searchNps(await runWorker(page, '?build=single', searchInput(1, p), /^bestmove/));
  return Math.round(total / POSITIONS.length);
});
await browser.close();
server.stop();

const value = Object.fromEntries(results);
console.log('\nshare of native:');
for (const [name, v] of results) {
  const base = name.startsWith('bench') ? value['bench native']
    : value[`go movetime, ${name.includes('4 thread') ? 4 : 1} thread(s), native`];
  console.log(`  ${name.padEnd(40)} ${String(v).padStart(9)} nps  ${(100 * v / base).toFixed(0)}%`);
}
if (!results.length) fail('nothing measured');
