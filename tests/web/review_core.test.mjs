// The game review's arithmetic (web/js/review-core.js) and the review
// script's readers, under node's test runner: no browser, no engine.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import * as review from '../../web/js/review-core.js';
import {capturedCentipawns, readGames} from '../../tools/review/review.mjs';

const ev = (score, wdl) => (wdl ? {score, wdl} : {score});

test('expected score from wdl, or from the score alone', () => {
  const cases = [
    [ev({cp: 35}, [500, 300, 200]), 65],
    [ev({cp: 0}, [0, 1000, 0]), 50],
    [ev({mate: 3}, [1000, 0, 0]), 100],
    [ev({mate: 2}), 100],
    [ev({mate: -2}), 0],
    [ev({mate: 0}), 0],
    [ev({cp: 0}), 50],
  ];
  for (const [evaluation, expected] of cases)
    assert.equal(review.expectedScore(evaluation), expected, JSON.stringify(evaluation));
  const up = review.expectedScore(ev({cp: 200})), down = review.expectedScore(ev({cp: -200}));
  assert.ok(up > 60 && up < 100);
  assert.ok(Math.abs(up + down - 100) < 1e-9);
});

test('the position after a move seen from the mover', () => {
  const cases = [
    [ev({cp: 40}, [400, 350, 250]), ev({cp: -40}, [250, 350, 400])],
    [ev({mate: 0}, [0, 0, 1000]), ev({mate: 1}, [1000, 0, 0])],   // the move mates
    [ev({mate: -2}), ev({mate: 3})],                               // it mates in 3
    [ev({mate: 4}), ev({mate: -4})],                               // it allows mate in 4
  ];
  for (const [after, mover] of cases) assert.deepEqual(review.moverView(after), mover);
});

test('a position scored through its forced moves', () => {
  const cases = [
    [ev({cp: 120}, [500, 400, 100]), 1, ev({cp: -120}, [100, 400, 500])],
    [ev({cp: 120}, [500, 400, 100]), 2, ev({cp: 120}, [500, 400, 100])],
    [ev({mate: 0}), 1, ev({mate: 1})],      // the only move mates
    [ev({mate: 2}), 1, ev({mate: -2})],     // the only move allows mate in 2
    [ev({mate: -1}), 2, ev({mate: -2})],    // two forced plies before being mated in 1
    [ev({cp: 5}), 0, ev({cp: 5})],
  ];
  for (const [after, plies, expected] of cases)
    assert.deepEqual(review.evalBeforeMoves(after, plies), expected, `${JSON.stringify(after)} ${plies}`);
});

test('classes by drop, at each threshold', () => {
  const cases = [[0, 'best'], [2.9, 'best'], [3, 'good'], [9.9, 'good'], [10, 'inaccuracy'],
                 [19.9, 'inaccuracy'], [20, 'mistake'], [29.9, 'mistake'], [30, 'blunder'], [100, 'blunder']];
  for (const [drop, cls] of cases) assert.equal(review.classOfDrop(drop), cls, `drop ${drop}`);
});

test('a move classified from the positions before and after it', () => {
  const before = ev({cp: 50}, [450, 300, 250]);          // 60 for the mover
  const second = ev({cp: -150}, [100, 300, 600]);        // 25: 35 worse
  const cases = [
    // after (the opponent's view), second line, class, drop
    [ev({cp: -50}, [250, 300, 450]), null, 'best', 0],
    [ev({cp: -150}, [100, 300, 600]), null, 'best', 0],   // better than the search before: no drop
    [ev({cp: 0}, [300, 300, 400]), null, 'good', 5],
    [ev({cp: 60}, [400, 300, 300]), null, 'inaccuracy', 15],
    [ev({cp: 100}, [500, 200, 300]), null, 'mistake', 20],
    [ev({mate: 3}, [1000, 0, 0]), null, 'blunder', 60],
    [ev({cp: -50}, [250, 300, 450]), second, 'only', 0],
    [ev({cp: 0}, [300, 300, 400]), second, 'only', 5],
    [ev({cp: 60}, [400, 300, 300]), second, 'inaccuracy', 15],  // not found: no only move
    [ev({cp: -50}, [250, 300, 450]), ev({cp: 0}, [300, 300, 400]), 'best', 0],  // 15 worse: not only
  ];
  for (const [after, secondLine, cls, drop] of cases) {
    const move = review.classifyMove(before, after, secondLine);
    assert.equal(move.class, cls, JSON.stringify(after));
    assert.equal(move.drop, drop, JSON.stringify(after));
    assert.equal(move.before, 60);
  }
});

test('decided: the same side 300 cp or a mate ahead before and after the move', () => {
  const signs = [[{cp: 300}, 1], [{cp: 299}, 0], [{cp: -299}, 0], [{cp: -300}, -1], [{mate: 4}, 1],
                 [{mate: -4}, -1], [{mate: 0}, -1]];
  for (const [score, sign] of signs) assert.equal(review.decidedSign(score), sign, JSON.stringify(score));
  const cases = [
    // before (the mover), after (the opponent), decided
    [{cp: 900}, {cp: -300}, true],
    [{cp: 900}, {cp: -299}, false],
    [{cp: -350}, {cp: 800}, true],        // lost before and after
    [{cp: 400}, {cp: 400}, false],        // won before, lost after
    [{mate: 3}, {cp: -500}, true],
    [{cp: 500}, {mate: 0}, true],         // the move mates
    [{cp: 250}, {cp: -900}, false],
  ];
  for (const [before, after, decided] of cases)
    assert.equal(review.isDecided(ev(before), ev(after)), decided, JSON.stringify([before, after]));
});

test('a decided move is at most an inaccuracy, and its accuracy counts at most a mistake\'s drop', () => {
  const cases = [
    // before, after (the opponent's view), class, capped
    [ev({cp: 700}, [980, 20, 0]), ev({cp: -320}, [0, 500, 500]), 'inaccuracy', 'decided'],   // 24 points
    [ev({cp: 700}, [980, 20, 0]), ev({cp: -280}, [300, 400, 300]), 'blunder', null],         // 49 points, not decided after
    [ev({cp: -320}, [0, 500, 500]), ev({cp: 700}, [980, 20, 0]), 'inaccuracy', 'decided'],   // 24 points
    [ev({cp: 700}, [980, 20, 0]), ev({cp: -600}, [0, 300, 700]), 'inaccuracy', null],        // 14: no cap needed
  ];
  for (const [before, after, cls, capped] of cases) {
    const move = review.classifyMove(before, after);
    assert.equal(move.class, cls, JSON.stringify(after));
    assert.equal(move.capped, capped, JSON.stringify(after));
  }
  const game = [{eval: ev({cp: 700}, [980, 20, 0])}, {eval: ev({cp: -320}, [0, 500, 500])}];
  const move = review.reviewGame('w', game).moves[0];
  assert.equal(move.drop, 24);
  assert.equal(move.decided, true);
  assert.equal(move.accuracy, Math.round(review.moveAccuracy(review.THRESHOLDS.mistake) * 10) / 10);
  assert.equal(review.countedDrop(move), review.THRESHOLDS.mistake);
  assert.equal(review.countedDrop({drop: 24, decided: false}), 24);
  // No only move where the second line keeps a decided lead.
  assert.equal(review.classifyMove(game[0].eval, ev({cp: -700}, [0, 20, 980]), ev({cp: 400}, [500, 400, 100])).class, 'best');
  assert.equal(review.classifyMove(game[0].eval, ev({cp: -700}, [0, 20, 980]), ev({cp: 200}, [500, 300, 200])).class, 'only');
});

test('the drop is measured from the position after the first choice when that scores lower', () => {
  const before = ev({cp: 50}, [450, 300, 250]);          // 60 for the mover
  const after = ev({cp: 100}, [500, 200, 300]);          // 40: 20 down, a mistake
  const cases = [
    // the position after the first choice (the opponent's view), class, drop
    [null, 'mistake', 20],
    [ev({cp: 40}, [400, 300, 300]), 'good', 5],           // the best move's position scores 45
    [ev({cp: 100}, [500, 200, 300]), 'best', 0],          // no worse than the best move
    [ev({cp: -200}, [100, 200, 700]), 'mistake', 20],     // scoring higher raises nothing
  ];
  for (const [bestAfter, cls, drop] of cases) {
    const move = review.classifyMove(before, after, null, bestAfter ? {bestAfter} : {});
    assert.deepEqual([move.class, move.drop, move.before], [cls, drop, 60], JSON.stringify(bestAfter));
  }
  const positions = [{eval: before}, {eval: after}, {eval: ev({cp: -100}, [300, 200, 500])}];
  const first = review.reviewGame('w', positions);
  assert.deepEqual(review.alternativesToSearch(first, positions), [0]);
  positions[0] = {...positions[0], bestAfter: ev({cp: 40}, [400, 300, 300])};
  const second = review.reviewGame('w', positions);
  assert.equal(second.moves[0].class, 'good');
  assert.deepEqual(review.alternativesToSearch(second, positions), []);
});

test('accuracy: 100 without loss, falling with the drop, the mean per player', () => {
  assert.equal(review.moveAccuracy(0), 100);
  assert.equal(review.moveAccuracy(100), 0);
  const figures = [0, 5, 10, 20, 30, 50].map(review.moveAccuracy);
  for (let i = 1; i < figures.length; ++i) assert.ok(figures[i] < figures[i - 1]);
  assert.ok(figures[2] > 60 && figures[2] < 70, `${figures[2]}`);
  assert.equal(review.accuracy([]), null);
  assert.equal(review.accuracy([0, 100]), 50);
});

test('reasons: a mate missed or allowed, material left hanging', () => {
  const even = ev({cp: 0}, [300, 400, 300]);
  const cases = [
    [{before: ev({mate: 2}), after: ev({cp: -300})}, 'mate-missed', 'Misses mate in 2'],
    [{before: ev({mate: 2}), after: ev({mate: -2})}, null, null],         // mates in 3 instead
    [{before: even, after: ev({mate: 1})}, 'mate-allowed', 'Allows mate in 1'],
    [{before: ev({mate: -3}), after: ev({mate: 1})}, null, null],         // it was lost anyway
    [{before: even, after: even, hung: 300}, 'hanging', 'Leaves a piece hanging (3 pawns)'],
    [{before: even, after: even, hung: 100}, 'hanging', 'Leaves material hanging (1 pawn)'],
    [{before: even, after: even, hung: 300, captured: 300}, null, null],  // a trade under way
    [{before: even, after: even, hung: 500, captured: 300}, 'hanging', 'Leaves material hanging (2 pawns)'],
    [{before: even, after: even}, null, null],
  ];
  for (const [input, kind, text] of cases) {
    const reason = review.moveReason(input);
    assert.deepEqual(reason && [reason.kind, reason.text], kind && [kind, text], JSON.stringify(input));
  }
});

test('the FEN with the mover to move again', () => {
  assert.equal(review.turnToMover('rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2'),
               'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2');
});

test('[%eval] and [%wdl] written and read back for either side to move', () => {
  const cases = [
    [ev({cp: 35}, [400, 350, 250]), 'w', '[%eval 0.35] [%wdl 400 350 250]'],
    [ev({cp: 35}, [400, 350, 250]), 'b', '[%eval -0.35] [%wdl 250 350 400]'],
    [ev({cp: -120}), 'w', '[%eval -1.20]'],
    [ev({mate: 3}, [1000, 0, 0]), 'w', '[%eval #3] [%wdl 1000 0 0]'],
    [ev({mate: 3}), 'b', '[%eval #-3]'],
    [ev({mate: -2}), 'b', '[%eval #2]'],
    [ev({mate: 0}, [0, 0, 1000]), 'w', '[%eval #-0] [%wdl 0 0 1000]'],
    [ev({mate: 0}), 'b', '[%eval #0]'],
  ];
  for (const [evaluation, turn, text] of cases) {
    assert.equal(review.evalComment(evaluation, turn), text);
    const back = review.parseEvalComment(`Some words ${text} more`, turn);
    assert.deepEqual(back, evaluation, text);
    assert.equal(review.expectedScore(back), review.expectedScore(evaluation));
  }
  assert.deepEqual(review.parseEvalComment('[%eval +0.35,18]', 'b'), ev({cp: -35}));
  assert.deepEqual(review.parseEvalComment('[%eval #-4]', 'b'), ev({mate: 4}));
  assert.equal(review.parseEvalComment('no eval here', 'w'), null);
  assert.equal(review.parseEvalComment(undefined, 'w'), null);
});

test('NAGs and symbols of the classes, and back', () => {
  const cases = [['inaccuracy', '$6', '?!'], ['mistake', '$2', '?'], ['blunder', '$4', '??'],
                 ['only', '$8', '!'], ['best', '', ''], ['good', '', '']];
  for (const [cls, code, symbol] of cases) {
    assert.equal(review.nag(cls), code);
    assert.equal(review.nagSymbol(cls), symbol);
    if (code) assert.equal(review.classOfNag(code), cls);
  }
  for (const symbol of ['?!', '?', '??']) assert.equal(review.nagSymbol(review.classOfNag(symbol)), symbol);
  assert.equal(review.classOfNag('!'), null);   // a plain good move, not a claim of an only move
  assert.equal(review.classOfNag('$1'), null);
});

// White allows a mate, Black misses it, White leaves a piece hanging, Black mates.
const GAME = [
  {eval: ev({cp: 20}, [380, 300, 320]), second: ev({cp: 10}, [360, 300, 340])},
  {eval: ev({cp: -15}, [320, 300, 380])},
  {eval: ev({cp: 10}, [360, 300, 340]), second: ev({cp: -20}, [300, 320, 380])},
  {eval: ev({mate: 2}, [1000, 0, 0])},
  {eval: ev({cp: 0}, [300, 400, 300])},
  {eval: ev({cp: 150}, [550, 300, 150])},
  {eval: ev({mate: 0}, [0, 0, 1000])},
];

test('a whole game: classes, counts, accuracies, reasons', () => {
  const result = review.reviewGame('w', GAME, [null, null, {hung: 500}, null, {hung: 300}]);
  assert.deepEqual(result.moves.map(m => m.class), ['best', 'best', 'blunder', 'blunder', 'mistake', 'best']);
  assert.deepEqual(result.moves.map(m => m.side), ['w', 'b', 'w', 'b', 'w', 'b']);
  assert.equal(result.moves[2].reason.text, 'Allows mate in 2');
  assert.equal(result.moves[3].reason.text, 'Misses mate in 2');
  assert.equal(result.moves[4].reason.text, 'Leaves a piece hanging (3 pawns)');
  assert.deepEqual(result.moves.map(m => m.drop), [0, 0, 51, 50, 20, 0]);
  assert.equal(result.players.w.counts.blunder, 1);
  assert.equal(result.players.w.counts.mistake, 1);
  assert.equal(result.players.b.counts.best, 2);
  assert.ok(result.players.w.accuracy < result.players.b.accuracy);
  assert.equal(review.summaryText(result.players).split(';')[0],
               `White: accuracy ${result.players.w.accuracy.toFixed(1)}, 1 best, 0 only moves, 0 good, ` +
               '0 inaccuracies, 1 mistake, 1 blunder');
  // Both positions of each mistake and blunder, once.
  assert.deepEqual(review.positionsToVerify(result), [2, 3, 4, 5]);
  assert.deepEqual(review.positionsToVerify(result, new Set([2, 3, 4])), [5]);
  // A position not analysed leaves its two moves out.
  const gap = review.reviewGame('w', [GAME[0], null, GAME[2]]);
  assert.deepEqual(gap.moves, [null, null]);
  assert.equal(gap.players.w.accuracy, null);
});

test('an annotated game read back gives the same review', () => {
  const turn = k => (k % 2 === 0 ? 'w' : 'b');
  const comments = GAME.map((p, k) => review.evalComment(p.eval, turn(k)));
  const read = comments.map((text, k) => ({eval: review.parseEvalComment(text, turn(k))}));
  const strip = r => r.moves.map(m => [m.class === 'only' ? 'best' : m.class, m.drop]);
  assert.deepEqual(strip(review.reviewGame('w', read)), strip(review.reviewGame('w', GAME)));
});

test('the review script reads UCI-notation PGN and the piece a move takes', () => {
  const pgn = '[Event "a"]\n[FEN "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2"]\n\n2. e5d6 {+1.0/3} e8d7 (e8e7) 3. e1e2 1-0\n\n' +
              '[Event "b"]\n\n1. e2e4 e7e5 *\n';
  const games = readGames(pgn);
  assert.deepEqual(games.map(g => g.moves), [['e5d6', 'e8d7', 'e1e2'], ['e2e4', 'e7e5']]);
  assert.equal(games[0].fen, '4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2');
  assert.equal(capturedCentipawns(games[0].fen, 'e5d6'), 100);   // en passant
  assert.equal(capturedCentipawns('4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1', 'e4d5'), 1000);
  assert.equal(capturedCentipawns('4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1', 'e4e5'), 0);
});
