// The game review on the page. Every position of the main line is searched
// from its FEN (MultiPV 2, UCI_ShowWDL), the moves are classified by
// review-core.js, and the review is written into the tree as an annotated
// game: each position's [%eval] and [%wdl], the NAG of each inaccuracy,
// mistake, blunder and only move, the class and its reason as a comment,
// the better line as a variation, and the players' summary in the
// header Review. The review shown is always read back from the tree, so that an
// annotated PGN pasted back shows it without a search.
import * as core from './review-core.js';
import {gameStatus} from './tree.js';

// The better line added as a variation: at most this many moves.
const BETTER_LINE_PLIES = 8;
// The positions of a mistake or blunder are searched again this many times longer.
const VERIFY_FACTOR = 3;
const CLASS_NAMES = {inaccuracy: 'Inaccuracy', mistake: 'Mistake', blunder: 'Blunder'};
// The review's own texts in a comment, found again to be replaced.
const CLASS_COMMENT = /(?:^|\s)(?:Inaccuracy|Mistake|Blunder)\.(?:\s[^]*)?$/;
// Where a move's NAG says it was the only move, a second line that loses
// everything stands for the one the search found.
const LOST = {score: {mate: 0}, wdl: [0, 0, 1000]};

const turnOf = (node) => node.fen.split(' ')[1];

// The main line's nodes, the start position first.
export function mainLine(tree) {
  const nodes = [tree.root];
  for (let n = tree.root; n.children.length; n = n.children[0]) nodes.push(n.children[0]);
  return nodes;
}

// The evaluation a node keeps (of the position after its move), or null.
export function nodeEval(node) {
  if (node.eval === null || node.eval === undefined) return null;
  return core.parseEvalComment(`[%eval ${node.eval}]${node.wdl ? ` [%wdl ${node.wdl}]` : ''}`, turnOf(node));
}

function setNodeEval(node, evaluation) {
  const text = core.evalComment(evaluation, turnOf(node));
  node.eval = /\[%eval ([^\]]+)\]/.exec(text)[1];
  node.wdl = /\[%wdl ([^\]]+)\]/.exec(text)?.[1] || null;
}

// The review a tree holds: null unless every position of its main line
// (two at least) has an evaluation. Otherwise reviewGame's {moves,
// players} with `line` (the nodes) and `white` (White's expected score in
// each position, 0 to 100); each move also has `node`, its `reason` (the
// text of its comment) and `better` (the first variation's move, UCI).
export function readReview(tree) {
  const line = mainLine(tree);
  if (line.length < 2) return null;
  const positions = line.map((n) => {
    const evaluation = nodeEval(n);
    return evaluation && {eval: evaluation};
  });
  if (positions.some((p) => !p)) return null;
  line.slice(1).forEach((n, i) => { if (n.nags.includes(core.nag('only'))) positions[i].second = LOST; });
  const result = core.reviewGame(turnOf(line[0]), positions);
  result.moves.forEach((move, i) => {
    const node = line[i + 1];
    move.node = node;
    const text = CLASS_COMMENT.exec(node.comment)?.[0].trim();
    move.reason = text ? text.replace(/^\S+\.\s*/, '') : '';
    move.better = core.isBad(move.class) && node.parent.children[1] ? node.parent.children[1].uci : null;
  });
  const white = positions.map((p, k) => {
    const e = core.expectedScore(p.eval);
    return turnOf(line[k]) === 'w' ? e : 100 - e;
  });
  return {...result, line, white};
}

// The evaluation of a position where the game is over: no search there.
function endEval(status) {
  return /^Checkmate/.test(status.reason) ? {score: {mate: 0}, wdl: [0, 0, 1000]} : {score: {cp: 0}, wdl: [0, 1000, 0]};
}

// One search of a position: {eval, second, pv} from its last lines 1 and
// 2, or null when it was stopped.
async function search(engine, fen, ms) {
  const lines = [];
  let id = 0;
  const take = (e) => {
    const {search: from, info} = e.detail;
    if (from !== id || !info.score || !info.pv || !info.pv.length || info.score.bound) return;
    const score = info.score.mate !== undefined ? {mate: info.score.mate} : {cp: info.score.cp};
    lines[(info.multipv || 1) - 1] = {score, ...(info.wdl ? {wdl: info.wdl} : {}), pv: info.pv};
  };
  engine.addEventListener('info', take);
  const answer = engine.go(`position fen ${fen}`, `go movetime ${Math.max(1, Math.round(ms))}`);
  id = engine.lastId;
  const result = await answer;
  engine.removeEventListener('info', take);
  if (result.stopped || !lines[0]) return null;
  const evalOf = (l) => ({score: l.score, ...(l.wdl ? {wdl: l.wdl} : {})});
  return {eval: evalOf(lines[0]), second: lines[1] ? evalOf(lines[1]) : null, pv: lines[0].pv};
}

// The mover's material left hanging after a move and what it took, as
// moveReason reads them (the engine's "hung").
async function hangingOf(engine, node) {
  const printed = await engine.query([`position fen ${core.turnToMover(node.fen)}`, 'hung']);
  const hung = Number(/hung value: (\d+)/.exec(printed.join('\n'))?.[1] || 0);
  return {hung, captured: node.captured ? core.PIECE_CENTIPAWNS[node.captured] : 0};
}

// Reviews the main line of `tree` and writes the review into it. movetime:
// ms a position; alive(): false once the review is to end (a Cancel);
// progress(share 0..1). Resolves true when the review was written, false
// when it ended before.
export async function runReview(engine, tree, {movetime, alive, progress}) {
  const line = mainLine(tree);
  const status = line.map((n) => gameStatus(tree.chessAt(n)));
  const positions = [];
  let searched = 0, planned = line.length;
  const analyse = async (k, ms) => {
    if (status[k].over) return {eval: endEval(status[k]), second: null, pv: []};
    const found = alive() ? await search(engine, line[k].fen, ms) : null;
    progress(++searched / planned);
    return found;
  };
  for (let k = 0; k < line.length; ++k) {
    positions[k] = await analyse(k, movetime);
    if (!positions[k]) return false;
  }
  const firstTurn = turnOf(line[0]);
  let result = core.reviewGame(firstTurn, positions);
  const verified = new Set(status.flatMap((s, k) => (s.over ? [k] : [])));
  for (let again; (again = core.positionsToVerify(result, verified)).length;) {
    planned += again.length;
    for (const k of again) {
      verified.add(k);
      const found = await analyse(k, movetime * VERIFY_FACTOR);
      if (!found) return false;
      positions[k] = found;
    }
    result = core.reviewGame(firstTurn, positions);
  }
  const extras = [];
  for (const move of result.moves) {
    if (!alive()) return false;
    if (move && core.isBad(move.class)) extras[move.ply] = await hangingOf(engine, line[move.ply + 1]);
  }
  if (!alive()) return false;
  annotate(tree, line, positions, core.reviewGame(firstTurn, positions, extras));
  return true;
}

// Writes the review into the tree, replacing the texts of an earlier one.
function annotate(tree, line, positions, result) {
  line.forEach((node, k) => setNodeEval(node, positions[k].eval));
  result.moves.forEach((move, i) => {
    const node = line[i + 1];
    node.nags = node.nags.filter((n) => !core.classOfNag(n));
    node.comment = node.comment.replace(CLASS_COMMENT, '').trim();
    if (!move) return;
    if (core.nag(move.class)) node.nags.push(core.nag(move.class));
    if (!core.isBad(move.class)) return;
    const own = `${CLASS_NAMES[move.class]}.${move.reason ? ` ${move.reason.text}.` : ''}`;
    node.comment = [node.comment, own].filter(Boolean).join(' ');
    addBetterLine(tree, line[i], positions[i].pv, node);
  });
  tree.headers.Annotator = 'Tarvex';
  tree.headers.Review = core.summaryText(result.players);
}

// The better line as the first variation beside the move played.
function addBetterLine(tree, parent, pv, played) {
  if (!pv.length || pv[0] === played.uci) return;
  let node = parent;
  for (const move of pv.slice(0, BETTER_LINE_PLIES)) {
    const child = tree.add(node, move);
    if (!child) break;
    node = child;
  }
  const first = parent.children.find((c) => c.uci === pv[0]);
  const siblings = parent.children;
  if (first && siblings.indexOf(first) > 1) {
    siblings.splice(siblings.indexOf(first), 1);
    siblings.splice(1, 0, first);
  }
}
