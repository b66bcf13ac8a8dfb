// The game tree: the start position, every move played from any position
// as a node (the first child of a node is its main line, the others its
// variations), each with its comment, NAGs, clock and evaluation; read from
// PGN by @mliebelt/pgn-parser and written back as PGN. Every rule (which
// moves are legal, SAN, FEN, the end of the game) comes from rules.js; a
// game whose Variant header says Chess960 is played by its rules.
import {chessGame, isChess960Variant, DEFAULT_POSITION} from './rules.js';
import 'pgn-parser';
import {readFen} from './position.js';

const {parseGames} = globalThis.PgnParser;
export {DEFAULT_POSITION};
export const ROSTER = ['Event', 'Site', 'Date', 'Round', 'White', 'Black', 'Result'];
const MAX_PGN_BYTES = 4 << 20;
const LINE_WIDTH = 79;

// A move given as UCI text ("e7e8q") in the form rules.js takes.
export function uciToMove(text) {
  return {from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4]};
}

// The moves of a line in SAN from the position `fen`, as far as they are
// legal there.
export function sanLine(fen, uciMoves, chess960 = false) {
  const chess = chessGame(fen, chess960);
  const sans = [];
  for (const text of uciMoves) {
    try {
      sans.push(chess.move(uciToMove(text)).san);
    } catch {
      break;
    }
  }
  return sans;
}

// "0:04:58.5" as milliseconds, and back.
export function clockMs(text) {
  const parts = String(text).split(':').map(Number);
  if (parts.some((x) => !Number.isFinite(x))) return null;
  return Math.round(parts.reduce((sum, x) => sum * 60 + x, 0) * 1000);
}
export function clockText(ms) {
  const tenths = Math.max(0, Math.round(ms / 100));
  const s = Math.floor(tenths / 10), h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60;
  const rest = tenths % 10 ? `.${tenths % 10}` : '';
  return `${h}:${String(m).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}${rest}`;
}

export class GameTree {
  constructor(startFen = DEFAULT_POSITION, headers = {}) {
    this.chess960 = isChess960Variant(headers.Variant);
    this.root = {id: 0, parent: null, children: [], fen: this.gameFrom(startFen).fen(), ply: 0, comment: '', nags: [],
                 eval: null, wdl: null};
    this.headers = {...headers};
    this.byId = new Map([[0, this.root]]);
    this.nextId = 1;
  }

  get startFen() { return this.root.fen; }
  // A game of rules.js from `fen`, by this tree's rules (standard or Chess960).
  gameFrom(fen) { return chessGame(fen, this.chess960); }
  node(id) { return this.byId.get(id); }

  // The moves from the start to `node`, first move first.
  path(node) {
    const moves = [];
    for (let n = node; n.parent; n = n.parent) moves.push(n);
    return moves.reverse();
  }

  // The game at `node` (rules.js), its history included (for repetitions).
  chessAt(node) {
    const chess = this.gameFrom(this.startFen);
    for (const n of this.path(node)) chess.move(n.san);
    return chess;
  }

  // Plays a move ({from, to, promotion}, SAN or UCI text) at `node`: the
  // child it leads to, made a new variation when no child has that move;
  // null when it is not legal there.
  add(node, move) {
    if (typeof move === 'string' && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move)) move = uciToMove(move);
    let played;
    try {
      played = this.gameFrom(node.fen).move(move);
    } catch {
      return null;
    }
    const same = node.children.find((c) => c.uci === played.lan);
    if (same) return same;
    const child = {
      id: this.nextId++, parent: node, children: [], ply: node.ply + 1,
      san: played.san, uci: played.lan, from: played.from, to: played.to, promotion: played.promotion,
      color: played.color, piece: played.piece, captured: played.captured, fen: played.after,
      moveNumber: Number(played.before.split(' ')[5]), comment: '', nags: [], clock: null, eval: null, wdl: null,
    };
    node.children.push(child);
    this.byId.set(child.id, child);
    return child;
  }

  // The last node of the line that goes on from `node` by first children.
  lineEnd(node = this.root) {
    while (node.children.length) node = node.children[0];
    return node;
  }

  isMainLine(node) {
    for (let n = node; n.parent; n = n.parent) if (n.parent.children[0] !== n) return false;
    return true;
  }

  // Moves the variation that holds `node` one place up (the first one
  // becomes the main line); false when it already is the main line.
  promote(node) {
    for (let n = node; n.parent; n = n.parent) {
      const siblings = n.parent.children;
      const i = siblings.indexOf(n);
      if (i > 0) {
        siblings.splice(i, 1);
        siblings.splice(i - 1, 0, n);
        return true;
      }
    }
    return false;
  }

  // Makes the line through `node` the main line, all the way up.
  makeMain(node) {
    for (let n = node; n.parent; n = n.parent) {
      const siblings = n.parent.children;
      siblings.splice(siblings.indexOf(n), 1);
      siblings.unshift(n);
    }
  }

  // Deletes `node` and every move after it; the node before it.
  deleteFrom(node) {
    if (!node.parent) return node;
    const forget = (n) => { this.byId.delete(n.id); n.children.forEach(forget); };
    forget(node);
    const siblings = node.parent.children;
    siblings.splice(siblings.indexOf(node), 1);
    return node.parent;
  }

  // The UCI "position" line of `node`.
  uciPosition(node) {
    const moves = this.path(node).map((n) => n.uci);
    return `position fen ${this.startFen}` + (moves.length ? ` moves ${moves.join(' ')}` : '');
  }

  // The tree as PGN: the headers (the seven of the roster first), the
  // moves with their NAGs, comments, clocks and evaluations, the
  // variations in brackets, and the result.
  pgn() {
    const headers = {...this.headers};
    if (!headers.Result) headers.Result = '*';
    if (this.chess960) headers.Variant = 'Chess960';
    if (this.startFen !== DEFAULT_POSITION || this.chess960) {
      headers.SetUp = '1';
      headers.FEN = this.startFen;
    } else {
      delete headers.SetUp;
      delete headers.FEN;
    }
    const keys = [...ROSTER, ...Object.keys(headers).filter((k) => !ROSTER.includes(k))];
    const tags = keys.map((k) => `[${k} "${String(headers[k] ?? '?').replace(/[\\"]/g, (c) => '\\' + c)}"]`);
    const tokens = [];
    const first = commentText(this.root);
    if (first) tokens.push(`{${first}}`);
    if (this.root.children.length) writeMoves(this.root.children[0], tokens, true);
    tokens.push(headers.Result);
    return `${tags.join('\n')}\n\n${wrap(tokens)}\n`;
  }
}

function commentText(node) {
  const parts = [];
  if (node.clock !== null && node.clock !== undefined) parts.push(`[%clk ${clockText(node.clock)}]`);
  if (node.eval !== null && node.eval !== undefined) parts.push(`[%eval ${node.eval}]`);
  if (node.wdl) parts.push(`[%wdl ${node.wdl}]`);
  if (node.comment) parts.push(node.comment.replace(/}/g, ')'));
  return parts.join(' ');
}

// Writes `node` and the line after it; the variations of a main move
// follow it in brackets.
function writeMoves(node, tokens, numbered) {
  for (;;) {
    tokens.push(node.color === 'w' ? `${node.moveNumber}. ${node.san}` : numbered ? `${node.moveNumber}... ${node.san}` : node.san);
    tokens.push(...node.nags);
    const comment = commentText(node);
    if (comment) tokens.push(`{${comment}}`);
    numbered = !!comment;
    const siblings = node.parent.children;
    if (siblings[0] === node && siblings.length > 1) {
      for (const v of siblings.slice(1)) {
        tokens.push('(');
        writeMoves(v, tokens, true);
        tokens.push(')');
      }
      numbered = true;
    }
    if (!node.children.length) return;
    node = node.children[0];
  }
}

function wrap(tokens) {
  const lines = [];
  let line = '';
  for (let i = 0; i < tokens.length; ++i) {
    const t = tokens[i];
    const glued = line.endsWith('(') || t === ')';
    const next = line ? line + (glued ? '' : ' ') + t : t;
    if (next.length > LINE_WIDTH && line) {
      lines.push(line);
      line = t;
    } else {
      line = next;
    }
  }
  if (line) lines.push(line);
  return lines.join('\n');
}

// A tag value as text (the parser reads some, such as Date, into parts).
function tagText(value) {
  if (Array.isArray(value)) return value.map(tagText).join(':');
  if (value && typeof value === 'object') return String(value.value ?? '');
  return String(value);
}

// The games of a PGN text as the parser reads them; throws an Error saying
// where the text cannot be read.
export function readGames(text) {
  if (text.length > MAX_PGN_BYTES) throw new Error('the PGN is longer than 4 MiB');
  let games;
  try {
    games = parseGames(text);
  } catch (e) {
    const where = e.location ? ` at line ${e.location.start.line}, column ${e.location.start.column}` : '';
    throw new Error(`this PGN cannot be read${where}: ${e.message}`);
  }
  if (!games.length) throw new Error('no game in this PGN');
  return games.map((g) => {
    const headers = {};
    for (const [k, v] of Object.entries(g.tags || {})) if (k !== 'messages') headers[k] = tagText(v);
    return {headers, parsed: g};
  });
}

// The tree of a game read by readGames; throws an Error naming the first
// move that is not legal.
export function treeOf(game) {
  const {headers, parsed} = game;
  const chess960 = isChess960Variant(headers.Variant);
  const tree = new GameTree(headers.FEN ? readFen(headers.FEN, chess960).fen : DEFAULT_POSITION, headers);
  const first = parsed.gameComment || {};
  tree.root.comment = first.comment || '';
  keepEval(tree.root, first);
  addLine(tree, tree.root, parsed.moves);
  return tree;
}

function addLine(tree, node, moves) {
  for (const m of moves) {
    const san = m.notation.notation;
    const child = tree.add(node, san);
    if (!child) {
      const [, turn, , , , number] = node.fen.split(' ');
      throw new Error(`the move ${number}${turn === 'w' ? '.' : '...'} ${san} is not legal in the game`);
    }
    child.comment = [m.commentMove, m.commentAfter].filter(Boolean).join(' ');
    child.nags = (m.nag || []).filter((x) => /^\$\d+$/.test(x));
    const diag = m.commentDiag || {};
    if (diag.clk) child.clock = clockMs(diag.clk);
    keepEval(child, diag);
    for (const v of m.variations || []) addLine(tree, node, v);
    node = child;
  }
}

// The [%eval] and [%wdl] of a comment, kept as their texts.
function keepEval(node, diag) {
  if (diag.eval !== undefined) node.eval = diag.eval;
  if (typeof diag.wdl === 'string' && /^\d+ \d+ \d+$/.test(diag.wdl.trim())) node.wdl = diag.wdl.trim();
}

// How the game stands in a game of rules.js: {over, result, reason}.
export function gameStatus(chess) {
  const turn = chess.turn();
  if (chess.isCheckmate())
    return {over: true, result: turn === 'w' ? '0-1' : '1-0', reason: `Checkmate: ${turn === 'w' ? 'Black' : 'White'} wins`};
  if (chess.isStalemate()) return {over: true, result: '1/2-1/2', reason: 'Draw by stalemate'};
  if (chess.isInsufficientMaterial()) return {over: true, result: '1/2-1/2', reason: 'Draw by insufficient material'};
  if (chess.isThreefoldRepetition()) return {over: true, result: '1/2-1/2', reason: 'Draw by threefold repetition'};
  if (chess.isDrawByFiftyMoves()) return {over: true, result: '1/2-1/2', reason: 'Draw by the fifty-move rule'};
  return {over: false, result: '*', reason: chess.inCheck() ? 'Check' : ''};
}

const VALUES = {p: 1, n: 3, b: 3, r: 5, q: 9, k: 0};
const START_COUNT = {p: 8, n: 2, b: 2, r: 2, q: 1};

// The pieces of each side on a FEN's board: {w: {p, n, b, r, q}, b: {...}},
// with `points` the sum of their values.
export function material(fen) {
  const sides = {w: {p: 0, n: 0, b: 0, r: 0, q: 0, points: 0}, b: {p: 0, n: 0, b: 0, r: 0, q: 0, points: 0}};
  for (const c of fen.split(' ')[0]) {
    const kind = c.toLowerCase();
    if (!(kind in START_COUNT)) continue;
    const side = sides[c === kind ? 'b' : 'w'];
    ++side[kind];
    side.points += VALUES[kind];
  }
  return sides;
}

// The pieces that `side` has taken (those missing from the other side's
// starting set, promotions counted), most valuable first.
export function captured(fen, side) {
  const theirs = material(fen)[side === 'w' ? 'b' : 'w'];
  const promoted = Math.max(0, theirs.q - 1) + Math.max(0, theirs.r - 2) + Math.max(0, theirs.b - 2) + Math.max(0, theirs.n - 2);
  const taken = [];
  for (const kind of ['q', 'r', 'b', 'n', 'p']) {
    let missing = START_COUNT[kind] - theirs[kind];
    if (kind === 'p') missing -= promoted;
    for (let i = 0; i < missing; ++i) taken.push(kind);
  }
  return taken;
}

// Whether `side` cannot mate by any series of legal moves: a lone king,
// or a king and one minor piece against a lone king, or bishops all on
// squares of one colour against a king with bishops on that colour too.
export function cannotMate(fen, side) {
  const mine = material(fen)[side], theirs = material(fen)[side === 'w' ? 'b' : 'w'];
  if (mine.points === 0) return true;
  const minors = mine.n + mine.b;
  const heavy = mine.p + mine.r + mine.q;
  if (heavy) return false;
  const theirsBare = theirs.points === 0;
  if (minors === 1 && theirsBare) return true;
  if (mine.n === 0 && theirs.p + theirs.n + theirs.r + theirs.q === 0) {
    const colours = new Set();
    const rows = fen.split(' ')[0].split('/');
    rows.forEach((row, r) => {
      let f = 0;
      for (const c of row) {
        if (/\d/.test(c)) f += Number(c);
        else {
          if (c.toLowerCase() === 'b') colours.add((r + f) % 2);
          ++f;
        }
      }
    });
    return colours.size === 1;
  }
  return false;
}
