#!/usr/bin/env node
// Reviews games with the native engine and checks its verdicts against
// Stockfish. Every position of each game is searched by build/tarvex from
// its FEN (UCI_ShowWDL, MultiPV 2, a fixed node count after "Clear Hash",
// so a run gives the same review at any --jobs), each move is classified by
// web/js/review-core.js, the positions of its mistakes and blunders are
// searched again --verify times longer, and so is the position after the
// first choice before each one left; every move then marked mistake or
// blunder, and each one the review's rules kept from being one, is searched
// by Stockfish (UCI_ShowWDL, --depth 18) before and after it: the move
// agrees when Stockfish's expected score for the mover falls by at least
// that class's threshold too. Prints the agreement by class and what each
// rule removed; --annotated FILE writes the games with [%eval], NAGs, the
// better lines and the summary.
//
//   node tools/review/review.mjs [--pgn FILE] [--engine build/tarvex]
//        [--stockfish PATH] [--nodes 1000000] [--verify 16] [--depth 18]
//        [--jobs 6] [--games N] [--plies N] [--annotated FILE]
//        [--require PERCENT] [--cache FILE]
//
// The PGN's moves are in UCI notation (fastchess -pgnout notation=uci), with
// an optional [FEN] tag. Exits 1 when an agreement is below --require, 77
// when an engine is missing.
import {spawn} from 'node:child_process';
import {existsSync, readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {parseInfo} from '../../web/js/engine.js';
import * as review from '../../web/js/review-core.js';

const HERE = dirname(fileURLToPath(import.meta.url));
const ROOT = join(HERE, '..', '..');
const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const JUDGED = ['mistake', 'blunder'];

function options(argv) {
  const o = {pgn: join(HERE, 'data', 'games.pgn'), engine: join(ROOT, 'build', 'tarvex'),
             stockfish: '/usr/games/stockfish', nodes: 1000000, depth: 18, jobs: 6,
             games: Infinity, plies: Infinity, annotated: null, require: 0, cache: null, verify: 16};
  for (let i = 2; i < argv.length; ++i) {
    const name = argv[i].replace(/^--/, '');
    if (!(name in o) || i + 1 >= argv.length) throw new Error(`unknown or incomplete option ${argv[i]}`);
    const value = argv[++i];
    o[name] = typeof o[name] === 'string' || o[name] === null ? value : Number(value);
  }
  o.jobs = Math.max(1, Math.min(6, o.jobs));
  return o;
}

// The games of a PGN file: {tags, fen, moves} with the moves as UCI text.
export function readGames(text) {
  const games = [];
  for (const block of text.split(/\n(?=\[Event )/)) {
    const tags = {};
    for (const [, name, value] of block.matchAll(/^\[(\w+)\s+"([^"]*)"\]/gm)) tags[name] = value;
    const body = block.replace(/^\[.*\]\s*$/gm, '').replace(/\{[^}]*\}/g, ' ').replace(/\([^)]*\)/g, ' ');
    const moves = body.split(/\s+/).filter(w => /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(w));
    if (moves.length) games.push({tags, fen: tags.FEN || START_FEN, moves});
  }
  return games;
}

// A UCI engine as a child process, spoken to line by line.
class Engine {
  constructor(command, setup) {
    this.process = spawn(command, [], {stdio: ['pipe', 'pipe', 'inherit']});
    this.buffer = '';
    this.waiting = null;
    this.lines = [];
    this.process.stdout.on('data', chunk => this.read(chunk));
    this.ready = this.run(['uci', ...setup, 'isready'], line => line === 'readyok');
  }

  read(chunk) {
    this.buffer += chunk;
    let end;
    while ((end = this.buffer.indexOf('\n')) >= 0) {
      const line = this.buffer.slice(0, end).trim();
      this.buffer = this.buffer.slice(end + 1);
      this.lines.push(line);
      if (this.waiting && this.waiting.done(line)) {
        const {resolve} = this.waiting;
        this.waiting = null;
        resolve(this.lines.splice(0));
      }
    }
  }

  // Sends the lines and resolves with every line read until `done` holds.
  run(lines, done) {
    this.lines = [];
    return new Promise(resolve => {
      this.waiting = {done, resolve};
      this.process.stdin.write(lines.join('\n') + '\n');
    });
  }

  quit() { this.process.stdin.end('quit\n'); }
}

const positionLine = (fen, moves) => `position fen ${fen}${moves.length ? ' moves ' + moves.join(' ') : ''}`;

// The last line of each MultiPV index of a search: [{move, line, eval}].
function searchLines(output) {
  const lines = [];
  for (const text of output) {
    const info = parseInfo(text);
    if (!info || !info.score || info.score.bound) continue;
    const evaluation = info.wdl ? {score: info.score, wdl: info.wdl} : {score: info.score};
    lines[(info.multipv || 1) - 1] = {move: (info.pv || [])[0], line: info.pv || [], eval: evaluation};
  }
  return lines;
}

// Stockfish's expected scores for the mover before and after a move both
// within 5 points of the same end: it saw the game decided already.
const isDecided = ({before, after}) => (before <= 5 && after <= 5) || (before >= 95 && after >= 95);

// Runs the jobs on `count` workers made by makeWorker, at most one job per worker at a time.
async function pool(jobs, count, makeWorker, work) {
  const results = new Array(jobs.length);
  let next = 0;
  const workers = Array.from({length: Math.min(count, jobs.length)}, makeWorker);
  await Promise.all(workers.map(async worker => {
    await worker.ready;
    while (next < jobs.length) {
      const index = next++;
      results[index] = await work(worker, jobs[index]);
    }
    worker.quit();
  }));
  return results;
}

const scoreText = score => (score.mate !== undefined ? `#${score.mate}` : `${score.cp}`);

const bestmove = line => line.startsWith('bestmove');

function tarvex(o) {
  return new Engine(o.engine, ['setoption name UCI_ShowWDL value true', 'setoption name MultiPV value 2']);
}

function stockfish(o) {
  return new Engine(o.stockfish, ['setoption name UCI_ShowWDL value true']);
}

// A worker with both engines.
function pair(o) {
  return {tarvex: tarvex(o), stockfish: stockfish(o),
          get ready() { return Promise.all([this.tarvex.ready, this.stockfish.ready]); },
          quit() { this.tarvex.quit(); this.stockfish.quit(); }};
}

// Each position is searched from its FEN alone: with the game's moves before
// it, a position the game passed through once would score as a draw by
// repetition wherever the search meets it again. `forced` is the position's
// forcedLine: a position with one legal move is scored by the search of the
// position after its forced moves (review.FORCED_PLIES says why).
async function analyse(engine, nodes, forced) {
  const found = await cached(`tarvex ${nodes} ${forced.fen}`, () => search(engine, nodes, forced.fen));
  if (forced.moves.length === 0) return found;
  return {eval: review.evalBeforeMoves(found.eval, forced.moves.length), second: null, bestMove: forced.moves[0],
          secondMove: null, line: [...forced.moves, ...found.line]};
}

async function search(engine, nodes, fen) {
  const output = await engine.run(['setoption name Clear Hash', `position fen ${fen}`,
                                   `go nodes ${nodes}`], bestmove);
  const [first, second] = searchLines(output);
  return {eval: first.eval, second: second ? second.eval : null, bestMove: first.move,
          secondMove: second ? second.move : null, line: first.line};
}

async function stockfishScore(engine, o, fen) {
  return cached(`stockfish ${o.depth} ${fen}`, async () => {
    const output = await engine.run(['ucinewgame', `position fen ${fen}`, `go depth ${o.depth}`], bestmove);
    return searchLines(output)[0].eval;
  });
}

// --cache FILE keeps the searches' results between runs, by engine, limit and FEN.
const cache = new Map();
async function cached(key, compute) {
  if (!cache.has(key)) cache.set(key, await compute());
  return cache.get(key);
}

// The FEN after the moves from a FEN, from Stockfish's "d".
async function fenOf(engine, fen, moves) {
  const output = await engine.run([positionLine(fen, moves), 'd', 'isready'], line => line === 'readyok');
  return output.find(line => line.startsWith('Fen: ')).slice(5);
}

// The moves forced from a position, each its position's only legal move (at
// most review.FORCED_PLIES), and the FEN after them, from Stockfish's "go perft 1".
async function forcedLine(engine, fen) {
  const moves = [];
  let at = fen;
  while (moves.length < review.FORCED_PLIES) {
    const output = await engine.run([`position fen ${at}`, 'go perft 1'], line => line.startsWith('Nodes searched'));
    const legal = output.filter(line => /^[a-h][1-8][a-h][1-8][qrbn]?: \d+$/.test(line));
    if (legal.length !== 1) break;
    moves.push(legal[0].split(':')[0]);
    at = await fenOf(engine, at, moves.slice(-1));
  }
  return {moves, fen: at};
}

// The FENs of a game's positions, and the forced line of each.
async function gameFens(engine, game) {
  const fens = [], forced = [];
  for (let ply = 0; ply <= game.moves.length; ++ply) {
    fens.push(await fenOf(engine, game.fen, game.moves.slice(0, ply)));
    forced.push(await forcedLine(engine, fens[ply]));
  }
  return {fens, forced};
}

// The evaluation of the position after the first choice of position k of
// game g, searched as long as the verified positions: the game's own next
// position when the game's move is that choice.
async function bestAfter(worker, o, game, positions, k) {
  const {bestMove} = positions[k];
  if (!bestMove) throw new Error(`no first choice in ${game.fens[k]}`);
  if (bestMove === game.moves[k]) return positions[k + 1].eval;
  const fen = await fenOf(worker.stockfish, game.fens[k], [bestMove]);
  return (await analyse(worker.tarvex, o.nodes * Math.max(1, o.verify), await forcedLine(worker.stockfish, fen))).eval;
}

// The piece a move takes, in centipawns: what stands on its target square,
// or a pawn for a pawn's diagonal step to an empty square (en passant).
export function capturedCentipawns(fen, move) {
  const rows = fen.split(' ')[0].split('/');
  const at = square => {
    const row = rows[8 - Number(square[1])].replace(/\d/g, n => '.'.repeat(Number(n)));
    return row['abcdefgh'.indexOf(square[0])];
  };
  const target = at(move.slice(2, 4));
  if (target !== '.') return review.PIECE_CENTIPAWNS[target.toLowerCase()];
  const pawn = at(move.slice(0, 2)).toLowerCase() === 'p';
  return pawn && move[0] !== move[2] ? review.PIECE_CENTIPAWNS.p : 0;
}

// The mover's hanging material after a bad move, and what the move took.
async function hangingExtras(engine, game, ply) {
  const output = await engine.run([`position fen ${review.turnToMover(game.fens[ply + 1])}`, 'hung', 'isready'],
                                  line => line === 'readyok');
  const hung = Number(/hung value: (\d+)/.exec(output.join('\n'))[1]);
  return {hung, captured: capturedCentipawns(game.fens[ply], game.moves[ply])};
}

// A better line, with the evaluation of the position after its first move
// when the review searched it (a reader gives it back as bestAfter).
function variation(position, turnAfter) {
  const [first, ...rest] = position.line;
  const comment = position.bestAfter ? ` {${review.evalComment(position.bestAfter, turnAfter)}}` : '';
  return [`${first}${comment}`, ...rest].join(' ');
}

function annotate(game, positions, result) {
  const turn = ply => (ply % 2 === 0) === (game.fen.split(' ')[1] === 'w') ? 'w' : 'b';
  const words = [`{${review.evalComment(positions[0].eval, turn(0))}}`];
  game.moves.forEach((move, ply) => {
    const judged = result.moves[ply];
    const after = positions[ply + 1];
    // A searched first choice is kept with every move, so that a reader
    // measures each move as the review did: on the better line, or in the
    // move's comment where the choice was the move played.
    const chosen = judged && positions[ply].bestAfter;
    const played = positions[ply].line[0] === move;
    const texts = [judged && judged.reason && judged.reason.text, chosen && played && review.FIRST_CHOICE_TEXT];
    words.push(move);
    if (judged && review.nag(judged.class)) words.push(review.nag(judged.class));
    if (after) words.push(`{${[review.evalComment(after.eval, turn(ply + 1)), ...texts.filter(Boolean)].join(' ')}}`);
    if (judged && (review.isBad(judged.class) || chosen) && !played) words.push(`(${variation(positions[ply], turn(ply + 1))})`);
  });
  const tags = Object.entries(game.tags).map(([k, v]) => `[${k} "${v}"]`).join('\n');
  return `${tags}\n[Annotator "${review.summaryText(result.players)}"]\n\n${words.join(' ')} ${game.tags.Result || '*'}\n`;
}

async function main() {
  const o = options(process.argv);
  for (const program of [o.engine, o.stockfish]) {
    if (!existsSync(program)) {
      console.log(`SKIPPED: ${program} not found`);
      process.exit(77);
    }
  }
  if (o.cache && existsSync(o.cache))
    for (const [key, value] of JSON.parse(readFileSync(o.cache, 'utf8'))) cache.set(key, value);
  const games = readGames(readFileSync(o.pgn, 'utf8')).slice(0, o.games);
  for (const game of games) game.moves = game.moves.slice(0, o.plies);
  const fens = await pool(games, o.jobs, () => stockfish(o), gameFens);
  games.forEach((game, g) => Object.assign(game, fens[g]));

  // Every position of every game, searched by Tarvex.
  const jobs = games.flatMap((game, g) => game.moves.map((_, ply) => [g, ply]).concat([[g, game.moves.length]]));
  const started = Date.now();
  const analyses = await pool(jobs, o.jobs, () => tarvex(o),
                              (engine, [g, ply]) => analyse(engine, o.nodes, games[g].forced[ply]));
  const positions = games.map(() => []);
  jobs.forEach(([g, ply], i) => { positions[g][ply] = analyses[i]; });
  const seconds = (Date.now() - started) / 1000;

  // The positions of each mistake and blunder searched again, --verify times
  // longer, and the position after the first choice before each of them.
  const firstTurn = g => games[g].fen.split(' ')[1];
  const reviewAll = () => games.map((_, g) => review.reviewGame(firstTurn(g), positions[g]));
  let reviews = reviewAll();
  const done = games.map(() => new Set());
  let verified = 0, alternatives = 0;
  for (;;) {
    const again = reviews.flatMap((r, g) => review.positionsToVerify(r, done[g]).map(k => [g, k]));
    if (o.verify > 1 && again.length > 0) {
      const deeper = await pool(again, o.jobs, () => tarvex(o),
                                (engine, [g, k]) => analyse(engine, o.nodes * o.verify, games[g].forced[k]));
      again.forEach(([g, k], i) => { positions[g][k] = deeper[i]; done[g].add(k); });
      verified += again.length;
      reviews = reviewAll();
      continue;
    }
    const open = reviews.flatMap((r, g) => review.alternativesToSearch(r, positions[g]).map(k => [g, k]));
    if (open.length === 0) break;
    const found = await pool(open, o.jobs, () => pair(o),
                             (worker, [g, k]) => bestAfter(worker, o, games[g], positions[g], k));
    open.forEach(([g, k], i) => { positions[g][k] = {...positions[g][k], bestAfter: found[i]}; });
    alternatives += open.length;
    reviews = reviewAll();
  }

  // The moves each rule keeps from being a mistake or blunder: those that
  // would be one by the drop from the position's own score, and those
  // that the decided rule caps. Stockfish judges them too, for the table.
  const plain = games.map((_, g) => review.reviewGame(firstTurn(g), positions[g].map(p => p && {...p, bestAfter: undefined})));
  const rawClass = m => (m.capped ? review.classOfDrop(m.drop) : m.class);
  const removed = {reference: [], decided: []};
  reviews.forEach((r, g) => r.moves.forEach((m, ply) => {
    if (!m || JUDGED.includes(m.class)) return;
    if (JUDGED.includes(rawClass(m))) removed.decided.push([g, ply, rawClass(m)]);
    else if (JUDGED.includes(rawClass(plain[g].moves[ply]))) removed.reference.push([g, ply, rawClass(plain[g].moves[ply])]);
  }));

  // Stockfish's view of each mistake and blunder, and of those the rules removed.
  const bad = [];
  reviews.forEach((r, g) => r.moves.forEach((m, ply) => { if (m && review.isBad(m.class)) bad.push([g, ply]); }));
  const judge = async (worker, g, ply) => {
    const before = await stockfishScore(worker.stockfish, o, games[g].fens[ply]);
    const after = await stockfishScore(worker.stockfish, o, games[g].fens[ply + 1]);
    return {before: review.expectedScore(before), after: review.expectedScore(review.moverView(after)),
            scores: [before.score, review.moverView(after).score]};
  };
  const judged = await pool(bad, o.jobs, () => pair(o), async (worker, [g, ply]) => {
    const extras = await hangingExtras(worker.tarvex, games[g], ply);
    if (!JUDGED.includes(reviews[g].moves[ply].class)) return {extras};
    return {extras, stockfish: await judge(worker, g, ply)};
  });
  const removedList = [...removed.reference, ...removed.decided];
  const removedJudged = await pool(removedList, o.jobs, () => pair(o), (worker, [g, ply]) => judge(worker, g, ply));
  const removedAgreed = (list, offset) => list.filter(([, , cls], i) => {
    const sf = removedJudged[offset + i];
    return sf.before - sf.after >= review.THRESHOLDS[cls];
  }).length;

  // Reasons with the hanging material, and the table.
  const table = Object.fromEntries(review.CLASSES.map(c => [c, {moves: 0, checked: 0, agreed: 0}]));
  const extras = games.map(() => []);
  bad.forEach(([g, ply], i) => { extras[g][ply] = judged[i].extras; });
  const final = games.map((_, g) => review.reviewGame(firstTurn(g), positions[g], extras[g]));
  let engineFirst = 0, engineFirstBest = 0;
  final.forEach((r, g) => r.moves.forEach((m, ply) => {
    if (!m) return;
    table[m.class].moves += 1;
    if (positions[g][ply].bestMove === games[g].moves[ply]) {
      engineFirst += 1;
      if (m.class === 'best' || m.class === 'only') engineFirstBest += 1;
    }
  }));
  let decided = 0;
  bad.forEach(([g, ply], i) => {
    const m = final[g].moves[ply];
    const sf = judged[i].stockfish;
    if (!sf) return;
    const row = table[m.class];
    row.checked += 1;
    if (sf.before - sf.after >= review.THRESHOLDS[m.class]) row.agreed += 1;
    else if (isDecided(sf)) decided += 1;
    if (sf.before - sf.after < review.THRESHOLDS[m.class]) console.log(`  disagreement: game ${g + 1} ply ${ply + 1} ${games[g].moves[ply]} ${m.class}: ` +
                     `Tarvex ${m.before} -> ${m.after} (${scoreText(positions[g][ply].eval.score)} -> ` +
                     `${scoreText(review.moverView(positions[g][ply + 1].eval).score)}), Stockfish ${sf.before.toFixed(1)} -> ` +
                     `${sf.after.toFixed(1)} (${sf.scores.map(scoreText).join(' -> ')})`);
  });

  const plies = jobs.length - games.length;
  console.log(`${games.length} games, ${plies} moves, ${jobs.length} positions at ${o.nodes} nodes ` +
              `(${seconds.toFixed(1)} s with ${o.jobs} jobs), ${verified} searched again and ${alternatives} ` +
              `after a first choice at ${o.nodes * Math.max(1, o.verify)}; Stockfish at depth ${o.depth}`);
  console.log('class       moves  checked  agreed');
  let failed = false;
  for (const cls of review.CLASSES) {
    const row = table[cls];
    const share = row.checked ? 100 * row.agreed / row.checked : null;
    if (share !== null && share < o.require) failed = true;
    console.log(`${cls.padEnd(11)} ${String(row.moves).padStart(5)}  ${String(row.checked).padStart(7)}  ` +
                (share === null ? '      -' : `${String(row.agreed).padStart(6)} (${share.toFixed(1)} %)`));
  }
  const checked = JUDGED.reduce((s, c) => s + table[c].checked, 0);
  const agreed = JUDGED.reduce((s, c) => s + table[c].agreed, 0);
  console.log(`mistakes and blunders: ${agreed} of ${checked} agree` +
              (checked ? ` (${(100 * agreed / checked).toFixed(1)} %)` : ''));
  console.log(`disagreements where Stockfish sees the game decided before and after the move: ${decided}`);
  console.log(`kept from mistake or blunder by the first choice's position: ${removed.reference.length} ` +
              `(Stockfish agreed with ${removedAgreed(removed.reference, 0)} of them); by the decided rule: ` +
              `${removed.decided.length} (Stockfish agreed with ${removedAgreed(removed.decided, removed.reference.length)})`);
  console.log(`the engine's first choice played ${engineFirst} times, ${engineFirstBest} of them best or only move`);
  final.forEach((r, g) => console.log(`game ${g + 1}: ${review.summaryText(r.players)}`));
  if (o.cache) writeFileSync(o.cache, JSON.stringify([...cache]));
  if (o.annotated)
    writeFileSync(o.annotated, games.map((game, g) => annotate(game, positions[g], final[g])).join('\n'));
  process.exit(failed ? 1 : 0);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
