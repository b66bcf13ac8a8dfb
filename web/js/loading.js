// Loading and copying: a FEN or a PGN pasted or opened from a file (one
// game, or the one chosen of many), and the FEN or PGN copied out.
import {GameTree, readGames, treeOf} from './tree.js';
import {readFen, looksLikeFen} from './position.js';
import {chess960Start} from './rules.js';

const $ = (id) => document.getElementById(id);
const MAX_FILE_BYTES = 4 << 20;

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

function loadError(text) {
  $('load-error').textContent = text;
}

let choices = [];
// Starts from a FEN or a PGN text (one game, or the one chosen of many).
async function load(state, app, text) {
  loadError('');
  $('game-choice').hidden = true;
  text = text.trim();
  if (!text) return loadError('Nothing to load: paste a FEN or a PGN');
  if (looksLikeFen(text)) {
    // Rooks named by their files (X-FEN, Shredder-FEN): a Chess960 position.
    const chess960 = /[A-Ha-h]/.test(text.split(/\s+/)[2] || '');
    let read;
    try {
      read = readFen(text, chess960);
    } catch (e) {
      return loadError(`Not a FEN that can be played: ${e.message}.`);
    }
    if (read.notes.length) loadError(`Note: ${read.notes.join('; ')}.`);
    return startFrom(state, app, read.fen, chess960);
  }
  try {
    choices = readGames(text);
  } catch (e) {
    return loadError(`${e.message}.`);
  }
  if (choices.length > 1) {
    $('game-choice').replaceChildren(new Option(`${choices.length} games: choose one`, ''), ...choices.map((g, i) =>
      new Option(`${i + 1}. ${g.headers.White || '?'} – ${g.headers.Black || '?'}, ${g.headers.Event || ''} ${g.headers.Result || ''}`, String(i))));
    $('game-choice').hidden = false;
    return undefined;
  }
  return openGame(state, app, choices[0]);
}

// A game (in Play) or an analysis from `fen`.
async function startFrom(state, app, fen, chess960) {
  if (state.mode === 'play') return app.newGame(fen, chess960);
  await app.halt();
  state.tree = new GameTree(fen, chess960 ? {Variant: 'Chess960'} : {});
  state.node = state.tip = state.tree.root;
  state.over = null;
  return app.refresh();
}

// From Chess960 start position `text` (0 to 959), at random when empty.
function start960(state, app, text) {
  loadError('');
  text = text.trim();
  const number = text === '' ? Math.floor(Math.random() * 960) : Number(text);
  if (!Number.isInteger(number) || number < 0 || number > 959)
    return loadError(`The Chess960 start positions are numbered 0 to 959: "${text}" is none of them.`);
  loadError(`Chess960 start position ${number}.`);
  return startFrom(state, app, chess960Start(number), true);
}

async function openGame(state, app, game) {
  let tree;
  try {
    tree = treeOf(game);
  } catch (e) {
    return loadError(`${e.message}.`);
  }
  await app.halt();
  $('game-choice').hidden = true;
  state.tree = tree;
  state.tip = tree.lineEnd();
  state.node = state.tip;
  const result = tree.headers.Result;
  const status = app.over(state.tip);
  state.over = result && result !== '*' ? {result, reason: tree.headers.Termination || status.reason || 'Game over'} : null;
  if (state.mode === 'play' && !state.over) state.clock = app.newClock();
  return app.refresh();
}

// app: {halt, serial, newGame(fen, chess960), refresh(), over(node): the game's
// status there, newClock()}.
export function wireLoading(state, app) {
  $('copy-fen').onclick = () => copy(state.node.fen);
  $('copy-pgn').onclick = () => copy(state.tree.pgn());
  $('load').onclick = app.serial(() => load(state, app, $('load-text').value));
  $('c960-start').onclick = app.serial(() => start960(state, app, $('c960-number').value));
  $('game-choice').onchange = app.serial(() => {
    const i = Number($('game-choice').value);
    if ($('game-choice').value !== '' && choices[i]) return openGame(state, app, choices[i]);
    return undefined;
  });
  $('pgn-file').onchange = app.serial(async () => {
    const file = $('pgn-file').files[0];
    if (!file) return undefined;
    if (file.size > MAX_FILE_BYTES) return loadError('This file is larger than 4 MiB.');
    return load(state, app, await file.text());
  });
}
