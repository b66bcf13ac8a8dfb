// The page's features, each case its main path, driven in headless
// Chromium as a person would (mouse, touch, keys, typing). The cases that
// show a feature keep screenshots at 1366x768 and 390x844 in the artefacts.
//   node tests/web/features.mjs NAME...   (no name: every case)
import {runCases, newPage, clickMove, shownFen, setNumber, loadText, setMode,
        waitFor, pageReady, shot, copied, fail, sleep} from './common.mjs';

const GAME_16 = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O';
const ANNOTATED = `[Event "Club championship"]
[Site "Home"]
[Date "2024.05.01"]
[Round "3"]
[White "Ann"]
[Black "Bob"]
[Result "1-0"]
[TimeControl "300+3"]

{A sharp game} 1. e4 {[%clk 0:05:01]} e5 {[%clk 0:05:02]} 2. Nf3 $1 {the best [%clk 0:04:58]} (2. f4 exf4
3. Nf3 (3. Bc4) 3... g5) 2... Nc6 {[%clk 0:04:59]} 3. Bb5 $6 a6 1-0`;
const DESKTOP = {width: 1366, height: 768}, PHONE = {width: 390, height: 844};

const current = (page) => page.$eval('#moves .current', (e) => e.textContent).catch(() => '');
// The person's turn, in check or not (a beginner's reply may give check).
const yourMove = (page, timeout = 20000) => waitFor(page,
  () => document.getElementById('status').textContent.startsWith('Your move'), timeout, 'not the person\'s move');

const CASES = {
  // Variations: made by playing from an earlier position, shown in
  // brackets, clickable, promoted, deleted.
  async tree(page) {
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await page.click('#back');
    await sleep(400);
    await clickMove(page, {from: 'd6', to: 'd5'});  // beside 8... O-O
    await sleep(400);
    const variation = await page.$$eval('#moves .variation .move', (s) => s.map((x) => x.textContent));
    if (variation.join() !== '8… d5') fail(`the variation reads ${variation}`);
    // Click the main line's last move, then the variation's move.
    await page.locator('#moves .mainline > .move').last().click();
    if ((await current(page)) !== 'O-O') fail(`clicking the last move shows ${await current(page)}`);
    await page.locator('#moves .variation .move').first().click();
    if ((await current(page)) !== '8… d5') fail('clicking the variation does not show it');
    await page.click('#promote');
    await sleep(200);
    const main = await page.$$eval('#moves .mainline > .move', (s) => s.map((x) => x.textContent));
    if (!main.at(-1).endsWith('d5') || main.length !== 16) fail(`after Promote the main line ends ${main.at(-1)}`);
    await page.click('#undo');  // delete the move shown: the promoted one
    await sleep(200);
    const after = await page.$$eval('#moves .move', (s) => s.map((x) => x.textContent));
    if (after.length !== 16 || after.some((m) => m.endsWith('d5'))) fail(`after Delete: ${after}`);
    // Two more variations, for the screenshot.
    await page.setViewportSize(DESKTOP);
    await page.locator('#moves .mainline > .move', {hasText: '7. Bb3'}).click();
    await sleep(600);
    await clickMove(page, {from: 'd7', to: 'd5'});
    await sleep(600);
    await page.locator('#moves .mainline > .move', {hasText: '3. Bb5'}).click();
    await sleep(600);
    await clickMove(page, {from: 'g8', to: 'f6'});
    await sleep(1500);
    if ((await page.$$('#moves .variation')).length !== 2) fail('the two variations are not shown');
    await shot(page, 'variations-desktop');
    await page.setViewportSize(PHONE);
    await sleep(800);
    await shot(page, 'variations-phone');
  },

  // A PGN with headers, comments, NAGs, variations and clocks comes back
  // out the same, and reads back to the same.
  async pgn_round_trip(page) {
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await setMode(page, 'analyse');
    await loadText(page, ANNOTATED);
    const clocks = await page.$$eval('.player .clock', (c) => c.map((x) => x.textContent).sort());
    if (clocks.join() !== '4:58,4:59') fail(`the recorded clocks read ${clocks}`);
    const first = await copied(page);
    for (const part of ['[Event "Club championship"]', '[White "Ann"]', '[Date "2024.05.01"]', '[TimeControl "300+3"]',
                        '{A sharp game}', '[%clk 0:05:01]', '2. Nf3 $1 {[%clk 0:04:58] the best}', '(2. f4 exf4 3. Nf3 (3. Bc4) 3... g5)',
                        '3. Bb5 $6', '1-0'])
      if (!first.replace(/\s+/g, ' ').includes(part)) fail(`the PGN out lacks ${part}:\n${first}`);
    await loadText(page, first);
    const second = await copied(page);
    if (second !== first) fail(`read back, the PGN changed:\n${first}\n---\n${second}`);
    const list = await page.$eval('#moves', (e) => e.textContent);
    if (!/Nf3!/.test(list) || !/Bb5\?!/.test(list) || !/A sharp game/.test(list)) fail(`the move list: ${list}`);
  },

  // A PGN of several games: the page asks which one.
  async multi_game(page) {
    await loadText(page, `[White "A"]\n[Black "B"]\n[Result "1-0"]\n\n1. e4 e5 1-0\n\n[White "C"]\n[Black "D"]\n[Result "0-1"]\n\n1. d4 d5 2. c4 0-1`);
    const options = await page.$$eval('#game-choice option', (o) => o.map((x) => x.textContent));
    if (options.length !== 3 || !/C – D/.test(options[2])) fail(`the chooser offers ${options}`);
    await page.selectOption('#game-choice', '1');
    await sleep(300);
    const moves = await page.$$eval('#moves .move', (s) => s.map((x) => x.textContent));
    if (moves.join(' ') !== '1. d4 d5 2. c4') fail(`the second game shows ${moves}`);
    if ((await page.$eval('#status', (e) => e.dataset.result)) !== '0-1') fail('the result is lost');
  },

  // A game in progress, its clocks and the settings survive a reload.
  async reload(page) {
    await page.selectOption('#time', '10+0');
    await page.selectOption('#board-theme', 'green');
    await page.click('#new-game');
    await yourMove(page);
    await clickMove(page, {from: 'e2', to: 'e4'});
    await yourMove(page);
    const before = await shownFen(page);
    const clock = await page.$eval('#player-bottom .clock', (e) => e.textContent);
    await page.reload();
    await pageReady(page);
    await sleep(500);
    if ((await shownFen(page)) !== before) fail(`after a reload the page shows ${await shownFen(page)}`);
    if ((await page.$eval('#time', (e) => e.value)) !== '10+0') fail('the time control is lost');
    if (!(await page.$('#board .cm-chessboard.green'))) fail('the board theme is lost');
    const after = await page.$eval('#player-bottom .clock', (e) => e.textContent);
    if (after > clock || !/^9:5\d$/.test(after)) fail(`the clock read ${clock} before the reload and ${after} after`);
    await clickMove(page, {from: 'd2', to: 'd4'});
    await yourMove(page);
    if ((await page.$$('#moves .move')).length !== 4) fail('the game does not go on after the reload');
    // Analyse with two lines, a variation and the move shown survive too.
    await setMode(page, 'analyse');
    await page.selectOption('#multipv', '2');
    await page.locator('#moves .move').first().click();
    await sleep(600);
    await clickMove(page, {from: 'c7', to: 'c5'});
    await sleep(300);
    await page.reload();
    await pageReady(page);
    await waitFor(page, () => document.querySelectorAll('#lines .score').length === 2, 20000, 'no two lines after a reload');
    if ((await current(page)) !== '1… c5' || (await page.$$('#moves .variation')).length !== 1)
      fail(`after a reload in Analyse the page shows ${await current(page)}`);
  },

  // Resign, draw offer, take back, hint, the result dialog and rematch.
  async play_controls(page, browser, url) {
    await page.setViewportSize(DESKTOP);
    await page.selectOption('#time', '5+3');
    await page.click('#new-game');
    await yourMove(page);
    await clickMove(page, {from: 'e2', to: 'e4'});
    await yourMove(page);
    await page.click('#hint');
    await waitFor(page, () => document.querySelector('#board .arrow'), 5000, 'no hint arrow');
    await page.click('#takeback');
    await yourMove(page);
    if ((await page.$$('#moves .move')).length !== 0) fail('take back left moves');
    await clickMove(page, {from: 'd2', to: 'd4'});
    await yourMove(page);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    const game = await copied(page);
    if (!/\[White "Player"\]/.test(game) || !/\[TimeControl "300\+3"\]/.test(game) || !/1\. d4 \{\[%clk 0:05:0\d/.test(game))
      fail(`the game's PGN lacks its players, time control or clocks:\n${game}`);
    await page.click('#draw');
    if (!/declines/.test(await page.$eval('#play-note', (e) => e.textContent))) fail('the draw was not declined');
    await shot(page, 'game-with-clocks-desktop');
    await page.selectOption('#time', '1+0');  // for a quick first move of the rematch
    await page.click('#resign');
    await waitFor(page, () => document.getElementById('result-dialog').open, 2000, 'no result dialog');
    if (!/White resigned\. 0-1/.test(await page.$eval('#result-text', (e) => e.textContent))) fail('the dialog does not say who resigned');
    await shot(page, 'result-dialog-desktop');
    await page.click('#rematch');
    await waitFor(page, () => document.getElementById('fen').value.split(' ')[1] === 'b' &&
      document.querySelectorAll('#moves .move').length === 1, 20000, 'the engine did not open the rematch');
    const bottom = await page.$eval('#player-bottom .name', (e) => e.textContent);
    if (bottom !== 'You' || (await page.$eval('#colour', (e) => e.value)) !== 'b') fail('the rematch did not swap colours');
    // A draw offer in an even ending with little left is taken.
    await page.selectOption('#colour', 'w');
    await loadText(page, '4k3/8/8/3r4/8/3R4/8/4K3 w - - 0 1');
    await yourMove(page);
    await page.click('#draw');
    await waitFor(page, () => document.getElementById('status').dataset.result === '1/2-1/2', 2000, 'the even draw was refused');
    // A phone, by touch: a game with clocks and the result dialog.
    const phone = await newPage(browser, url, {viewport: PHONE, touch: true});
    await phone.selectOption('#time', '3+2');
    await phone.tap('#new-game');
    await yourMove(phone);
    for (const [from, to] of [['e2', 'e4'], ['g1', 'f3']]) {
      for (const sq of [from, to]) {
        const box = await phone.locator(`#board .square[data-square="${sq}"]`).boundingBox();
        await phone.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      }
      await yourMove(phone);
    }
    await shot(phone, 'game-with-clocks-phone');
    await phone.tap('#resign');
    await sleep(300);
    await shot(phone, 'result-dialog-phone');
    const small = await phone.$$eval('button:not([hidden]), select', (xs) => xs.filter((x) => x.offsetParent)
      .map((x) => ({id: x.id || x.textContent, h: x.getBoundingClientRect().height})).filter((x) => x.h < 44));
    if (small.length) fail(`touch targets below 44 px: ${JSON.stringify(small)}`);
    if (phone.errors.length) fail(`the phone page reported errors: ${phone.errors.join('; ')}`);
  },

  // A move made while the engine thinks is played when it has answered.
  async premove(page) {
    await page.selectOption('#strength', 'full');  // a beginner answers at once
    await page.selectOption('#time', 'move');
    await setNumber(page, '#movetime', '2');
    await page.click('#new-game');
    await yourMove(page);
    await clickMove(page, {from: 'e2', to: 'e4'});
    await sleep(400);
    await clickMove(page, {from: 'g1', to: 'f3'});
    await waitFor(page, () => document.querySelectorAll('#moves .move').length >= 3, 15000, 'the premove was not played');
    const moves = await page.$$eval('#moves .move', (s) => s.map((x) => x.textContent));
    if (moves[2] !== '2. Nf3') fail(`the moves read ${moves}`);
  },

  // Analysis: three lines, an arrow for each, a preview on hover, and a
  // move of a line played into the tree by a click.
  async analysis_arrows(page, browser, url) {
    await page.setViewportSize(DESKTOP);
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await waitFor(page, () => new Set([...document.querySelectorAll('#lines li')].map((l) => l.dataset.move).filter(Boolean)).size === 3,
      20000, 'no three lines');
    await sleep(1500);
    const arrows = await page.$$eval('#board .arrow', (a) => a.map((x) => x.dataset.arrow));
    const lines = await page.$$eval('#lines li', (l) => l.map((x) => x.dataset.move));
    if (arrows.length !== 3 || !lines.every((m) => arrows.includes(m.slice(0, 4)))) fail(`arrows ${arrows} for lines ${lines}`);
    await shot(page, 'analysis-desktop');
    await page.hover('#lines li:nth-child(2)');
    await waitFor(page, () => !document.getElementById('preview').hidden && document.querySelector('#preview .piece'), 3000, 'no preview');
    await page.mouse.move(5, 5);
    const line = await page.$$eval('#lines li:first-child .pv-move', (m) => m.map((x) => x.textContent));
    await page.click('#lines li:first-child .pv-move:nth-of-type(2)');
    await sleep(300);
    const list = await page.$$eval('#moves .move', (s) => s.map((x) => x.textContent));
    if (!(await current(page)).endsWith(line[1]) || list.length !== 18) fail(`after clicking ${line[1]}: ${list}`);
    if (!/[♟♞♝♜♛]/.test(await page.$eval('#player-top .captured', (e) => e.textContent) + await page.$eval('#player-bottom .captured', (e) => e.textContent)) &&
        list.some((m) => m.includes('x'))) fail('no captured pieces shown');
    const phone = await newPage(browser, url, {viewport: PHONE, touch: true});
    await setMode(phone, 'analyse');
    await loadText(phone, GAME_16);
    await waitFor(phone, () => document.querySelectorAll('#lines .score').length >= 3, 20000, 'no three lines on the phone');
    await sleep(1500);
    await shot(phone, 'analysis-phone');
    await phone.close();
  },

  // The keys: ←/→, Home/End, ↑/↓ between variations, f, space.
  async keys(page) {
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await page.keyboard.press('Home');
    if (await current(page)) fail('Home does not go to the start');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    if ((await current(page)) !== 'e5') fail(`→ twice shows ${await current(page)}`);
    await page.keyboard.press('ArrowLeft');
    await sleep(1000);  // the board's animations
    await clickMove(page, {from: 'c7', to: 'c5'});
    await sleep(300);
    await page.keyboard.press('ArrowUp');
    if ((await current(page)) !== 'e5') fail(`↑ shows ${await current(page)}`);
    await page.keyboard.press('ArrowDown');
    if ((await current(page)) !== '1… c5') fail(`↓ shows ${await current(page)}`);
    await page.keyboard.press('End');
    await page.keyboard.press('Home');
    await page.keyboard.press('End');
    if ((await current(page)) !== 'O-O') fail(`End shows ${await current(page)}`);
    await page.keyboard.press('f');
    await sleep(1000);  // after the board's animations
    const a8 = await page.locator('#board .square[data-square="a8"]').boundingBox(), h1 = await page.locator('#board .square[data-square="h1"]').boundingBox();
    if (a8.y < h1.y) fail('f does not flip the board');
    await page.click('#back');  // space after a click on a button is still the analysis's key
    const shown = await current(page);
    await page.keyboard.press(' ');
    await waitFor(page, () => document.getElementById('stop').disabled, 2000, 'space does not stop the analysis');
    if ((await current(page)) !== shown) fail('space pressed the button clicked before');
    await page.keyboard.press(' ');
    await waitFor(page, () => !document.getElementById('stop').disabled, 2000, 'space does not start the analysis');
    // The sounds: a step sounds its move, and nothing sounds when muted.
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowRight');
    if ((await page.evaluate(() => window.tarvex.sound.last)) !== 'move') fail('a move made no sound');
    await page.click('#mute');
    if ((await page.$eval('#mute', (e) => e.getAttribute('aria-pressed'))) !== 'true') fail('mute does not switch');
    await page.evaluate(() => { window.tarvex.sound.last = null; });
    await page.keyboard.press('ArrowRight');
    if ((await page.evaluate(() => window.tarvex.sound.last)) !== null) fail('a muted page made a sound');
  },

  // No layout shift while the lines update: the shifts of a 20-step walk
  // back through a game in Analyse, at both sizes, all counted (also those
  // right after a click, which the browser's own figure leaves out).
  async layout_shift(page, browser, url) {
    for (const [size, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
      const p = size === 'phone' ? await newPage(browser, url, {viewport, touch: true}) : page;
      await p.setViewportSize(viewport);
      await setMode(p, 'analyse');
      await loadText(p, GAME_16 + ' 9. h3 Bb7 10. d4 Re8 11. Nbd2 Bf8 12. a3 h6');
      await waitFor(p, () => document.querySelectorAll('#lines .score').length >= 3, 20000, 'no lines');
      await p.evaluate(() => {
        window.shifts = 0;
        new PerformanceObserver((list) => { for (const e of list.getEntries()) window.shifts += e.value; })
          .observe({type: 'layout-shift'});
      });
      for (let i = 0; i < 20; ++i) {
        if (size === 'phone') await p.tap('#back');
        else await p.click('#back');
        await sleep(250);
      }
      await sleep(500);
      const cls = await p.evaluate(() => window.shifts);
      console.log(`cumulative layout shift of a 20-step walk (${size}): ${cls.toFixed(4)}`);
      if (cls >= 0.01) fail(`the walk shifted the layout by ${cls.toFixed(4)} (${size})`);
    }
  },

  // The opening's name for the position shown: the deepest named position
  // of its path, found by position (a transposition too), following the
  // steps, in a place that does not move the step buttons; none from a FEN.
  async opening_name(page, browser, url) {
    const opening = (p) => p.$eval('#opening', (e) => e.textContent);
    const backAt = async (p) => (await p.locator('#back').boundingBox()).y;
    await page.setViewportSize(DESKTOP);
    await setMode(page, 'analyse');
    await page.keyboard.press('Home');
    const y = await backAt(page);
    if (await opening(page)) fail(`the start is named ${await opening(page)}`);
    for (const [from, to] of [['e2', 'e4'], ['e7', 'e5'], ['g1', 'f3'], ['b8', 'c6'], ['f1', 'b5'], ['g8', 'f6']]) {
      await clickMove(page, {from, to});
      await sleep(350);
    }
    if ((await opening(page)) !== 'C65 Ruy Lopez: Berlin Defence') fail(`the Berlin is named ${await opening(page)}`);
    await shot(page, 'opening-desktop');
    for (const [key, name] of [['ArrowLeft', 'C60 Ruy Lopez'], ['ArrowLeft', 'C44 King\'s Knight Opening: Normal Variation'],
                               ['ArrowRight', 'C60 Ruy Lopez'], ['Home', '']]) {
      await page.keyboard.press(key);
      if ((await opening(page)) !== name) fail(`after ${key} the name is "${await opening(page)}", not "${name}"`);
      if ((await backAt(page)) !== y) fail(`the step buttons moved from y=${y} to ${await backAt(page)}`);
    }
    await loadText(page, '1. Nf3 d5 2. d4 (2. g3) 2... Nf6 3. Bf4 h6');
    if ((await opening(page)) !== 'D02 Queen\'s Pawn Game: London System, 2. Nf3') fail(`the London by transposition: ${await opening(page)}`);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    if ((await opening(page)) !== 'D02 Queen\'s Pawn Game: 2. Nf3') fail(`1. Nf3 d5 2. d4 is named ${await opening(page)}`);
    await loadText(page, 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1');
    if (await opening(page)) fail(`a FEN start is named ${await opening(page)}`);
    // A phone: the name fits beside the board, and so does the step row.
    const phone = await newPage(browser, url, {viewport: PHONE, touch: true});
    await setMode(phone, 'analyse');
    await loadText(phone, '1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 6. Bg5 e6 7. f4 Qb6');
    if (!/^B97 Sicilian Defence: Najdorf/.test(await opening(phone))) fail(`the phone names ${await opening(phone)}`);
    await phone.mouse.move(5, 5);
    await phone.evaluate(() => window.scrollTo(0, document.getElementById('moves-panel').offsetTop - 420));
    await sleep(1000);
    await shot(phone, 'opening-phone');
    const overflowing = await phone.$$eval('.nav button, #opening', (xs) => xs.filter((x) => x.offsetParent && x.id !== 'opening'
      ? x.scrollWidth > x.clientWidth : x.parentElement.scrollWidth > x.parentElement.clientWidth).map((x) => x.id));
    if (overflowing.length) fail(`on a phone these overflow: ${overflowing}`);
    await phone.close();
  },

  // The dark theme, and the page at both sizes in it.
  async look(page, browser, url) {
    await page.setViewportSize(DESKTOP);
    await page.selectOption('#theme', 'dark');
    const bg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    if (bg !== 'rgb(30, 31, 34)') fail(`the dark theme's background is ${bg}`);
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await waitFor(page, () => document.querySelectorAll('#lines .score').length >= 3, 20000, 'no lines');
    await sleep(1000);
    await shot(page, 'dark-desktop');
    const phone = await newPage(browser, url, {viewport: PHONE, touch: true, colorScheme: 'dark'});
    const phoneBg = await phone.evaluate(() => getComputedStyle(document.body).backgroundColor);
    if (phoneBg !== 'rgb(30, 31, 34)') fail(`a dark system gives a ${phoneBg} page`);
    const wide = await phone.evaluate(() => document.documentElement.scrollWidth);
    if (wide > 390) fail(`the phone page is ${wide} px wide`);
    await shot(phone, 'dark-phone');
    await phone.close();
  },
};

await runCases(CASES);
