// The engine with threads (tarvex.js) under node as a command-line UCI
// engine: "bench" prints what the native engine prints (all but the
// speed), and a short dialogue: uci, isready, go depth 5 (a legal best
// move), go infinite with isready answered during it, and stop answered
// promptly. The same dialogue with tarvex-single.js.
//   node tests/web/node.mjs [--native PATH]   (PATH: the native engine, to compare the bench)
import {spawn, spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import path from 'node:path';
import {webDir, chessJs, fail, skip} from './common.mjs';

const STOP_LIMIT_MS = 500;
const LINE_TIMEOUT_MS = 20000;
const nativeIndex = process.argv.indexOf('--native');
const native = nativeIndex > 0 ? process.argv[nativeIndex + 1] : null;

for (const f of ['tarvex.js', 'tarvex-single.js'])
  if (!existsSync(path.join(webDir, f))) skip(`${path.join(webDir, f)} is missing (run web/build.sh)`);
const {Chess} = await chessJs();

// The bench's lines without the times and speeds: an iteration's line
// without its time column, "Time: ... Nodes: N ..." as its node count.
const benchLines = (out) => out.trim().split('\n').map((line) => {
  const words = line.trim().split(/\s+/);
  if (/^\d+$/.test(words[0]) && words.length >= 4 && /^-?\d+$/.test(words[1])) words.splice(2, 1);
  if (words[0] === 'Time:') return words.slice(2, 4).join(' ');
  if (words[words.length - 1] === 'nps') words.splice(-2, 1);
  return words.join(' ');
});

const bench = spawnSync('node', [path.join(webDir, 'tarvex.js'), 'bench'], {encoding: 'utf8', timeout: 300000});
if (bench.status !== 0) fail(`node tarvex.js bench ended with status ${bench.status}: ${bench.stderr}`);
const last = bench.stdout.trim().split('\n').pop();
console.log(`bench: ${last}`);
if (!/^\d+ nodes \d+ nps$/.test(last)) fail(`the bench's last line reads "${last}"`);
if (native && existsSync(native)) {
  const own = benchLines(spawnSync(native, ['bench'], {encoding: 'utf8', timeout: 300000}).stdout);
  const web = benchLines(bench.stdout);
  const differs = web.findIndex((line, i) => line !== own[i]);
  if (differs >= 0 || web.length !== own.length)
    fail(`the bench differs from the native one at line ${differs + 1}: "${web[differs]}", natively "${own[differs]}"`);
  console.log('bench: the same as the native engine');
}

// One engine process, lines in and out.
function start(script) {
  const child = spawn('node', [path.join(webDir, script)], {stdio: ['pipe', 'pipe', 'inherit']});
  const lines = [];
  let waiter = null, text = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    text += chunk;
    let cut;
    while ((cut = text.indexOf('\n')) >= 0) {
      lines.push(text.slice(0, cut));
      text = text.slice(cut + 1);
    }
    if (waiter) waiter();
  });
  const engine = {
    child,
    send: (line) => child.stdin.write(line + '\n'),
    // The first line from now on that matches, within the time.
    expect: (pattern, ms = LINE_TIMEOUT_MS) => new Promise((resolve) => {
      const timer = setTimeout(() => fail(`${script}: no line matching ${pattern} within ${ms} ms`), ms);
      const look = () => {
        while (lines.length) {
          const line = lines.shift();
          if (pattern.test(line)) {
            clearTimeout(timer);
            waiter = null;
            resolve(line);
            return;
          }
          if (/^bestmove/.test(line) && !pattern.test(line)) engine.stray = line;
        }
      };
      waiter = look;
      look();
    }),
  };
  return engine;
}

async function dialogue(script) {
  const e = start(script);
  e.send('uci');
  await e.expect(/^uciok$/);
  e.send('isready');
  await e.expect(/^readyok$/);
  e.send('position startpos moves e2e4');
  e.send('go depth 5');
  const best = (await e.expect(/^bestmove /)).split(' ')[1];
  const chess = new Chess();
  chess.move('e4');
  try {
    chess.move({from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4]});
  } catch {
    fail(`${script}: bestmove ${best} is not legal after 1. e4`);
  }
  e.send('go infinite');
  await e.expect(/^info depth 6 /);
  e.send('isready');
  await e.expect(/^readyok$/, 1000);
  if (e.stray) fail(`${script}: the infinite search answered before stop: ${e.stray}`);
  const stopAt = performance.now();
  e.send('stop');
  await e.expect(/^bestmove /, 5000);
  const stopMs = performance.now() - stopAt;
  if (stopMs > STOP_LIMIT_MS) fail(`${script}: stop took ${stopMs.toFixed(0)} ms`);
  e.send('quit');
  const status = await new Promise((resolve) => e.child.on('exit', resolve));
  if (status !== 0) fail(`${script}: quit ended it with status ${status}`);
  console.log(`${script}: go depth 5 -> ${best}; stop answered in ${stopMs.toFixed(1)} ms`);
}

await dialogue('tarvex.js');
await dialogue('tarvex-single.js');
console.log('1 passed, 0 failed');
