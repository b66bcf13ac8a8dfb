// The game review's arithmetic, shared by the page and the node tools: the
// mover's expected score from the engine's win/draw/loss figures, the class
// of each move by how much of it the move gives away, each player's accuracy,
// a reason where the engine's scores give one, and the annotation texts of
// an annotated PGN (NAGs, [%eval] and [%wdl] comments, a summary) with their
// readers. No DOM, no engine and no chess rules: the callers bring those.
//
// Conventions. An evaluation is {score, wdl} as a search prints it for the
// side to move: score {cp: N} or {mate: N} (mate 0: the side to move is
// mated), wdl [W, D, L] per mille (may be missing). A turn is 'w' or 'b'.
// Expected scores and drops are points out of 100. Search each position
// from its FEN alone (MultiPV 2, UCI_ShowWDL): given the game's moves, the
// engine scores a position the game has passed through as a draw.

// A move that gives away at least this much of the mover's expected score
// is an inaccuracy, a mistake or a blunder.
export const THRESHOLDS = Object.freeze({inaccuracy: 10, mistake: 20, blunder: 30});
// Below this drop a move counts as the best one: the engine's own evaluations
// of consecutive positions differ by a point or two even along its best line.
export const BEST_DROP = 3;

export const CLASSES = Object.freeze(['best', 'only', 'good', 'inaccuracy', 'mistake', 'blunder']);

// Pieces in centipawns, as the engine's "hung" command counts them.
export const PIECE_CENTIPAWNS = Object.freeze({p: 100, n: 300, b: 300, r: 500, q: 1000, k: 0});
// Material left hanging that a reason names: a pawn or more.
export const HANGING_MIN = 100;

const NAGS = Object.freeze({inaccuracy: '$6', mistake: '$2', blunder: '$4', only: '$8'});
const NAG_SYMBOLS = Object.freeze({inaccuracy: '?!', mistake: '?', blunder: '??', only: '!'});

const other = turn => (turn === 'w' ? 'b' : 'w');

// True for a mate score in which the side it speaks for is mated (mate 0 included).
function isMated(score) {
  return score.mate !== undefined && score.mate <= 0;
}

// The expected score of the side to move, 0 to 100: W + D/2 of its wdl.
// Without wdl (a foreign PGN's [%eval]) a mate is 100 or 0 and a
// centipawn score goes through a logistic curve of the usual shape.
export function expectedScore(evaluation) {
  const {score, wdl} = evaluation;
  if (wdl) return (wdl[0] + wdl[1] / 2) / 10;
  if (score.mate !== undefined) return isMated(score) ? 0 : 100;
  return 100 / (1 + Math.exp(-0.00368208 * score.cp));
}

// An evaluation of the position after a move (as its own side to move sees
// it) seen from the mover's side: scores negated, mate distances counted
// from the position before, W and L swapped.
export function moverView(after) {
  const {score, wdl} = after;
  let view;
  if (score.mate === undefined) view = {cp: -score.cp};
  else view = {mate: isMated(score) ? 1 - score.mate : -score.mate};
  return wdl ? {score: view, wdl: [wdl[2], wdl[1], wdl[0]]} : {score: view};
}

// A position with one legal move is scored through it and the forced moves
// after it, at most this many: a timed search of a single reply to check
// ends after four iterations.
export const FORCED_PLIES = 8;

// The evaluation of a position from that of the position `plies` forced
// moves later (each its position's only legal move): moverView once a ply.
export function evalBeforeMoves(evaluation, plies) {
  let view = evaluation;
  for (let i = 0; i < plies; ++i) view = moverView(view);
  return view;
}

// The comment of a move that was the engine's first choice too, where the
// position after it was searched as the first choice's: a reader measures
// the move from the position after it, as the review did.
export const FIRST_CHOICE_TEXT = "The engine's choice too: the position was worse than it looked.";

// The class of a drop of expected score: best, good, inaccuracy, mistake or blunder.
export function classOfDrop(drop) {
  if (drop >= THRESHOLDS.blunder) return 'blunder';
  if (drop >= THRESHOLDS.mistake) return 'mistake';
  if (drop >= THRESHOLDS.inaccuracy) return 'inaccuracy';
  return drop < BEST_DROP ? 'best' : 'good';
}

// A position decided for one side: our search scores it at least this many
// centipawns (or a mate) for that side. In Tarvex's own games the side this
// far ahead lost 0.7 % of such positions (0.0 % from 500 on) and won or drew
// the rest: giving away part of such a lead while keeping it decides nothing.
export const DECIDED_CP = 300;

// +1 when the score (for the side it speaks for) is decided in that side's
// favour, -1 when against it, 0 otherwise.
export function decidedSign(score) {
  if (score.mate !== undefined) return isMated(score) ? -1 : 1;
  return score.cp >= DECIDED_CP ? 1 : score.cp <= -DECIDED_CP ? -1 : 0;
}

// True when the mover's position is decided for the same side before and
// after the move: before as the mover sees it, after as the opponent does.
export function isDecided(before, after) {
  const sign = decidedSign(before.score);
  return sign !== 0 && decidedSign(moverView(after).score) === sign;
}

// One move. before: the evaluation of the position before it (the mover to
// move, the first line of the search); after: that of the position after it
// (the opponent to move). second: the second line of the search before it
// (MultiPV 2), or null. facts (optional): {bestAfter}, the evaluation of the
// position after the engine's first choice (the opponent to move), searched
// as `after` was. Returns {class, drop, before, after, decided, capped} with
// drop >= 0 and the mover's expected scores before and after the move.
// - The drop is measured from the lower of the position's own score and
//   that of the position after its first choice: a move loses no more than
//   the best move does when both positions are searched alike (the search
//   after a move sees one ply further than the search before it).
// - decided: the position is decided for the same side before and after
//   (isDecided); such a move is at most an inaccuracy, and its accuracy
//   counts a drop of at most the mistake threshold (countedDrop).
// - capped: null, or 'decided' when that rule lowered the class.
// A move that is not an inaccuracy is the "only" move when the second line
// gives away at least a mistake's worth and does not keep a decided lead.
export function classifyMove(before, after, second = null, facts = {}) {
  const expectedBefore = expectedScore(before);
  const expectedAfter = expectedScore(moverView(after));
  let reference = expectedBefore;
  if (facts.bestAfter) reference = Math.min(reference, expectedScore(moverView(facts.bestAfter)));
  const drop = Math.max(0, reference - expectedAfter);
  const decided = isDecided(before, after);
  let cls = classOfDrop(drop);
  let capped = null;
  if (decided && THRESHOLDS[cls] > THRESHOLDS.inaccuracy) {
    cls = 'inaccuracy';
    capped = 'decided';
  }
  if (second && drop < THRESHOLDS.inaccuracy && expectedBefore - expectedScore(second) >= THRESHOLDS.mistake &&
      !(decidedSign(before.score) > 0 && decidedSign(second.score) > 0))
    cls = 'only';
  return {class: cls, drop: round1(drop), before: round1(expectedBefore), after: round1(expectedAfter),
          decided, capped};
}

// The drop a move's accuracy counts: a decided move's at most the mistake threshold.
export function countedDrop(move) {
  return move.decided ? Math.min(move.drop, THRESHOLDS.mistake) : move.drop;
}

const round1 = x => Math.round(x * 10) / 10;

// The accuracy of one move, 0 to 100, from its drop: 100 for no drop,
// about 65 for an inaccuracy's 10 points, 27 at 30, 0 from about 80 on.
export function moveAccuracy(drop) {
  return Math.min(100, Math.max(0, 103.1668 * Math.exp(-0.04354 * drop) - 3.1668));
}

// A player's accuracy: the mean of its moves' accuracies, one decimal; null without moves.
export function accuracy(drops) {
  if (drops.length === 0) return null;
  return round1(drops.reduce((sum, d) => sum + moveAccuracy(d), 0) / drops.length);
}

// A one-line reason for a move, or null. before: the mover's evaluation
// before the move; after: the position after it as its side to move sees
// it. hung: the mover's material en prise after the move, in centipawns
// (the engine's "hung" in the position after the move with the mover to
// move, see turnToMover); captured: what the move took, in centipawns.
// Returns {kind: 'mate-missed' | 'mate-allowed' | 'hanging', text}.
export function moveReason({before, after, hung = 0, captured = 0}) {
  const played = moverView(after).score;
  const best = before.score;
  if (best.mate > 0 && !(played.mate > 0))
    return {kind: 'mate-missed', text: `Misses mate in ${best.mate}`};
  if (played.mate !== undefined && played.mate < 0 && !(best.mate !== undefined && isMated(best)))
    return {kind: 'mate-allowed', text: `Allows mate in ${-played.mate}`};
  const net = hung - captured;
  if (net >= HANGING_MIN) return {kind: 'hanging', text: hangingText(net)};
  return null;
}

function hangingText(centipawns) {
  const pawns = centipawns / 100;
  const worth = `${pawns} pawn${pawns === 1 ? '' : 's'}`;
  return centipawns >= PIECE_CENTIPAWNS.n ? `Leaves a piece hanging (${worth})`
                                          : `Leaves material hanging (${worth})`;
}

// The FEN of the position after a move with the mover to move again (no
// en-passant square): the position the engine's "hung" reads for moveReason.
export function turnToMover(fenAfter) {
  const fields = fenAfter.trim().split(/\s+/);
  fields[1] = other(fields[1]);
  if (fields.length > 3) fields[3] = '-';
  return fields.join(' ');
}

// A whole game. firstTurn: the side to move at the start. positions[k]:
// {eval, second?, bestAfter?} for the position after k moves (k = 0 …
// moves), as classifyMove takes them (bestAfter: its facts.bestAfter for
// move k), or null where it was not analysed. extras[i] (optional): {hung,
// captured} for move i, as moveReason takes them. Returns {moves, players}:
// moves[i] is null or {ply: i, side, class, drop, before, after, decided,
// capped, accuracy, reason}; players.w and players.b are {accuracy, counts:
// {best, only, good, inaccuracy, mistake, blunder}}.
export function reviewGame(firstTurn, positions, extras = []) {
  const moves = [];
  const drops = {w: [], b: []};
  const counts = {w: emptyCounts(), b: emptyCounts()};
  for (let i = 0; i + 1 < positions.length; ++i) {
    const side = i % 2 === 0 ? firstTurn : other(firstTurn);
    const before = positions[i], after = positions[i + 1];
    if (!before || !after) {
      moves.push(null);
      continue;
    }
    const move = classifyMove(before.eval, after.eval, before.second || null, {bestAfter: before.bestAfter});
    const reason = isBad(move.class) ? moveReason({before: before.eval, after: after.eval, ...extras[i]}) : null;
    const counted = countedDrop(move);
    moves.push({ply: i, side, ...move, accuracy: round1(moveAccuracy(counted)), reason});
    drops[side].push(counted);
    counts[side][move.class] += 1;
  }
  const player = side => ({accuracy: accuracy(drops[side]), counts: counts[side]});
  return {moves, players: {w: player('w'), b: player('b')}};
}

// The positions to search again, longer, before the review is final: both
// positions of each mistake and blunder, leaving out those in `done` (a Set
// of position indices already searched again). Sorted position indices.
// The longer searches' evaluations replace the first ones, and reviewGame
// runs again until nothing is left to search.
export function positionsToVerify(result, done = new Set()) {
  const wanted = new Set();
  for (const move of result.moves) {
    if (!move || !VERIFIED.includes(move.class)) continue;
    for (const k of [move.ply, move.ply + 1]) if (!done.has(k)) wanted.add(k);
  }
  return [...wanted].sort((a, b) => a - b);
}

// The positions whose first choice is to be played and the position after
// it searched, as long as the position after the game's move was: the
// position before each mistake and blunder whose positions[k] has no
// bestAfter yet. Sorted indices; the caller sets positions[k].bestAfter and
// runs reviewGame again.
export function alternativesToSearch(result, positions) {
  return result.moves.filter(m => m && VERIFIED.includes(m.class) && positions[m.ply] && !positions[m.ply].bestAfter)
    .map(m => m.ply);
}

const VERIFIED = ['mistake', 'blunder'];

const emptyCounts = () => Object.fromEntries(CLASSES.map(c => [c, 0]));

// Inaccuracies, mistakes and blunders: the moves that get a better line and a NAG.
export function isBad(cls) {
  return cls === 'inaccuracy' || cls === 'mistake' || cls === 'blunder';
}

// The NAG of a class ('$6', '$2', '$4', '$8' for an only move; '' otherwise),
// and its symbol ('?!', '?', '??', '!').
export function nag(cls) { return NAGS[cls] || ''; }
export function nagSymbol(cls) { return NAG_SYMBOLS[cls] || ''; }

// The class a NAG or a suffix stands for, or null: '$6' and '?!' give
// 'inaccuracy', '$8' 'only', and so on.
export function classOfNag(text) {
  for (const cls of Object.keys(NAGS))
    if (NAGS[cls] === text || (NAG_SYMBOLS[cls] === text && cls !== 'only')) return cls;
  return null;
}

// A score as [%eval] writes it, from White's view: pawns with two decimals
// ('0.35', '-1.20') or '#N' ('#-N' when Black mates; '#-0' when White is mated).
export function evalText(score, turn) {
  if (score.mate === undefined) {
    const cp = turn === 'w' ? score.cp : -score.cp;
    return (cp / 100).toFixed(2);
  }
  const mated = isMated(score);
  const whiteWins = mated === (turn === 'b');
  return `#${whiteWins ? '' : '-'}${Math.abs(score.mate)}`;
}

// The comment commands of one position: '[%eval 0.35]' and, with wdl,
// '[%wdl W D L]' from White's view, so that a reader gets the same expected
// scores back.
export function evalComment(evaluation, turn) {
  const parts = [`[%eval ${evalText(evaluation.score, turn)}]`];
  const wdl = evaluation.wdl;
  if (wdl) parts.push(`[%wdl ${(turn === 'w' ? wdl : [wdl[2], wdl[1], wdl[0]]).join(' ')}]`);
  return parts.join(' ');
}

// The evaluation a comment holds, for the side to move `turn`, or null when
// it has no [%eval]. Reads what evalComment writes and the [%eval] of other
// programs ('+0.35', '#3', '0.35,18' with a depth).
export function parseEvalComment(comment, turn) {
  const found = /\[%eval\s+(#)?([+-]?)(\d+(?:\.\d+)?)[^\]]*\]/.exec(comment || '');
  if (!found) return null;
  const negative = found[2] === '-';
  const number = Number(found[3]);
  let score;
  if (found[1]) {
    const whiteWins = !negative;
    const moverWins = whiteWins === (turn === 'w');
    // Mate 0 names the mated side; otherwise the one who mates has a positive count.
    score = {mate: number === 0 ? 0 : moverWins ? number : -number};
  } else {
    const cp = Math.round((negative ? -number : number) * 100);
    score = {cp: turn === 'w' ? cp : -cp};
  }
  const evaluation = {score};
  const wdl = /\[%wdl\s+(\d+)\s+(\d+)\s+(\d+)\s*\]/.exec(comment);
  if (wdl) {
    const white = [Number(wdl[1]), Number(wdl[2]), Number(wdl[3])];
    evaluation.wdl = turn === 'w' ? white : [white[2], white[1], white[0]];
  }
  return evaluation;
}

// A one-line summary for a PGN comment or header: per player its accuracy
// and the count of each class, as reviewGame's players give them.
export function summaryText(players) {
  const names = {best: ['best', 'best'], only: ['only move', 'only moves'], good: ['good', 'good'],
                 inaccuracy: ['inaccuracy', 'inaccuracies'], mistake: ['mistake', 'mistakes'],
                 blunder: ['blunder', 'blunders']};
  const part = (label, player) => {
    const counts = CLASSES.map(c => {
      const n = player.counts[c];
      return `${n} ${names[c][n === 1 ? 0 : 1]}`;
    }).join(', ');
    const acc = player.accuracy === null ? '-' : player.accuracy.toFixed(1);
    return `${label}: accuracy ${acc}, ${counts}`;
  };
  return `${part('White', players.w)}; ${part('Black', players.b)}`;
}
