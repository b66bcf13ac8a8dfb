// The parts of the view drawn from the state alone: the move list (the
// game tree: the main line in bold, each variation in brackets under the
// move it leaves, every move clickable) and the players' strips above and
// below the board (name, pieces taken, material, clock).
import {captured, material} from './tree.js';
import {clockNow} from './clock.js';
import {classOfNag, CLASSES} from './review-core.js';

const GLYPHS = {q: '♛', r: '♜', b: '♝', n: '♞', p: '♟'};
const LOW_TIME_MS = 10000;

// A move's class colours it: the review's where one classifies it (classOf),
// else its NAG's.
function moveSpan(node, numbered, state, onStep, classOf) {
  const span = document.createElement('span');
  span.className = 'move';
  span.dataset.id = String(node.id);
  const number = node.color === 'w' ? `${node.moveNumber}. ` : numbered ? `${node.moveNumber}… ` : '';
  span.textContent = number + node.san + node.nags.map(nagText).join('');
  if (node === state.node) span.classList.add('current');
  const cls = classOf(node) || node.nags.map(classOfNag).find(Boolean);
  if (cls) span.classList.add(cls);
  span.onclick = () => onStep(node);
  return span;
}

const NAGS = {$1: '!', $2: '?', $3: '!!', $4: '??', $5: '!?', $6: '?!', $8: '□'};
function nagText(nag) { return NAGS[nag] || ''; }

// Writes `node` and the line after it into `container`.
function writeLine(container, node, numbered, state, onStep, classOf) {
  for (;;) {
    container.append(moveSpan(node, numbered, state, onStep, classOf), ' ');
    numbered = false;
    if (node.comment) {
      const comment = document.createElement('span');
      comment.className = 'comment';
      comment.textContent = node.comment;
      container.append(comment, ' ');
      numbered = true;
    }
    const siblings = node.parent.children;
    if (siblings[0] === node && siblings.length > 1) {
      for (const v of siblings.slice(1)) {
        const variation = document.createElement('div');
        variation.className = 'variation';
        writeLine(variation, v, true, state, onStep, classOf);
        container.append(variation);
      }
      numbered = true;
    }
    if (!node.children.length) return;
    node = node.children[0];
  }
}

// The move list; classOf(node): the class the review shown gives a move, or null.
export function renderMoves(container, state, onStep, classOf = () => null) {
  const main = document.createElement('div');
  main.className = 'mainline';
  const root = state.tree.root;
  if (root.comment) {
    const comment = document.createElement('span');
    comment.className = 'comment';
    comment.textContent = root.comment;
    main.append(comment, ' ');
  }
  if (root.children.length) writeLine(main, root.children[0], true, state, onStep, classOf);
  const result = state.tree.headers.Result;
  if (result && result !== '*') {
    const end = document.createElement('span');
    end.className = 'result';
    end.textContent = result;
    main.append(end);
  }
  container.replaceChildren(main);
  // The move shown in view, scrolling the list only (not the page).
  const current = container.querySelector('.current');
  if (current) {
    const top = current.offsetTop - container.offsetTop;
    if (top < container.scrollTop) container.scrollTop = top;
    else if (top + current.offsetHeight > container.scrollTop + container.clientHeight)
      container.scrollTop = top + current.offsetHeight - container.clientHeight;
  }
}

function clockLabel(ms) {
  const s = Math.max(0, Math.ceil(ms / 100) / 10);
  const m = Math.floor(s / 60);
  return s < 10 ? `0:0${s.toFixed(1)}` : `${m}:${String(Math.floor(s % 60)).padStart(2, '0')}`;
}

// The clocks as the moves up to `node` recorded them ([%clk]): {w, b}
// with null for a side without one.
function recordedClocks(node) {
  const clocks = {w: null, b: null};
  for (let n = node; n.parent; n = n.parent)
    if (n.clock !== null && clocks[n.color] === null) clocks[n.color] = n.clock;
  return clocks;
}

// The strips of the player at the top and at the bottom. In Play the
// clocks are the game's; elsewhere those its moves recorded.
export function renderPlayers(state, bottom, engineName) {
  const fen = state.node.fen;
  const points = material(fen);
  const headers = state.tree.headers;
  const playing = state.mode === 'play' && state.clock;
  const c = playing ? clockNow(state.clock) : recordedClocks(state.node);
  for (const [id, side] of [['player-top', bottom === 'w' ? 'b' : 'w'], ['player-bottom', bottom]]) {
    const strip = document.getElementById(id);
    const other = side === 'w' ? 'b' : 'w';
    let name = headers[side === 'w' ? 'White' : 'Black'];
    if (state.mode === 'play' && (!name || name === 'Player')) name = side === state.player ? 'You' : engineName;
    strip.querySelector('.name').textContent = name && name !== '?' ? name : side === 'w' ? 'White' : 'Black';
    const lead = points[side].points - points[other].points;
    strip.querySelector('.captured').textContent = captured(fen, side).map((k) => GLYPHS[k]).join('') + (lead > 0 ? ` +${lead}` : '');
    const clock = strip.querySelector('.clock');
    const left = c[side];
    clock.hidden = left === null || (!playing && state.mode === 'play' && !state.over);
    if (clock.hidden) continue;
    clock.textContent = clockLabel(left);
    clock.classList.toggle('running', !!playing && state.clock.running === side);
    clock.classList.toggle('low', !!playing && left < LOW_TIME_MS);
  }
}

const CLASS_LABELS = {best: 'Best', only: 'Only move', good: 'Good', inaccuracy: 'Inaccuracies ?!',
                      mistake: 'Mistakes ?', blunder: 'Blunders ??'};

// The review's table: each player's accuracy and count of each class
// (review: readReview's, or null: the table is emptied).
export function renderReview(table, review, headers) {
  if (!review) {
    table.replaceChildren();
    return;
  }
  const row = (label, cells, cls = '') => {
    const tr = document.createElement('tr');
    if (cls) tr.className = cls;
    const th = document.createElement('th');
    th.textContent = label;
    tr.append(th, ...cells.map((text) => {
      const td = document.createElement('td');
      td.textContent = text;
      return td;
    }));
    return tr;
  };
  const name = (side, key) => (headers[key] && headers[key] !== '?' ? headers[key] : side);
  const {w, b} = review.players;
  const accuracy = (p) => (p.accuracy === null ? '–' : p.accuracy.toFixed(1));
  table.replaceChildren(
    row('', [name('White', 'White'), name('Black', 'Black')], 'names'),
    row('Accuracy', [accuracy(w), accuracy(b)], 'accuracy'),
    ...CLASSES.map((c) => row(CLASS_LABELS[c], [String(w.counts[c]), String(b.counts[c])], c)));
}
