// Chess960 on the page, driven in headless Chromium as a person would: a
// start by its number (the back ranks checked against the project's own
// numbering, tools/lib/chess960.py), castling by dragging the king onto
// its rook with the engine answering, and a Chess960 PGN read and written.
// The game's screenshots at 1366x768 and 390x844 go to the artefacts.
//   node tests/web/chess960.mjs NAME...   (no name: every case)
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {runCases, shownFen, setNumber, loadText, setMode, consoleLog,
        waitFor, pageReady, shot, copied, root, fail, sleep} from './common.mjs';

const DESKTOP = {width: 1366, height: 768}, PHONE = {width: 390, height: 844};

// White's back rank of start `n`, files a..h, from tools/lib/chess960.py.
function backRank(n) {
  const code = `import sys; sys.path.insert(0, ${JSON.stringify(path.join(root, 'tools', 'lib'))}); ` +
    `import chess960; print(chess960.back_rank(${n}))`;
  return execFileSync('python3', ['-c', code], {encoding: 'utf8'}).trim();
}

// The pieces shown on a rank of the board, files a..h ('' for empty).
const shownRank = (page, rank) => page.$$eval('#board .pieces g[data-square]', (pieces, r) => {
  const at = {};
  for (const p of pieces) {
    const square = p.getAttribute('data-square');
    if (square && square[1] === String(r)) at[square[0]] = p.getAttribute('data-piece');
  }
  return [...'abcdefgh'].map((f) => at[f] || '').join(',');
}, rank);

const startNumber = async (page, n) => {
  await setNumber(page, '#c960-number', n);
  await page.click('#c960-start');
  await sleep(300);
};

const yourMove = async (page, timeout = 20000) => {
  const ok = await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Your move'), null,
                                        {timeout}).then(() => true, () => false);
  if (ok) return;
  const status = await page.$eval('#status', (e) => e.textContent);
  const log = (await consoleLog(page)).split('\n').slice(-12).join(' | ');
  fail(`not the person's move: the status reads "${status}"; the engine console ends: ${log}`);
};

// Drags the piece on `from` to `to` with the mouse, as a person would.
async function drag(page, from, to) {
  const box = async (s) => page.locator(`#board .square[data-square="${s}"]`).boundingBox();
  const a = await box(from), b = await box(to);
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2);
  await page.mouse.down();
  for (let i = 1; i <= 8; ++i)
    await page.mouse.move(a.x + a.width / 2 + (b.x - a.x) * i / 8, a.y + a.height / 2 + (b.y - a.y) * i / 8);
  await page.mouse.up();
  await sleep(300);
}

const CASES = {
  // Starts by number: the back ranks as numbered, both sides alike, in
  // Play and in Analyse; the engine is told; a bad number is refused; a
  // random start; the position kept across a reload.
  async start_by_number(page) {
    for (const [mode, n] of [['play', 0], ['play', 959], ['analyse', 518], ['analyse', 345]]) {
      await setMode(page, mode);
      await startNumber(page, n);
      const rank = backRank(n);
      const white = [...rank].map((p) => 'w' + p.toLowerCase()).join(','), black = white.replace(/w/g, 'b');
      if ((await shownRank(page, 1)) !== white || (await shownRank(page, 8)) !== black)
        fail(`start ${n} (${mode}) shows ${await shownRank(page, 1)} / ${await shownRank(page, 8)}, not ${rank}`);
      const fen = await shownFen(page);
      if (fen !== `${rank.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${rank} w KQkq - 0 1`) fail(`start ${n}: the FEN ${fen}`);
    }
    await waitFor(page, () => document.querySelectorAll('#lines .score').length >= 1, 20000, 'no analysis of a Chess960 start');
    if (!/setoption name UCI_Chess960 value true/.test(await consoleLog(page))) fail('the engine was not set to Chess960');
    const before = await shownFen(page);
    await startNumber(page, 960);
    if (!/numbered 0 to 959/.test(await page.$eval('#load-error', (e) => e.textContent))) fail('start 960 is not refused');
    if ((await shownFen(page)) !== before) fail('a refused number changed the position');
    await setNumber(page, '#c960-number', '');
    await page.click('#c960-start');
    await sleep(300);
    const note = await page.$eval('#load-error', (e) => e.textContent);
    const n = Number(/position (\d+)/.exec(note)?.[1]);
    if (!Number.isInteger(n) || !(await shownFen(page)).endsWith(`/${backRank(n)} w KQkq - 0 1`)) fail(`a random start: ${note}`);
    const random = await shownFen(page);
    await page.reload();
    await pageReady(page);
    await sleep(500);
    if ((await shownFen(page)) !== random) fail(`after a reload the page shows ${await shownFen(page)}`);
    await waitFor(page, () => document.querySelectorAll('#lines .score').length >= 1, 20000, 'no analysis after a reload');
  },

  // A game from start 192 (BBQNRKNR): after Ng1-f3 the player drags the
  // king f1 onto its rook h1, which castles (king g1, rook f1); the engine,
  // told the move as f1h1, answers with a legal move; the game survives a
  // reload and goes on. Screenshots of the game at both sizes.
  async castle_by_drag(page) {
    await page.setViewportSize(DESKTOP);
    await page.selectOption('#colour', 'w');
    await page.selectOption('#time', 'move');
    await page.selectOption('#strength', 'full');  // a beginner's reply may check and forbid the castling
    await setNumber(page, '#movetime', '0.3');
    await startNumber(page, 192);
    await yourMove(page);
    await drag(page, 'g1', 'f3');
    await yourMove(page);
    await drag(page, 'f1', 'h1');
    await yourMove(page);
    const moves = await page.$$eval('#moves .move', (s) => s.map((x) => x.textContent));
    if (moves.length !== 4 || moves[2] !== '2. O-O') fail(`the game reads ${moves}`);
    const fen = await shownFen(page);
    if (fen.split(' ')[0].split('/')[7] !== 'BBQNRRK1')
      fail(`after O-O the first rank is ${fen.split(' ')[0].split('/')[7]}`);
    const log = await consoleLog(page);
    if (!/position fen \S+ w KQkq - 0 1 moves g1f3 \S+ f1h1$/m.test(log)) fail(`the engine was not sent f1h1: ${log.split('\n').filter((l) => /position/.test(l)).join('; ')}`);
    const status = await page.$eval('#status', (e) => e.textContent);
    if (/not legal/.test(await page.$eval('#play-note', (e) => e.textContent).catch(() => '')) || status !== 'Your move')
      fail(`after castling: ${status}`);
    await shot(page, 'chess960-desktop');
    await page.setViewportSize(PHONE);
    await page.reload();  // the game comes back from local storage
    await pageReady(page);
    await sleep(500);
    const after = await page.$$eval('#moves .move', (s) => s.map((x) => x.textContent));
    if (after.join() !== moves.join() || (await shownFen(page)) !== fen) fail(`after a reload the game reads ${after}`);
    await shot(page, 'chess960-phone');
    await drag(page, 'e2', 'e4');  // the game goes on after the reload
    await waitFor(page, () => document.querySelectorAll('#moves .move').length === 6, 20000, 'no answer after a reload');
  },

  // A Chess960 PGN (Shredder-FEN castling field, castling both ways) is
  // read and written back with its Variant, SetUp and FEN, and reads back
  // the same; a pasted Shredder-FEN starts a Chess960 analysis.
  async pgn_round_trip(page) {
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await setMode(page, 'analyse');
    const pgn = `[Event "Chess960 test"]\n[White "A"]\n[Black "B"]\n[Result "*"]\n[Variant "Chess960"]\n[SetUp "1"]\n` +
      `[FEN "rknnbbqr/pppppppp/8/8/8/8/PPPPPPPP/RKNNBBQR w HAha - 0 1"]\n\n` +
      `1. d4 d5 2. Nd3 Nd6 3. Nc3 Nc6 4. O-O-O {long} O-O-O 5. e3 *`;
    await loadText(page, pgn);
    const moves = await page.$$eval('#moves .move', (s) => s.map((x) => x.textContent));
    if (moves.length !== 9 || moves[6] !== '4. O-O-O') fail(`the game reads ${moves} (${await page.$eval('#load-error', (e) => e.textContent)})`);
    await page.locator('#moves .move', {hasText: '4. O-O-O'}).click();
    await sleep(200);
    if (!(await shownFen(page)).includes('/2KRBBQR ')) fail(`after 4. O-O-O the FEN is ${await shownFen(page)}`);
    const first = await copied(page);
    for (const part of ['[Variant "Chess960"]', '[SetUp "1"]', '[FEN "rknnbbqr/pppppppp/8/8/8/8/PPPPPPPP/RKNNBBQR w KQkq - 0 1"]',
                        '4. O-O-O {long} 4... O-O-O 5. e3 *'])
      if (!first.replace(/\s+/g, ' ').includes(part)) fail(`the PGN out lacks ${part}:\n${first}`);
    await loadText(page, first);
    const second = await copied(page);
    if (second !== first) fail(`read back, the PGN changed:\n${first}\n---\n${second}`);
    // A FEN with the rooks' files for castling is a Chess960 position;
    // a standard game's PGN has no Variant.
    await loadText(page, 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1');
    if ((await shownFen(page)) !== 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1' || !/\[Variant "Chess960"\]/.test(await copied(page)))
      fail(`a Shredder-FEN gives ${await shownFen(page)} (${await page.$eval('#load-error', (e) => e.textContent)})`);
    await loadText(page, '1. e4 e5 *');
    if (/Variant/.test(await copied(page))) fail('a standard game is written as Chess960');
  },
};

await runCases(CASES);
