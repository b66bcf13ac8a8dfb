// The game review on the page. Every position of the main line is searched
// from its FEN (MultiPV 2, UCI_ShowWDL), the moves are classified by
// review-core.js, and the review is written into the tree as an annotated
// game: each position's [%eval] and [%wdl], the NAG of each inaccuracy,
// mistake, blunder and only move, the class and its reason as a comment,
// the better line as a variation, and the players' summary in the
// header Review. The review shown is always read back from the tree, so that an
// annotated PGN pasted back shows it without a search.
import * as core from './review-core.js';
import {gameStatus, uciToMove} from './tree.js';

// The better line added as a variation: at most this many moves.
const BETTER_LINE_PLIES = 8;
// The positions of a mistake or blunder are searched again this many times
// longer, and so is the position after the first choice before it: twice,
// so that the extra searches of a 40-move game cost a few seconds.
const VERIFY_FACTOR = 2;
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

// The comment core.FIRST_CHOICE_TEXT, found again.
const FIRST_CHOICE_COMMENT = /(?:^|\s)The engine's choice too: [^]*$/;

// White's expected score (0 to 100) in the position of `node` by `evaluation`.
export function whiteShare(node, evaluation) {
  const e = core.expectedScore(evaluation);
  return turnOf(node) === 'w' ? e : 100 - e;
}

// The evaluation of the position after the engine's first choice before
// `played` that the tree keeps: the first variation's first move's, or the
// move's own where the engine chose it too; null when none is kept.
function bestAfterOf(played) {
  if (FIRST_CHOICE_COMMENT.test(played.comment)) return nodeEval(played);
  const first = played.parent.children[1];
  return first ? nodeEval(first) : null;
}

// The review a tree holds, or null when no move of its main line has an
// evaluation in both its positions. Those moves are classified, the
// others are null; a last position without one where the game is over
// counts as mated or drawn. Otherwise reviewGame's {moves, players} with
// `line` (the nodes) and `white` (White's expected score in each
// position, 0 to 100, or null); each move also has `node`, its `reason`
// (the text of its comment) and `better` (the first variation's move, UCI).
export function readReview(tree) {
  const line = mainLine(tree);
  if (line.length < 2) return null;
  const evals = line.map(nodeEval);
  const last = line.length - 1;
  if (!evals[last] && evals[last - 1]) evals[last] = overEval(tree, line[last]);
  const positions = evals.map((evaluation) => evaluation && {eval: evaluation});
  line.slice(1).forEach((n, i) => {
    if (!positions[i]) return;
    if (n.nags.includes(core.nag('only'))) positions[i].second = LOST;
    const bestAfter = bestAfterOf(n);
    if (bestAfter) positions[i].bestAfter = bestAfter;
  });
  const result = core.reviewGame(turnOf(line[0]), positions);
  if (result.moves.every((move) => !move)) return null;
  result.moves.forEach((move, i) => {
    if (!move) return;
    const node = line[i + 1];
    move.node = node;
    const text = CLASS_COMMENT.exec(node.comment)?.[0].trim();
    move.reason = text ? text.replace(/^\S+\.\s*/, '') : '';
    move.better = core.isBad(move.class) && node.parent.children[1] ? node.parent.children[1].uci : null;
  });
  const white = positions.map((p, k) => (p ? whiteShare(line[k], p.eval) : null));
  return {...result, line, white};
}

// The evaluation of the position of `node` when the game is over there by
// its board alone (mate, stalemate, too little material), else null.
function overEval(tree, node) {
  const status = gameStatus(tree.gameFrom(node.fen));
  return status.over ? endEval(status) : null;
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

// The moves forced from the position `fen` (each its position's only
// legal move, at most core.FORCED_PLIES; UCI) and the game after them.
function forcedLine(tree, fen) {
  const game = tree.gameFrom(fen);
  const moves = [];
  while (moves.length < core.FORCED_PLIES) {
    const legal = game.moves({verbose: true});
    if (legal.length !== 1) break;
    const {from, to, promotion} = legal[0];
    moves.push(game.move({from, to, promotion}).lan);
  }
  return {moves, game};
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
// progress(share 0..1); found(k, evaluation): position k of the main line
// has been searched (again). Resolves true when the review was written,
// false when it ended before.
//
// Every position is searched; both positions of each mistake and blunder
// again, longer; then, for each move still a mistake or blunder, the
// position after the engine's first choice before it, as long as the
// position after the move played, which can lower the score the move is
// measured from (review-core.js). Until nothing is left to search.
export async function runReview(engine, tree, {movetime, alive, progress, found = () => {}}) {
  const line = mainLine(tree);
  const status = line.map((n) => gameStatus(tree.chessAt(n)));
  const positions = [], spent = [];
  let searched = 0, planned = line.length;
  // A position's evaluation: none needed where the game is over; where its
  // moves are forced (a single reply to check), that of the position after
  // them, seen back through them.
  const analyse = async (fen, over, ms) => {
    if (over.over) return {eval: endEval(over), second: null, pv: []};
    const forced = forcedLine(tree, fen);
    const end = forced.moves.length ? gameStatus(forced.game) : over;
    let result = end.over ? {eval: endEval(end), second: null, pv: []} : null;
    if (!result && alive()) result = await search(engine, forced.moves.length ? forced.game.fen() : fen, ms);
    progress(++searched / planned);
    if (!result || !forced.moves.length) return result;
    return {eval: core.evalBeforeMoves(result.eval, forced.moves.length), second: null, pv: [...forced.moves, ...result.pv]};
  };
  const analyseAt = async (k, ms) => {
    positions[k] = await analyse(line[k].fen, status[k], ms);
    spent[k] = ms;
    if (positions[k]) found(k, positions[k].eval);
    return positions[k];
  };
  for (let k = 0; k < line.length; ++k) if (!(await analyseAt(k, movetime))) return false;
  const firstTurn = turnOf(line[0]);
  const verified = new Set(status.flatMap((s, k) => (s.over ? [k] : [])));
  const chosen = new Set();  // the positions whose first choice has been looked at
  for (;;) {
    const result = core.reviewGame(firstTurn, positions);
    const again = core.positionsToVerify(result, verified);
    if (again.length) {
      planned += again.length;
      for (const k of again) {
        verified.add(k);
        if (!(await analyseAt(k, movetime * VERIFY_FACTOR))) return false;
      }
      continue;
    }
    const open = core.alternativesToSearch(result, positions).filter((k) => !chosen.has(k));
    if (!open.length) break;
    planned += open.length;
    for (const k of open) {
      chosen.add(k);
      const choice = positions[k].pv[0];
      // The game's own next position when its move is that choice; none
      // where the game ended (a repetition): no choice there.
      if (!choice || choice === line[k + 1].uci) {
        if (choice) positions[k].bestAfter = positions[k + 1].eval;
        progress(++searched / planned);
        continue;
      }
      const game = tree.gameFrom(line[k].fen);
      game.move(uciToMove(choice));
      const after = await analyse(game.fen(), gameStatus(game), spent[k + 1]);
      if (!after) return false;
      positions[k].bestAfter = after.eval;
    }
  }
  const result = core.reviewGame(firstTurn, positions);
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
// The position after each first choice that the review searched is kept
// with the move it measured: on the first move of the better line, or in
// the move's comment where the choice was the move played.
function annotate(tree, line, positions, result) {
  line.forEach((node, k) => {
    setNodeEval(node, positions[k].eval);
    for (const variation of node.children.slice(1)) variation.eval = variation.wdl = null;
  });
  result.moves.forEach((move, i) => {
    const node = line[i + 1];
    node.nags = node.nags.filter((n) => !core.classOfNag(n));
    node.comment = node.comment.replace(CLASS_COMMENT, '').replace(FIRST_CHOICE_COMMENT, '').trim();
    if (!move) return;
    if (core.nag(move.class)) node.nags.push(core.nag(move.class));
    const {pv, bestAfter} = positions[i];
    let own = '';
    if (core.isBad(move.class)) own = `${CLASS_NAMES[move.class]}.${move.reason ? ` ${move.reason.text}.` : ''}`;
    else if (bestAfter && pv[0] === node.uci) own = core.FIRST_CHOICE_TEXT;
    node.comment = [node.comment, own].filter(Boolean).join(' ');
    const first = (core.isBad(move.class) || bestAfter) && addBetterLine(tree, line[i], pv, node);
    if (first && bestAfter) setNodeEval(first, bestAfter);
  });
  tree.headers.Annotator = 'Tarvex';
  tree.headers.Review = core.summaryText(result.players);
}

// The better line as the first variation beside the move played; its
// first move's node, or null when the line is the move played.
function addBetterLine(tree, parent, pv, played) {
  if (!pv.length || pv[0] === played.uci) return null;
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
  return first || null;
}
