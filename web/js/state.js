// The page's state, one object: the game tree and the move shown, the
// mode, the game (who plays what, its end, its clocks) and the settings.
// The view is drawn from it, and local storage keeps it across a reload
// (the tree as PGN, the move shown as the path to it).
import {GameTree, readGames, treeOf} from './tree.js';
import {clockNow} from './clock.js';

const STORAGE_KEY = 'tarvex-page';

export const DEFAULT_SETTINGS = {
  colour: 'w', strength: 'beginner-3', elo: 1500, time: '5+3', minutes: 5, increment: 3, movetime: 1,
  multipv: 3, reviewTime: 0.5, theme: 'auto', board: 'default', muted: false,
};

export function newState() {
  const tree = new GameTree();
  return {
    tree,
    node: tree.root,   // the position shown
    tip: tree.root,    // in Play: the game's last move, where the next one is played
    mode: 'play',      // 'play' or 'analyse'
    player: 'w',       // the side the person plays
    over: null,        // the game's end: {result, reason}
    clock: null,       // {w, b, increment, running, since} in ms, or null: a time per move
    analysing: true,   // in Analyse: whether the engine analyses
    premove: null,     // a move of the person's, made while the engine thinks
    hint: null,        // {from, to}: the hint's arrow
    token: 0,          // changes whenever the engine's answers still on the way become stale
    settings: {...DEFAULT_SETTINGS},
  };
}

// The child indices that lead from the root to `node`, and back.
function pathOf(node) {
  const path = [];
  for (let n = node; n.parent; n = n.parent) path.push(n.parent.children.indexOf(n));
  return path.reverse();
}
function nodeAt(tree, path) {
  let node = tree.root;
  for (const i of path || []) {
    if (!node.children[i]) break;
    node = node.children[i];
  }
  return node;
}

export function save(state) {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify({
      pgn: state.tree.pgn(), node: pathOf(state.node), tip: pathOf(state.tip), mode: state.mode,
      player: state.player, over: state.over, clock: clockNow(state.clock), analysing: state.analysing,
      settings: state.settings,
    }));
  } catch {
    // No storage (a private window, or full): the page works without it.
  }
}

// The state kept by the last visit, or a new one. A clock comes back
// stopped; the page runs it again where the game goes on.
export function restore() {
  const state = newState();
  let kept;
  try {
    kept = JSON.parse(localStorage.getItem(STORAGE_KEY) || 'null');
  } catch {
    kept = null;
  }
  if (!kept || typeof kept !== 'object') return state;
  try {
    state.tree = treeOf(readGames(kept.pgn)[0]);
  } catch {
    return state;
  }
  state.node = nodeAt(state.tree, kept.node);
  state.tip = nodeAt(state.tree, kept.tip);
  state.mode = kept.mode === 'analyse' ? 'analyse' : 'play';
  state.player = kept.player === 'b' ? 'b' : 'w';
  state.over = kept.over && typeof kept.over.result === 'string' ? kept.over : null;
  const c = kept.clock;
  if (c && Number.isFinite(c.w) && Number.isFinite(c.b) && Number.isFinite(c.increment))
    state.clock = {w: c.w, b: c.b, increment: c.increment, running: null, since: 0};
  state.analysing = kept.analysing !== false;
  for (const key of Object.keys(DEFAULT_SETTINGS))
    if (kept.settings && typeof kept.settings[key] === typeof DEFAULT_SETTINGS[key]) state.settings[key] = kept.settings[key];
  return state;
}
