// The page: the controls, and what happens after each move. The engine is
// reached only through the bridge (engine.js), the rules only through the
// game (game.js), the board only through board.js.
import {Engine, threadsAvailable} from './engine.js';
import {Game} from './game.js';
import {Board} from './board.js';
import {AnalysisPanel} from './analysis.js';

const $ = (id) => document.getElementById(id);
const CONSOLE_LINES = 400;
const CLOCK_TICK_MS = 100;
// One block of memory on this 32-bit target stays below 2 GiB.
const HASH_SIZES = [16, 32, 64, 128, 256, 512, 1024, 1536, 2000];
const DEFAULT_HASH = 64;

const single = !threadsAvailable();
const engine = new Engine(single);
const game = new Game();
const panel = new AnalysisPanel({lines: $('lines'), bar: $('eval-bar'), barText: $('eval-text'),
                                 summary: $('analysis-summary')});
const board = new Board($('board'), {
  legalMoves: (square) => game.legalMoves(square),
  onMove: (move) => playerMove(move),
});

const state = {
  mode: 'play',      // 'play' or 'analyse'
  player: 'w',       // the side the person plays in 'play'
  analysing: false,  // whether the person asked for analysis
  gameToken: 0,      // changes with every change of the game's moves
  over: null,        // the game's end in 'play': {result, reason}
  clock: null,       // {w, b, increment, running, since} in milliseconds, or null
  applied: new Map(),  // option values the page has set
};

// ---- Engine options --------------------------------------------------------

function setOption(name, value) {
  if (!engine.hasOption(name) || state.applied.get(name) === String(value)) return;
  state.applied.set(name, String(value));
  engine.setOption(name, value);
}

function applyPlayOptions() {
  const level = $('strength').value === 'level';
  setOption('MultiPV', 1);
  setOption('UCI_LimitStrength', level);
  if (level) setOption('UCI_Elo', eloValue());
}

function eloValue() {
  const option = engine.option('UCI_Elo');
  const value = Math.round(Number($('elo').value) || 1500);
  return option ? Math.max(option.min, Math.min(option.max, value)) : value;
}

// ---- What follows a change -------------------------------------------------

// Shows the game's position and sets off what comes next: the engine's move,
// the person's, or the analysis.
async function refresh(animated = false) {
  const fen = game.fen();
  $('fen').value = fen;
  renderMoves();
  const status = game.status();
  const over = state.mode === 'play' ? (state.over || (status.over ? status : null)) : null;
  const token = ++state.refreshToken;
  board.disable();
  // The board takes moves again once the move shown has been drawn.
  const shown = board.show(fen, game.lastMove(), animated);
  const drawn = () => shown.then(() => token === state.refreshToken);

  if (state.mode === 'analyse') {
    renderStatus(status, over);
    if (state.analysing && !status.over) startAnalysis();
    else if (state.analysing) stopAnalysis();
    if (!status.over && await drawn()) board.enable(game.turn());
    return;
  }
  if (over) {
    renderStatus(status, over);
    stopClock();
    if (status.over && !state.over) state.over = status;
    return;
  }
  if (!game.atEnd()) {  // looking back at the game: no moves here
    renderStatus(status, over);
    return;
  }
  if (game.turn() === state.player) {
    runClock(state.player);
    if (!(await drawn())) return;
    board.enable(state.player);
    renderStatus(status, over);
  } else {
    renderStatus(status, over);
    await shown;  // the person's move has been drawn before the engine answers
    engineMove();
  }
}

function playerMove(move) {
  if (!move) {  // a cancelled promotion
    refresh();
    return;
  }
  const played = game.play(move);
  if (!played) return;
  ++state.gameToken;
  chargeMove(played.color);
  refresh(false);
}

async function engineMove() {
  const token = state.gameToken;
  applyPlayOptions();
  const side = game.turn();
  runClock(side);
  showThinking(true, 'thinking');
  const result = await engine.go(game.uciPosition(), goLine());
  if (token !== state.gameToken || state.mode !== 'play' || state.over) return;
  showThinking(false);
  game.go(game.length);
  const played = result.move && game.play(result.move);
  if (!played) {
    setMessage(`the engine answered ${result.move || 'no move'}, which is not legal here`);
    return;
  }
  ++state.gameToken;
  chargeMove(played.color);
  refresh(true);
}

function goLine() {
  if (state.clock) {
    const c = state.clock;
    const now = performance.now();
    const left = (side) => Math.max(1, Math.round(c[side] - (c.running === side ? now - c.since : 0)));
    return `go wtime ${left('w')} btime ${left('b')} winc ${c.increment} binc ${c.increment}`;
  }
  const seconds = Math.max(0.05, Number($('movetime').value) || 1);
  return `go movetime ${Math.round(seconds * 1000)}`;
}

function startAnalysis() {
  const token = ++state.analysisToken;
  const count = Number($('multipv').value);
  setOption('UCI_LimitStrength', false);
  setOption('MultiPV', count);
  panel.clear(game.fen(), count);
  state.analysisId = 0;
  showThinking(true, 'analysing');
  $('stop').disabled = false;
  const search = engine.go(game.uciPosition(), 'go infinite');
  state.analysisId = engine.lastId;
  search.then((result) => {
    if (token !== state.analysisToken) return;
    showThinking(false);
    $('stop').disabled = true;
    $('analysis-summary').textContent += result.stopped ? ' (stopped)' : '';
  });
}

async function stopAnalysis() {
  ++state.analysisToken;
  await engine.stop();
  showThinking(false);
  $('stop').disabled = true;
}

// ---- Clocks ----------------------------------------------------------------

function newClock() {
  if ($('time-mode').value !== 'clock') return null;
  const base = Math.max(0.1, Number($('clock-minutes').value) || 5) * 60000;
  const increment = Math.max(0, Number($('clock-increment').value) || 0) * 1000;
  return {w: base, b: base, increment, running: null, since: 0};
}

function runClock(side) {
  const c = state.clock;
  if (!c || c.running === side) return;
  c.running = side;
  c.since = performance.now();
}

function stopClock() {
  const c = state.clock;
  if (!c || !c.running) return;
  c[c.running] -= performance.now() - c.since;
  c.running = null;
  renderClocks();
}

// The side that moved: its time is taken and the increment added.
function chargeMove(side) {
  const c = state.clock;
  if (!c) return;
  if (c.running === side) c[side] -= performance.now() - c.since;
  c[side] += c.increment;
  c.running = null;
}

function clockText(ms) {
  const s = Math.max(0, Math.ceil(ms / 100) / 10);
  const m = Math.floor(s / 60);
  return s < 10 ? `${m}:0${s.toFixed(1)}` : `${m}:${String(Math.floor(s % 60)).padStart(2, '0')}`;
}

function renderClocks() {
  const c = state.clock;
  $('clocks').hidden = !c || state.mode !== 'play';
  if (!c) return;
  const now = performance.now();
  for (const side of ['w', 'b']) {
    const left = c[side] - (c.running === side ? now - c.since : 0);
    const element = $(`clock-${side}`);
    element.textContent = `${side === 'w' ? 'White' : 'Black'} ${clockText(left)}`;
    element.classList.toggle('running', c.running === side);
    if (left <= 0 && c.running === side && !state.over) {
      state.over = {result: side === 'w' ? '0-1' : '1-0',
                    reason: `${side === 'w' ? 'White' : 'Black'} lost on time`};
      c[side] = 0;
      c.running = null;
      ++state.gameToken;
      engine.stop();
      showThinking(false);
      refresh();
    }
  }
}
setInterval(renderClocks, CLOCK_TICK_MS);

// ---- Showing the game ------------------------------------------------------

function renderStatus(status, over) {
  const element = $('status');
  element.dataset.over = over ? '1' : '0';
  element.dataset.result = over ? over.result : '*';
  if (over) {
    element.textContent = `${over.reason} (${over.result})`;
    return;
  }
  const side = game.turn() === 'w' ? 'White' : 'Black';
  let text;
  if (state.mode === 'analyse') text = status.over ? status.reason : `${side} to move`;
  else if (!game.atEnd()) text = `Move ${game.ply} of ${game.length}`;
  else text = game.turn() === state.player ? 'Your move' : `${engine.name || 'The engine'} is thinking`;
  if (!status.over && status.reason) text += ` (${status.reason.toLowerCase()})`;
  element.textContent = text;
}

function renderMoves() {
  const list = $('moves');
  list.replaceChildren();
  const blackFirst = game.startFen.split(' ')[1] === 'b';
  let number = Number(game.startFen.split(' ')[5]) || 1;
  let item = null;
  game.moves.forEach((move, index) => {
    if (!item || move.color === 'w') {
      item = document.createElement('li');
      item.append(`${number++}.${move.color === 'b' && index === 0 && blackFirst ? '…' : ''} `);
      list.append(item);
    }
    const span = document.createElement('span');
    span.textContent = move.san;
    span.dataset.ply = String(index + 1);
    if (index + 1 === game.ply) span.className = 'current';
    span.onclick = () => step(index + 1);
    item.append(span, ' ');
  });
  const current = list.querySelector('.current');
  if (current) current.scrollIntoView({block: 'nearest'});
}

function showThinking(on, text) {
  $('thinking').hidden = !on;
  if (text) $('thinking-text').textContent = text;
}

function setMessage(text) {
  const line = document.createElement('div');
  line.textContent = text;
  $('messages').append(line);
  while ($('messages').childElementCount > 5) $('messages').firstElementChild.remove();
}

function logLine(prefix, text) {
  const log = $('console-log');
  log.append(`${prefix} ${text}\n`);
  while (log.childNodes.length > CONSOLE_LINES) log.firstChild.remove();
  log.scrollTop = log.scrollHeight;
}

// ---- Controls --------------------------------------------------------------

// The controls that stop the engine and change the game run one after
// another: a second click while the first one waits for the engine's
// answer is taken after it.
let controlsDone = Promise.resolve();
function serial(action) {
  return (...args) => {
    const run = controlsDone.then(() => action(...args));
    controlsDone = run.catch((e) => console.error(e));
    return run;
  };
}

// Shows another position of the game. In play the engine's move, if it is
// thinking, still comes (and is played at the end of the game).
function step(ply) {
  game.go(ply);
  refresh(true);
}

async function newGame() {
  ++state.gameToken;
  await engine.stop();
  showThinking(false);
  game.reset();
  startPlay();
}

// Plays from the game's position as it is.
async function startPlay() {
  state.mode = 'play';
  document.querySelector('input[name=mode][value=play]').checked = true;
  state.analysing = false;
  state.over = null;
  const colour = $('colour').value;
  state.player = colour === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : colour;
  board.setOrientation(state.player);
  state.clock = newClock();
  panel.clear();
  engine.send('ucinewgame');
  await engine.isReady();
  refresh();
}

async function setMode(mode) {
  if (mode === state.mode) return;
  ++state.gameToken;
  await engine.stop();
  showThinking(false);
  state.mode = mode;
  document.querySelector(`input[name=mode][value=${mode}]`).checked = true;
  if (mode === 'analyse') {
    stopClock();
    state.analysing = true;
  } else {
    state.analysing = false;
    state.over = null;
    state.clock = null;
    panel.clear();
  }
  renderClocks();
  refresh();
}

async function undo() {
  ++state.gameToken;
  await engine.stop();
  showThinking(false);
  game.go(game.length);
  if (state.mode === 'play') {
    state.over = null;
    // Back to a position where the person is to move.
    let count = game.turn() === state.player ? 2 : 1;
    count = Math.min(count, game.length);
    game.undo(count);
    if (game.turn() !== state.player && game.length > 0) game.undo(1);
    if (state.clock) state.clock.running = null;
  } else {
    game.undo(1);
  }
  refresh();
}

async function copy(text) {
  try {
    await navigator.clipboard.writeText(text);
    $('copied').textContent = 'copied';
  } catch {
    $('load-text').value = text;
    $('load-text').select();
    $('copied').textContent = 'in the box below';
  }
  setTimeout(() => { $('copied').textContent = ''; }, 2000);
}

async function load() {
  $('load-error').textContent = '';
  try {
    game.load($('load-text').value);
  } catch (e) {
    $('load-error').textContent = e.message;
    return;
  }
  ++state.gameToken;
  await engine.stop();
  showThinking(false);
  if (state.mode === 'play') {
    state.over = null;
    state.clock = newClock();
    // The person plays the side to move; the engine answers.
    state.player = game.turn();
    $('colour').value = state.player;
    board.setOrientation(state.player);
  }
  refresh();
}

function wireControls() {
  for (const radio of document.querySelectorAll('input[name=mode]'))
    radio.onchange = serial(() => setMode(radio.value));
  $('strength').onchange = () => { $('elo-label').hidden = $('strength').value !== 'level'; };
  $('time-mode').onchange = () => {
    const clock = $('time-mode').value === 'clock';
    $('clock-label').hidden = !clock;
    $('movetime-label').hidden = clock;
  };
  $('new-game').onclick = serial(newGame);
  $('analyse').onclick = serial(async () => {
    if (state.mode !== 'analyse') {
      await setMode('analyse');
      return;
    }
    state.analysing = true;
    refresh();
  });
  $('stop').onclick = () => {
    state.analysing = false;
    stopAnalysis();
  };
  $('multipv').onchange = () => { if (state.mode === 'analyse' && state.analysing) refresh(); };
  $('first').onclick = () => step(0);
  $('back').onclick = () => step(game.ply - 1);
  $('forward').onclick = () => step(game.ply + 1);
  $('last').onclick = () => step(game.length);
  $('undo').onclick = serial(undo);
  $('flip').onclick = () => board.flip();
  $('copy-fen').onclick = () => copy(game.fen());
  $('copy-pgn').onclick = () => {
    const result = state.over ? state.over.result : undefined;
    copy(game.pgn({Event: 'Tarvex in the browser', Date: new Date().toISOString().slice(0, 10).replace(/-/g, '.'),
                   White: state.player === 'w' ? 'Player' : engine.name,
                   Black: state.player === 'b' ? 'Player' : engine.name}, result));
  };
  $('load').onclick = serial(load);
  $('console-form').onsubmit = (e) => {
    e.preventDefault();
    const line = $('console-input').value.trim();
    if (line) engine.send(line);
    $('console-input').value = '';
  };
  $('threads').onchange = serial(() => restartWith('Threads', $('threads').value));
  $('hash').onchange = serial(() => restartWith('Hash', $('hash').value));
  document.addEventListener('keydown', (e) => {
    if (e.target.closest('input, textarea, select')) return;
    if (e.key === 'ArrowLeft') step(game.ply - 1);
    if (e.key === 'ArrowRight') step(game.ply + 1);
  });
}

// An option that must not change under a running search.
async function restartWith(name, value) {
  const token = state.gameToken;
  await engine.stop();
  setOption(name, value);
  if (token === state.gameToken) {
    ++state.gameToken;
    refresh();
  }
}

function fillEngineControls() {
  const threads = engine.option('Threads');
  const most = single || !threads ? 1 : Math.min(threads.max, navigator.hardwareConcurrency || 1);
  $('threads').replaceChildren(...Array.from({length: most}, (_, i) => new Option(String(i + 1))));
  $('threads-label').hidden = single;
  const hash = engine.option('Hash');
  const sizes = HASH_SIZES.filter((s) => !hash || s <= hash.max);
  $('hash').replaceChildren(...sizes.map((s) => new Option(String(s))));
  $('hash').value = String(DEFAULT_HASH);
  const elo = engine.option('UCI_Elo');
  if (elo) {
    $('elo').min = elo.min;
    $('elo').max = elo.max;
    $('elo').title = `${elo.min} to ${elo.max}`;
    $('elo').value = String(elo.default);
  } else {
    $('strength').querySelector('option[value=level]').disabled = true;
  }
}

// ---- Start-up --------------------------------------------------------------

engine.addEventListener('line', (e) => logLine('<', e.detail));
engine.addEventListener('sent', (e) => logLine('>', e.detail));
engine.addEventListener('message', (e) => setMessage(e.detail));
engine.addEventListener('info', (e) => {
  const {search, info} = e.detail;
  if (info.depth) $('thinking-text').textContent = `${state.mode === 'analyse' ? 'analysing' : 'thinking'}, depth ${info.depth}`;
  if (state.mode === 'analyse' && search === state.analysisId) panel.update(info);
});
engine.addEventListener('exit', (e) => {
  const d = e.detail || {};
  $('build-note').textContent = d.error ? `The engine failed: ${d.error}` : `The engine ended (status ${d.exit}); reload the page to start it again`;
  showThinking(false);
});

state.analysisToken = 0;
state.refreshToken = 0;
$('build-note').textContent = single
  ? 'Single-threaded engine: this page is not cross-origin isolated, so the engine cannot use threads.'
  : `Engine with threads (up to ${navigator.hardwareConcurrency || 1} here).`;
document.body.dataset.build = single ? 'single' : 'threads';
wireControls();

(async () => {
  await engine.start();
  $('engine-name').textContent = engine.name;
  fillEngineControls();
  if (engine.hasOption('UCI_ShowWDL')) setOption('UCI_ShowWDL', true);
  setOption('Hash', DEFAULT_HASH);
  await engine.isReady();
  await serial(startPlay)();
  document.body.dataset.ready = '1';
})();
