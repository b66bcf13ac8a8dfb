// The page: its state (state.js), the view drawn from it, and what follows
// each change. The engine is reached only through the bridge (engine.js),
// the rules only through rules.js (tree.js, position.js), the board only
// through board.js.
import {Engine, threadsAvailable} from './engine.js';
import {GameTree, gameStatus, cannotMate, material, uciToMove, DEFAULT_POSITION} from './tree.js';
import {Board, ARROW_TYPE} from './board.js';
import {AnalysisPanel, EvalBar, whiteScore} from './analysis.js';
import {restore, save} from './state.js';
import {newClock, runClock, chargeMove, clockNow} from './clock.js';
import {wireSettings} from './settings.js';
import {wireLoading} from './loading.js';
import {sound} from './sound.js';
import {renderMoves, renderPlayers} from './view.js';
import {ReviewPanel} from './review-panel.js';
import {openingIndex, openingOf} from './openings.js';

const $ = (id) => document.getElementById(id);
$('not-served').remove();  // the page's code runs: it is served

const CONSOLE_LINES = 400;
const CLOCK_TICK_MS = 100;
const LOW_TIME_MS = 10000;
const HINT_MS = 500;
// One block of memory on this 32-bit target stays below 2 GiB.
const HASH_SIZES = [16, 32, 64, 128, 256, 512, 1024, 1536, 2000];
const DEFAULT_HASH = 64;
// The engine accepts a draw when it stands this much worse (centipawns),
// or not clearly better with little material left.
const DRAW_ACCEPT_CP = -150, DRAW_LOW_MATERIAL_CP = 50, LOW_MATERIAL_POINTS = 13;

const single = !threadsAvailable();
const engine = new Engine(single);
const state = restore();
sound.muted = state.settings.muted;
const panel = new AnalysisPanel({
  lines: $('lines'), summary: $('analysis-summary'),
  onPlay: (pv, move) => playLine(pv, move), onPreview: (pv) => preview(pv),
});
const bar = new EvalBar($('eval-bar'), $('eval-text'));
const board = new Board($('board'), {
  legalMoves: (square) => boardMoves(square),
  onMove: (move) => personMove(move),
  theme: state.settings.board,
});
let previewBoard = null;
const review = new ReviewPanel({
  state, engine, single, halt, setMode, refresh: () => refresh(), serial, step, fullStrength, showThinking,
});

// ---- The engine ------------------------------------------------------------

// Stops the engine and clears what it was showing; every answer still on
// the way is stale from here on.
async function halt() {
  ++state.token;
  thinkingAt = null;
  showThinking(false);
  state.hint = null;
  $('stop').disabled = true;
  await engine.stop();
  await review.ended();  // a review ends at the stop
}

// No level: for the analysis, the hint and the review.
function fullStrength() {
  engine.setOption('UCI_LimitStrength', false);
  engine.setOption('Skill Level', 20);
}

// The strength: 'beginner-N' is Skill Level N - 1, 'level' the rating
// UCI_Elo, 'full' neither.
function applyPlayOptions() {
  const strength = state.settings.strength;
  const level = strength === 'level' && engine.hasOption('UCI_Elo');
  const beginner = /^beginner-(\d)$/.exec(strength);
  engine.setOption('MultiPV', 1);
  engine.setOption('UCI_LimitStrength', level);
  if (level) engine.setOption('UCI_Elo', state.settings.elo);
  engine.setOption('Skill Level', beginner ? Number(beginner[1]) - 1 : 20);
}

// A search of the position at `node`, with Chess960 on for a Chess960 game
// (its castling then written as the king taking its rook).
function goFrom(node, go) {
  engine.setOption('UCI_Chess960', state.tree.chess960);
  return engine.go(state.tree.uciPosition(node), go);
}

function goLine() {
  const c = clockNow(state.clock);
  if (c) return `go wtime ${Math.max(1, Math.round(c.w))} btime ${Math.max(1, Math.round(c.b))} winc ${c.increment} binc ${c.increment}`;
  return `go movetime ${Math.round(state.settings.movetime * 1000)}`;
}

// The position the engine is finding its move for, or null.
let thinkingAt = null;

async function engineMove() {
  const token = ++state.token;
  const tip = state.tip;
  thinkingAt = tip;
  applyPlayOptions();
  if (!state.over) runClock(state.clock, turnAt(tip));
  showThinking(true, 'thinking');
  const search = goFrom(tip, goLine());
  state.searchId = engine.lastId;
  const result = await search;
  if (token !== state.token) return;
  thinkingAt = null;
  showThinking(false);
  const child = result.move && state.tree.add(tip, result.move);
  if (!child) {
    setMessage(`the engine answered ${result.move || 'no move'}, which is not legal here`);
    return;
  }
  moved(child, true);
}

function startAnalysis() {
  const token = ++state.token;
  const node = state.node;
  fullStrength();
  engine.setOption('MultiPV', state.settings.multipv);
  panel.clear(node.fen, state.settings.multipv, '', state.tree.chess960);
  showThinking(true, 'analysing');
  $('stop').disabled = false;
  const search = goFrom(node, 'go infinite');
  state.searchId = engine.lastId;
  search.then((result) => {
    if (token !== state.token) return;
    showThinking(false);
    $('stop').disabled = true;
    $('analysis-summary').textContent += result.stopped ? ' (stopped)' : '';
  });
}

async function hint() {
  if (state.mode !== 'play' || state.over || state.node !== state.tip || turnAt(state.tip) !== state.player) return;
  await halt();
  const token = ++state.token;
  fullStrength();
  engine.setOption('MultiPV', 1);
  showThinking(true, 'looking for a hint');
  const result = await goFrom(state.tip, `go movetime ${HINT_MS}`);
  if (token !== state.token) return;
  showThinking(false);
  if (result.move) state.hint = uciToMove(result.move);
  drawArrows();
  next();
}

// ---- What follows a change -------------------------------------------------

const turnAt = (node) => node.fen.split(' ')[1];

// The game's status at a node (the history counts for repetitions).
function statusAt(node) { return gameStatus(state.tree.chessAt(node)); }

// Shows the state and sets off what comes next: the engine's move, the
// person's, or the analysis.
function refresh(animated = false) {
  inputReady = false;
  $('play-note').textContent = '';
  save(state);
  render(animated);
  next();
}

function next() {
  const node = state.node;
  const status = statusAt(node);
  if (state.mode === 'analyse') {
    if (status.over) {
      if (!review.running) halt();  // a review goes on: it searches positions of its own
      panel.clear(node.fen, state.settings.multipv, `${status.reason}: no search here`, state.tree.chess960);
      bar.showResult(status.result, board.orientation() === 'w');
      drawArrows();
    } else if (state.analysing && review.running) {
      panel.clear(node.fen, state.settings.multipv, 'The analysis waits while the game is reviewed');
      drawArrows();
    } else if (state.analysing) {
      startAnalysis();
    }
    enableBoard(status.over ? null : 'wb');
    return;
  }
  if (state.over) {
    enableBoard(null);
    return;
  }
  const tipStatus = statusAt(state.tip);
  if (tipStatus.over) {
    gameOver({result: tipStatus.result, reason: tipStatus.reason});
    return;
  }
  if (node !== state.tip) {  // looking back at the game: no moves here
    enableBoard(null);
    return;
  }
  if (turnAt(node) === state.player) {
    runClock(state.clock, state.player);
    if (state.premove && playPremove()) return;
    enableBoard(state.player);
  } else {
    enableBoard(state.player);  // premoves
    if (thinkingAt === node) return;  // stepped back and forth while it thinks
    shown.then(() => { if (state.node === node && state.tip === node && !state.over && thinkingAt !== node) engineMove(); });
  }
}

// The board takes moves again once the position shown has been drawn;
// only then does the status say that it is the person's move.
let shown = Promise.resolve();
let inputReady = false;
function enableBoard(colours) {
  const token = state.token;
  board.disable();
  inputReady = false;
  if (colours) {
    shown.then(() => {
      if (token !== state.token) return;
      board.enable(colours);
      inputReady = true;
      renderStatus();
    });
  }
}

// The moves the board takes from a square: the legal ones, or in Play
// while the engine thinks, the person's premoves (as if it were their turn).
function boardMoves(square) {
  const node = state.node;
  if (state.mode === 'play' && turnAt(node) !== state.player) {
    const fields = node.fen.split(' ');
    fields[1] = state.player;
    fields[3] = '-';
    try {
      return state.tree.gameFrom(fields.join(' ')).moves({square, verbose: true});
    } catch {
      return [];
    }
  }
  return state.tree.gameFrom(node.fen).moves({square, verbose: true});
}

function personMove(move) {
  if (!move) {  // a cancelled promotion
    render();
    next();
    return;
  }
  if (state.mode === 'play' && turnAt(state.node) !== state.player) {
    state.premove = move;
    board.markPremove(move);
    return;
  }
  const child = state.tree.add(state.node, move);
  if (!child) return;
  if (state.mode === 'play') {
    if (state.tip.children[0] !== child) state.tree.makeMain(child);
    moved(child, false);
  } else {
    state.node = child;
    sound.play(soundOf(child));
    refresh(false);
  }
}

function playPremove() {
  const move = state.premove;
  state.premove = null;
  board.markPremove(null);
  const child = state.tree.add(state.tip, move);
  if (!child) return false;
  moved(child, true);
  return true;
}

// A move of the game in Play: the clock charged, the sound, the view.
function moved(child, animated) {
  chargeMove(state.clock, child);
  const follow = state.node === state.tip;
  state.tip = child;
  if (follow) state.node = child;
  state.hint = null;
  sound.play(soundOf(child));
  refresh(animated);
}

function soundOf(node) {
  if (/[+#]$/.test(node.san)) return 'check';
  return node.captured ? 'capture' : 'move';
}

function gameOver(over) {
  state.over = over;
  state.tree.headers.Result = over.result;
  state.tree.headers.Termination = over.reason;
  state.premove = null;
  board.markPremove(null);
  state.clock = clockNow(state.clock);
  halt();
  sound.play('end');
  save(state);
  render();
  enableBoard(null);
  $('result-text').textContent = `${over.reason}. ${over.result.replace('1/2', '½')}`;
  if (!$('result-dialog').open) $('result-dialog').show();
}

// ---- Clocks ----------------------------------------------------------------

function tick() {
  const c = state.clock;
  if (c && c.running && state.mode === 'play' && !state.over) {
    const side = c.running;
    const left = c[side] - (performance.now() - c.since);
    if (left <= LOW_TIME_MS && !c.warned?.[side] && side === state.player) {
      c.warned = {...c.warned, [side]: true};
      sound.play('lowtime');
    }
    if (left <= 0) {
      c[side] = 0;
      c.running = null;
      const name = side === 'w' ? 'White' : 'Black', other = side === 'w' ? 'b' : 'w';
      gameOver(cannotMate(state.tip.fen, other)
        ? {result: '1/2-1/2', reason: `${name} ran out of time, but ${other === 'w' ? 'White' : 'Black'} cannot mate: a draw`}
        : {result: side === 'w' ? '0-1' : '1-0', reason: `${name} lost on time`});
      return;
    }
  }
  renderPlayers(state, board.orientation(), engine.name);
}
setInterval(tick, CLOCK_TICK_MS);

// ---- Showing the state -----------------------------------------------------

function render(animated = false) {
  const node = state.node;
  const chess = state.tree.gameFrom(node.fen);
  const check = chess.inCheck() ? chess.findPiece({type: 'k', color: chess.turn()})[0] : null;
  shown = board.show(node.fen, node.parent ? node : null, check, animated);
  board.markPremove(state.premove);
  $('fen').value = node.fen;
  document.body.dataset.mode = state.mode;
  for (const radio of document.querySelectorAll('input[name=mode]')) radio.checked = radio.value === state.mode;
  $('play-panel').hidden = state.mode !== 'play';
  $('play-actions').hidden = state.mode !== 'play';
  $('analysis-panel').hidden = state.mode !== 'analyse';
  $('undo').hidden = state.mode === 'play';
  $('promote').disabled = state.mode !== 'analyse' || state.tree.isMainLine(node);
  $('promote').hidden = state.mode === 'play';
  const playing = state.mode === 'play' && !state.over;
  for (const id of ['resign', 'draw', 'takeback', 'hint']) $(id).disabled = !playing;
  if (state.mode === 'play') bar.show(bar.score, board.orientation() === 'w');
  renderStatus();
  renderOpening();
  review.render();
  renderMoves($('moves'), state, (n) => step(n), (n) => review.classOf(n));
  renderPlayers(state, board.orientation(), engine.name);
  drawArrows();
}

function renderStatus() {
  const element = $('status');
  const node = state.node;
  const status = statusAt(node);
  const over = state.mode === 'play' ? state.over : null;
  element.dataset.over = over ? '1' : '0';
  element.dataset.result = over ? over.result : '*';
  const side = turnAt(node) === 'w' ? 'White' : 'Black';
  let text;
  if (over) text = `${over.reason} (${over.result})`;
  else if (state.mode === 'analyse') text = status.over ? status.reason : `${side} to move`;
  else if (node !== state.tip) text = `Move ${node.ply} of ${state.tip.ply}`;
  else if (turnAt(node) !== state.player) text = `${engine.name || 'The engine'} is thinking`;
  else text = inputReady ? 'Your move' : '…';
  if (!over && !status.over && status.reason) text += ` (${status.reason.toLowerCase()})`;
  element.textContent = text;
}

// The opening's name for the position shown; none from another start.
let openings = null;
function renderOpening() {
  const tree = state.tree;
  let opening = null;
  if (!tree.chess960 && tree.startFen === DEFAULT_POSITION) {
    openings ??= openingIndex(() => tree.gameFrom(DEFAULT_POSITION));
    opening = openingOf(openings, state.node);
  }
  $('opening').textContent = $('opening').title = opening ? `${opening.eco} ${opening.name}` : '';
}

function drawArrows() {
  const arrows = [];
  if (state.mode === 'analyse') {
    panel.lines.forEach((line, i) => {
      if (line && line.move) arrows.push({...uciToMove(line.move), type: i === 0 ? ARROW_TYPE.success : ARROW_TYPE.secondary});
    });
  }
  if (state.hint && state.mode === 'play') arrows.push({...state.hint, type: ARROW_TYPE.info});
  // A reviewed move that gave something away: the better move from the position before it.
  const better = review.better(state.node);
  if (better) arrows.push({...uciToMove(better), type: ARROW_TYPE.warning});
  board.setArrows(arrows);
}

function showThinking(on, text) {
  $('thinking').classList.toggle('off', !on);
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

// A line of the analysis previewed on a small board beside the lines.
async function preview(pv) {
  const line = pv === null ? null : panel.lines[pv];
  $('preview').hidden = !line;
  if (!line) return;
  const chess = state.tree.gameFrom(panel.fen);
  for (const m of line.pv) {
    try {
      chess.move(uciToMove(m));
    } catch {
      break;
    }
  }
  if (!previewBoard) {
    const {Chessboard} = await import('cm-chessboard/src/Chessboard.js');
    previewBoard = new Chessboard($('preview'), {
      position: chess.fen(), assetsUrl: new URL('../lib/cm-chessboard/assets/', import.meta.url).href,
      style: {cssClass: state.settings.board, pieces: {file: 'pieces/standard.svg'}, showCoordinates: false},
    });
  }
  previewBoard.setOrientation(board.orientation() === 'w' ? 'w' : 'b');
  previewBoard.setPosition(chess.fen());
}

// ---- Controls --------------------------------------------------------------

// The controls that stop the engine and change the game run one after
// another: a second click while the first one waits for the engine is
// taken after it.
let controlsDone = Promise.resolve();
function serial(action) {
  return (...args) => {
    const run = controlsDone.then(() => action(...args));
    controlsDone = run.catch((e) => console.error(e));
    return run;
  };
}

// Shows another node. In Play the engine's move, if it is thinking, still
// comes (and is played at the game's end).
function step(node) {
  if (!node || node === state.node) return;
  state.node = node;
  if (state.mode === 'analyse') sound.play(soundOf(node.parent ? node : {san: '', captured: false}));
  refresh(true);
}

function stepBy(delta) {
  const node = state.node;
  if (delta < 0) step(node.parent);
  else if (node.children.length) step(node.children[0]);
}

// ↑/↓: the sibling variation before or after the move shown.
function stepVariation(delta) {
  const node = state.node;
  if (!node.parent) return;
  const siblings = node.parent.children;
  step(siblings[siblings.indexOf(node) + delta]);
}

function gameHeaders() {
  const name = engine.name || 'Tarvex';
  const strength = state.settings.strength;
  const level = strength === 'level' ? ` (Elo ${state.settings.elo})`
    : strength.startsWith('beginner') ? ` (${$('strength').selectedOptions[0]?.textContent || strength})` : '';
  const c = state.clock;
  return {
    Event: 'Casual game', Site: 'Tarvex in the browser', Date: new Date().toISOString().slice(0, 10).replace(/-/g, '.'),
    Round: '-', White: state.player === 'w' ? 'Player' : name + level, Black: state.player === 'b' ? 'Player' : name + level,
    Result: '*', ...(c ? {TimeControl: `${c.w / 1000}+${c.increment / 1000}`} : {}),
  };
}

// Starts a game from `fen` (a Chess960 one when `chess960`) with the
// settings as they are.
async function newGame(fen = DEFAULT_POSITION, chess960 = false) {
  await halt();
  $('result-dialog').close();
  state.mode = 'play';
  const colour = state.settings.colour;
  state.player = colour === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : colour;
  state.over = null;
  state.premove = null;
  state.clock = newClock(state.settings);
  state.tree = new GameTree(fen, {...gameHeaders(), ...(chess960 ? {Variant: 'Chess960'} : {})});
  state.node = state.tip = state.tree.root;
  bar.show(null, true);
  board.setOrientation(state.player);
  engine.send('ucinewgame');
  await engine.isReady();
  refresh();
}

async function rematch() {
  if (state.settings.colour !== 'random') {
    state.settings.colour = state.player === 'w' ? 'b' : 'w';
    $('colour').value = state.settings.colour;
  } else {
    state.settings.colour = state.player === 'w' ? 'b' : 'w';
  }
  await newGame(state.tree.startFen, state.tree.chess960);
}

async function setMode(mode) {
  if (mode === state.mode) return;
  await halt();
  if (mode === 'analyse') {
    state.clock = clockNow(state.clock);
    state.analysing = true;
  } else {
    // The game goes on from the position shown, with its clock.
    state.tree.makeMain(state.node);
    state.tip = state.node;
    if (state.over && !statusAt(state.node).over && state.tree.headers.Result === '*') state.over = null;
    bar.show(null, board.orientation() === 'w');
  }
  state.mode = mode;
  panel.clear();
  refresh();
}

// Take back in Play: back to the person's last turn, the moves after it
// deleted.
async function takeback() {
  await halt();
  let node = state.tip;
  if (!node.parent) return;
  node = node.parent;
  if (turnAt(node) !== state.player && node.parent) node = node.parent;
  if (turnAt(node) !== state.player) return refresh();
  if (node.children.length) state.tree.deleteFrom(node.children[0]);
  state.tip = state.node = node;
  state.premove = null;
  if (state.clock) state.clock.running = null;
  refresh();
}

// Delete move in Analyse: the move shown and all after it.
async function deleteShown() {
  if (!state.node.parent) return;
  await halt();
  const parent = state.tree.deleteFrom(state.node);
  if (!state.tree.byId.has(state.tip.id)) state.tip = parent;
  state.node = parent;
  refresh();
}

async function resign() {
  if (state.mode !== 'play' || state.over) return;
  gameOver({result: state.player === 'w' ? '0-1' : '1-0', reason: `${state.player === 'w' ? 'White' : 'Black'} resigned`});
}

// A draw offer: the engine takes it when its own evaluation (from its
// last search) says it is worse, or not clearly better with little left.
async function offerDraw() {
  if (state.mode !== 'play' || state.over) return;
  const score = bar.score;  // White's view
  const own = !score ? 0 : score.mate !== undefined ? (score.mate > 0 ? 1e5 : -1e5) * (state.player === 'w' ? -1 : 1)
    : score.cp * (state.player === 'w' ? -1 : 1);
  const {w, b} = material(state.tip.fen);
  const low = w.points + b.points <= LOW_MATERIAL_POINTS * 2;
  if (own <= DRAW_ACCEPT_CP || (low && own < DRAW_LOW_MATERIAL_CP)) {
    gameOver({result: '1/2-1/2', reason: 'Draw agreed'});
  } else {
    $('play-note').textContent = `${engine.name || 'The engine'} declines the draw`;
  }
}

function wireControls() {
  for (const radio of document.querySelectorAll('input[name=mode]'))
    radio.onchange = serial(() => setMode(radio.value));
  const s = state.settings;
  wireSettings(state, {eloOption: () => engine.option('UCI_Elo'), board, changed: () => save(state)});
  $('multipv').value = String(s.multipv);
  $('new-game').onclick = serial(() => newGame());
  $('resign').onclick = serial(resign);
  $('draw').onclick = serial(offerDraw);
  $('takeback').onclick = serial(takeback);
  $('hint').onclick = serial(hint);
  $('rematch').onclick = serial(rematch);
  $('dialog-new').onclick = serial(() => newGame());
  $('dialog-close').onclick = () => $('result-dialog').close();
  $('review').onclick = () => review.start();
  $('analyse').onclick = serial(async () => {
    if (state.mode !== 'analyse') return setMode('analyse');
    state.analysing = true;
    return refresh();
  });
  $('stop').onclick = serial(async () => {
    state.analysing = false;
    await halt();
    save(state);
  });
  $('multipv').onchange = () => {
    s.multipv = Number($('multipv').value);
    $('multipv').blur();
    if (state.mode === 'analyse' && state.analysing) refresh();
  };
  $('first').onclick = () => step(state.tree.root);
  $('back').onclick = () => stepBy(-1);
  $('forward').onclick = () => stepBy(1);
  $('last').onclick = () => step(state.mode === 'play' ? state.tip : state.tree.lineEnd(state.node));
  $('undo').onclick = serial(deleteShown);
  $('promote').onclick = () => {
    if (state.tree.promote(state.node)) refresh();
  };
  $('flip').onclick = () => flip();
  $('mute').onclick = () => {
    s.muted = sound.muted = !sound.muted;
    renderMute();
    save(state);
  };
  wireLoading(state, {
    halt, serial, newGame, refresh: () => refresh(), over: (node) => statusAt(node),
    newClock: () => newClock(state.settings),
  });
  $('console-form').onsubmit = (e) => {
    e.preventDefault();
    const line = $('console-input').value.trim();
    if (line) {
      const refused = engine.command(line);
      if (refused) logLine('!', refused);
    }
    $('console-input').value = '';
  };
  $('threads').onchange = serial(() => restartWith('Threads', $('threads').value));
  $('hash').onchange = serial(() => restartWith('Hash', $('hash').value));
  document.addEventListener('keydown', keys);
  // A tap elsewhere ends a line's preview (a touch screen has no hover).
  document.addEventListener('pointerdown', (e) => { if (!e.target.closest('#lines')) preview(null); });
  $('board').addEventListener('flip', () => render());
}

// The keys: ←/→ step, Home/End, ↑/↓ between variations, f flips, space
// starts and stops the analysis. They never change a select box.
const KEYS = {
  ArrowLeft: () => stepBy(-1), ArrowRight: () => stepBy(1),
  ArrowUp: () => stepVariation(-1), ArrowDown: () => stepVariation(1),
  Home: () => step(state.tree.root), End: () => $('last').click(),
  f: () => flip(), ' ': () => toggleAnalysis(),
};
function keys(e) {
  if (e.ctrlKey || e.metaKey || e.altKey) return;
  const action = KEYS[e.key];
  if (!action) return;
  const target = e.target;
  if (target.closest('input:not([type=radio]), textarea, dialog')) return;
  e.preventDefault();
  if (target.closest('select, input[type=radio], button, summary')) target.blur();
  action();
}

function toggleAnalysis() {
  if (state.mode !== 'analyse') return;
  if (state.analysing) $('stop').click();
  else $('analyse').click();
}

function flip() {
  board.flip();
}

function renderMute() {
  $('mute').textContent = sound.muted ? 'Sound off' : 'Sound on';
  $('mute').setAttribute('aria-pressed', String(sound.muted));
}

// Clicking a move of a line plays the line up to it into the tree.
function playLine(pv, index) {
  const line = panel.lines[pv];
  if (!line) return;
  let node = state.node;
  for (const m of line.pv.slice(0, index + 1)) {
    const child = state.tree.add(node, m);
    if (!child) break;
    node = child;
  }
  preview(null);
  step(node);
}

// An option that must not change under a running search.
async function restartWith(name, value) {
  await halt();
  engine.setOption(name, value);
  refresh();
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
    state.settings.elo = Math.max(elo.min, Math.min(elo.max, state.settings.elo));
    $('elo').value = String(state.settings.elo);
  } else {
    $('strength').querySelector('option[value=level]').disabled = true;
  }
  if (!engine.hasOption('Skill Level'))
    for (const option of $('strength').querySelectorAll('option[value^=beginner]')) option.disabled = true;
}

// ---- Start-up --------------------------------------------------------------

engine.addEventListener('line', (e) => logLine('<', e.detail));
engine.addEventListener('sent', (e) => logLine('>', e.detail));
engine.addEventListener('message', (e) => setMessage(e.detail));
engine.addEventListener('info', (e) => {
  const {search, info} = e.detail;
  if (search !== state.searchId) return;
  if (info.depth) $('thinking-text').textContent = `${state.mode === 'analyse' ? 'analysing' : 'thinking'}, depth ${info.depth}`;
  if (state.mode === 'analyse') {
    panel.update(info);
    const best = panel.best();
    bar.show(best ? best.score : null, board.orientation() === 'w');
    drawArrows();
  } else if (info.score && info.pv && (info.multipv || 1) === 1) {
    bar.show(whiteScore(info.score, turnAt(state.tip)), board.orientation() === 'w');
  }
});
engine.addEventListener('exit', (e) => {
  const d = e.detail || {};
  $('build-note').textContent = d.error ? `The engine failed: ${d.error}` : `The engine ended (status ${d.exit}); reload the page to start it again`;
  showThinking(false);
});

$('build-note').textContent = single
  ? 'Single-threaded engine: this page is not cross-origin isolated, so the engine cannot use threads.'
  : `Engine with threads (up to ${navigator.hardwareConcurrency || 1} here).`;
document.body.dataset.build = single ? 'single' : 'threads';
wireControls();
renderMute();
board.setOrientation(state.player);
render();

(async () => {
  await engine.start();
  $('engine-name').textContent = engine.name;
  fillEngineControls();
  engine.setOption('UCI_ShowWDL', true);
  engine.setOption('Hash', DEFAULT_HASH);
  await engine.isReady();
  document.body.dataset.readyMs = String(Math.round(performance.now()));  // from the page's start
  // A game kept from the last visit goes on; else a new one begins.
  if (state.tree.root.children.length || state.mode === 'analyse' || state.tree.startFen !== DEFAULT_POSITION || state.tree.chess960) await serial(refresh)();
  else await serial(() => newGame())();
  document.body.dataset.ready = '1';
})();
window.tarvex = {state, sound};  // for the tests and the curious
