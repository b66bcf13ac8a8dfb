// Faults of the page, one case each, driven in headless Chromium as a
// person would (clicks, keys, typing); each fails on the page before its
// mending.
//   node tests/web/faults.mjs NAME...   (no name: every case)
import {pathToFileURL} from 'node:url';
import path from 'node:path';
import {runCases, newPage, clickSquare, clickMove, shownFen, setNumber, loadText, setMode,
        waitFor, consoleLog, webDir, artefactDir, fail, sleep} from './common.mjs';

const MATE_PGN = '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7#';
const GAME_16 = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O';

const mainMoves = (page) => page.$$eval('#moves .mainline > .move', (s) => s.map((x) => x.textContent));
const status = (page) => page.$eval('#status', (e) => e.textContent);
const loadError = (page) => page.$eval('#load-error', (e) => e.textContent);

const CASES = {
  // A flag fall against a side that cannot mate is a draw.
  async flag_against_bare_king(page) {
    await page.selectOption('#time', 'custom');
    await setNumber(page, '#clock-minutes', '0.1');
    await setNumber(page, '#clock-increment', '0');
    await page.selectOption('#colour', 'w');
    await loadText(page, '4k3/8/8/8/8/8/8/3QK3 w - - 0 1');
    await waitFor(page, () => document.getElementById('status').dataset.over === '1', 15000, 'no flag fall');
    const result = await page.$eval('#status', (e) => e.dataset.result);
    if (result !== '1/2-1/2') fail(`a flag fall against a bare king gives ${result}: "${await status(page)}"`);
  },

  // Positions that cannot arise are refused with a message; the game stays.
  async illegal_fen(page) {
    for (const fen of ['4k3/8/8/8/8/8/4R3/4K3 w - - 0 1', '4k3/pppppppp/pppppppp/8/8/8/8/4K3 w - - 0 1',
                       'k7/8/8/8/8/8/8/7K w - - 0 1 extra', 'kk6/8/8/8/8/8/8/7K w - - 0 1', 'P3k3/8/8/8/8/8/8/4K3 w - - 0 1',
                       '4k3/8/8/8/8/8/8/4K3 w - e6 0 1']) {
      for (const mode of ['play', 'analyse']) {
        await setMode(page, mode);
        const before = await shownFen(page);
        await loadText(page, fen);
        const error = await loadError(page);
        if (!/cannot|has|fields|square/.test(error)) fail(`${fen} in ${mode}: no refusal ("${error}")`);
        if ((await shownFen(page)) !== before) fail(`${fen} in ${mode}: the position changed`);
      }
    }
    await loadText(page, '4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1');
    if (!/castling/.test(await loadError(page))) fail('castling rights without rooks are dropped without a note');
    if ((await shownFen(page)).split(' ')[2] !== '-') fail(`castling rights kept: ${await shownFen(page)}`);
  },

  // A search typed at the console does not take the page's engine away.
  async console_go(page) {
    await page.click('#engine-panel summary');
    await page.fill('#console-input', 'go infinite');
    await page.press('#console-input', 'Enter');
    await sleep(300);
    await clickMove(page, {from: 'e2', to: 'e4'});
    await waitFor(page, () => document.getElementById('status').textContent.startsWith('Your move') &&
      document.getElementById('fen').value.split(' ')[1] === 'w', 15000, 'no answer after a console "go"');
    if (/not legal/.test(await page.$eval('#messages', (e) => e.textContent))) fail('an illegal answer was reported');
  },

  // At the end of a game the lines are cleared and say why.
  async lines_at_game_end(page) {
    await setMode(page, 'analyse');
    await loadText(page, MATE_PGN);
    await page.click('#back');
    await waitFor(page, () => document.querySelector('#lines .score'), 20000, 'no lines before the mate');
    await page.click('#forward');
    await sleep(500);
    const lines = await page.$eval('#lines', (e) => ({scores: e.querySelectorAll('.score').length, text: e.textContent}));
    if (lines.scores || !/Checkmate/.test(lines.text)) fail(`at the mate the lines show ${JSON.stringify(lines)}`);
    await loadText(page, '4k3/8/8/8/8/8/8/4K3 w - - 0 1');
    await sleep(300);
    if (!/insufficient material/.test(await page.$eval('#lines', (e) => e.textContent))) fail('K v K shows no reason');
  },

  // A move from an earlier position becomes a variation.
  async move_from_earlier_position(page) {
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await page.click('#back');
    await page.click('#back');
    await sleep(700);  // the board's two animations
    await clickMove(page, {from: 'h2', to: 'h3'});
    await sleep(300);
    const main = await mainMoves(page);
    const variation = await page.$$eval('#moves .variation .move', (s) => s.map((x) => x.textContent));
    if (main.length !== 16 || variation.join() !== '8. h3') fail(`main line ${main.length} plies, variation ${variation}`);
  },

  // Delete move in Analyse deletes the move shown.
  async undo_in_analyse(page) {
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await page.click('#back');
    await page.click('#back');
    await page.click('#undo');
    await sleep(300);
    const main = await mainMoves(page);
    const current = await page.$eval('#moves .current', (e) => e.textContent).catch(() => '');
    if (main.length !== 13 || current !== '7. Bb3') fail(`after Delete move: ${main.length} plies, shown ${current}`);
  },

  // Opened from a file the page says how to serve it.
  async opened_from_file(_, browser) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(path.join(webDir, 'index.html')).href);
    await sleep(1000);
    const notice = await page.$('#not-served');
    if (!notice || !(await notice.isVisible()) || !/web\/serve\.sh/.test(await notice.textContent()))
      fail('opened from a file the page says nothing');
  },

  // A pasted PGN keeps its headers, comments, variations and result.
  async pgn_kept(page) {
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    const pgn = '[Event "Club"]\n[White "Ann"]\n[Black "Bob"]\n[Result "1-0"]\n\n1. e4 {best by test} e5 (1... c5 2. Nf3) 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0';
    await loadText(page, pgn);
    await sleep(300);
    if ((await page.$eval('#status', (e) => e.dataset.result)) !== '1-0') fail(`a won game shows "${await status(page)}"`);
    const list = await page.$eval('#moves', (e) => e.textContent);
    if (!/best by test/.test(list) || !/c5/.test(list)) fail(`the move list lost the comment or variation: ${list}`);
    await page.click('#copy-pgn');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    for (const part of ['[White "Ann"]', '[Result "1-0"]', '{best by test}', '(1... c5 2. Nf3)', '1-0'])
      if (!copied.includes(part)) fail(`Copy PGN lost ${part}:\n${copied}`);
  },

  // The step buttons stay put while the lines update.
  async step_buttons_stay(page) {
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await waitFor(page, () => document.querySelector('#lines .score'), 20000, 'no lines');
    // The button's place at every frame while it is clicked (twice quickly,
    // then twice more) and the lines update.
    await page.evaluate(() => {
      const back = document.getElementById('back');
      window.backPlaces = new Set();
      const watch = () => {
        window.backPlaces.add(Math.round(back.getBoundingClientRect().y));
        if (window.backPlaces) requestAnimationFrame(watch);
      };
      watch();
    });
    await page.click('#back');
    await page.click('#back');
    await sleep(1000);
    await page.click('#back');
    await page.click('#back');
    await sleep(1000);
    const places = await page.evaluate(() => [...window.backPlaces]);
    if (places.length > 1) fail(`the back button moved between ${places.join(', ')}`);
    const current = await page.$eval('#moves .current', (e) => e.textContent);
    if (current !== 'b5') fail(`four clicks on back show ${current}`);
  },

  // The bar's text is legible, it follows the engine in Play, and flips.
  async eval_bar(page) {
    const text = await page.$eval('#eval-text', (e) => {
      const s = getComputedStyle(e);
      return {size: parseFloat(s.fontSize), mode: s.writingMode};
    });
    if (text.size < 11 || text.mode !== 'horizontal-tb') fail(`the bar's text: ${JSON.stringify(text)}`);
    await clickMove(page, {from: 'e2', to: 'e4'});
    await waitFor(page, () => document.getElementById('status').textContent.startsWith('Your move'), 15000, 'no reply');
    if (!(await page.$eval('#eval-text', (e) => e.textContent))) fail('the bar shows nothing in Play');
    const contrast = await page.$eval('#eval-text', (e) => {
      const r = e.getBoundingClientRect();
      const under = document.elementsFromPoint(r.x + r.width / 2, r.y + r.height / 2).find((x) => x !== e);
      const rgb = (c) => c.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
      });
      const lum = (c) => { const [r, g, b] = rgb(c); return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
      const a = lum(getComputedStyle(e).color), b = lum(getComputedStyle(under).backgroundColor);
      return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
    });
    if (contrast < 4.5) fail(`the bar's text has a contrast of ${contrast.toFixed(1)}:1`);
    const whiteAtBottom = async () => {
      const bar = await page.locator('#eval-bar').boundingBox(), white = await page.locator('#eval-bar .white-part').boundingBox();
      return Math.abs(white.y + white.height - (bar.y + bar.height)) < 2;
    };
    if (!(await whiteAtBottom())) fail('White\'s part is not at the bottom');
    await page.keyboard.press('f');
    await sleep(300);
    if (await whiteAtBottom()) fail('the bar does not flip with the board');
  },

  // A setting out of range shows the value used, or is refused.
  async bad_settings(page) {
    await page.selectOption('#strength', 'level');
    await setNumber(page, '#elo', '3000');
    const elo = await page.$eval('#elo', (e) => e.value);
    if (elo === '3000' || !/used/.test(await page.$eval('#setting-note', (e) => e.textContent))) fail(`Elo 3000 shows ${elo}`);
    await setNumber(page, '#elo', '');
    if ((await page.$eval('#elo', (e) => e.value)) !== elo) fail('an empty Elo changed the level');
    await clickMove(page, {from: 'e2', to: 'e4'});
    await waitFor(page, () => document.getElementById('status').textContent.startsWith('Your move'), 15000, 'no reply');
    if (!(await consoleLog(page)).includes(`setoption name UCI_Elo value ${elo}`)) fail(`the engine was not sent Elo ${elo}`);
    await page.selectOption('#time', 'move');
    for (const bad of ['0', '-5']) {
      await setNumber(page, '#movetime', bad);
      if ((await page.$eval('#movetime', (e) => e.value)) !== '0.05') fail(`a move time of ${bad} shows ${await page.$eval('#movetime', (e) => e.value)}`);
    }
  },

  // Play, Analyse and Play again keeps the clock.
  async clock_kept_over_analysis(page) {
    await page.selectOption('#time', '3+2');
    await page.click('#new-game');
    await clickMove(page, {from: 'e2', to: 'e4'});
    await waitFor(page, () => document.getElementById('status').textContent.startsWith('Your move'), 15000, 'no reply');
    await setMode(page, 'analyse');
    await sleep(500);
    await setMode(page, 'play');
    await clickMove(page, {from: 'd2', to: 'd4'});
    await waitFor(page, () => document.getElementById('status').textContent.startsWith('Your move'), 15000, 'no reply');
    const gos = (await consoleLog(page)).match(/> go .*/g);
    if (!/wtime/.test(gos.at(-1))) fail(`after Analyse the engine was sent ${gos.at(-1)}`);
    if (!(await page.locator('#player-bottom .clock').isVisible())) fail('no clock after Analyse');
  },

  // A bad FEN rank is named in words.
  async fen_error_words(page) {
    await loadText(page, 'rnbqkbnr/pppppppp/8/8/4X3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
    const error = await loadError(page);
    if (!/rank 4/.test(error) || /Expected/.test(error)) fail(`a bad rank gives "${error}"`);
  },

  // A click elsewhere while the board animates a move clicked on it (New
  // game right after the mate) made cm-chessboard warn "invalid square
  // null" (about 80 times in a soak of 100 games).
  async click_during_move_animation(page) {
    await page.selectOption('#colour', 'w');
    await page.selectOption('#time', 'move');
    await setNumber(page, '#movetime', '0.2');
    for (let i = 0; i < 3; ++i) {
      await loadText(page, '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1');
      await waitFor(page, () => document.getElementById('status').textContent === 'Your move', 10000, 'not the person\'s move');
      await clickMove(page, {from: 'a1', to: 'a8'});
      await waitFor(page, () => document.getElementById('result-dialog').open, 5000, 'no result dialog after the mate');
      await page.click('#dialog-new');
      await waitFor(page, () => document.getElementById('status').textContent === 'Your move', 10000, 'no new game');
      await clickMove(page, {from: 'e2', to: 'e4'});
      await waitFor(page, () => document.querySelectorAll('#moves .move').length === 2, 20000, 'no answer to 1. e4');
    }
    if (page.warnings.length) fail(`the board warned: ${page.warnings.join('; ')}`);
  },

  // The smaller ones.
  async smaller(page) {
    // The king in check is marked.
    await setMode(page, 'analyse');
    await loadText(page, '4k3/8/8/8/8/8/4R3/4K3 b - - 0 1');
    await sleep(300);
    if (!(await page.$('#board .marker-circle-danger-filled'))) fail('the king in check is not marked');
    // The promotion dialog opens on the promotion square.
    await loadText(page, '8/P6k/8/8/8/8/8/4K3 w - - 0 1');
    await sleep(300);
    await clickSquare(page, 'a7');
    await clickSquare(page, 'a8');
    await sleep(400);
    const dialog = await page.locator('#board .promotion-dialog').boundingBox();
    const square = await page.locator('#board .square[data-square="a8"]').boundingBox();
    if (Math.abs(dialog.x - square.x) > 1 || Math.abs(dialog.y - square.y) > 1)
      fail(`the promotion dialog opens at ${dialog.x},${dialog.y}, the square is at ${square.x},${square.y}`);
    await page.locator('#board .promotion-dialog-button[data-piece="wq"]').click();
    await sleep(300);
    // After the Lines select, the arrow keys step through the game.
    await loadText(page, GAME_16);
    await page.selectOption('#multipv', '2');
    await page.keyboard.press('ArrowLeft');
    await sleep(300);
    if ((await page.$eval('#multipv', (e) => e.value)) !== '2') fail('ArrowLeft changed the Lines select');
    if ((await page.$eval('#moves .current', (e) => e.textContent)) !== '8. c3') fail('ArrowLeft did not step back');
    // Pasting a position keeps "You play".
    await setMode(page, 'play');
    await page.selectOption('#colour', 'w');
    await loadText(page, 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1');
    if ((await page.$eval('#colour', (e) => e.value)) !== 'w') fail('pasting a position changed "You play"');
    // The Play panel is for Play only.
    await setMode(page, 'analyse');
    if (await page.locator('#play-panel').isVisible()) fail('the Play panel shows in Analyse');
  },

  // On a phone the lines and the moves scroll beneath the board.
  async phone_layout(_, browser, url) {
    const page = await newPage(browser, url, {viewport: {width: 390, height: 844}, touch: true});
    await setMode(page, 'analyse');
    await loadText(page, GAME_16);
    await waitFor(page, () => document.querySelectorAll('#lines .score').length >= 3, 20000, 'no three lines');
    const boxes = () => page.evaluate(() => Object.fromEntries(['board', 'lines li:nth-child(3)', 'moves'].map((s) => {
      const r = document.querySelector('#' + s).getBoundingClientRect();
      return [s.split(' ')[0], {top: Math.round(r.top), bottom: Math.round(r.bottom)}];
    })));
    const unscrolled = await boxes();
    if (unscrolled.lines.bottom > 844 || unscrolled.moves.bottom > 844)
      fail(`the third line or the moves are below the fold: ${JSON.stringify(unscrolled)}`);
    // Scrolled down, as a thumb would: the board stays in view.
    await page.mouse.move(200, 700);
    await page.mouse.wheel(0, 600);
    await sleep(300);
    await page.screenshot({path: path.join(artefactDir(), 'phone-scrolled.png')});
    const scrolled = await boxes();
    if (scrolled.board.top < 0 || scrolled.board.bottom > 844) fail(`scrolling moved the board away: ${JSON.stringify(scrolled)}`);
    const wide = await page.evaluate(() => document.documentElement.scrollWidth);
    if (wide > 390) fail(`the page is ${wide} px wide`);
  },
};

await runCases(CASES);
