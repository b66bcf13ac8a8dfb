// Analysis in the page: three lines with three distinct first moves, each
// legal in the shown position; "isready" typed at the page's engine console
// is answered while the search goes on; Stop ends the search within 200 ms
// (from the click to the engine's "bestmove" on the page); stepping back
// through the game restarts the analysis on the position shown. A
// screenshot goes to the artefacts.
//   node tests/web/analysis.mjs [--single]
// --single serves the page without cross-origin isolation, so that it runs
// the single-threaded engine.
import path from 'node:path';
import {serve, openPage, shownFen, artefactDir, chessJs, fail} from './common.mjs';

const single = process.argv.includes('--single');
const STOP_LIMIT_MS = 200;
const PGN = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7';

const {Chess} = await chessJs();
const server = await serve({isolated: !single});
const {browser, page} = await openPage(server.url);
const build = await page.$eval('body', (b) => b.dataset.build);
if (build !== (single ? 'single' : 'threads')) fail(`the page loaded the ${build} engine`);
if (single && !/single-threaded/i.test(await page.$eval('#build-note', (e) => e.textContent)))
  fail('the page does not say that the engine is single-threaded');

// The lines shown: [{move, score}], and the FEN they belong to.
const shownLines = () => page.$$eval('#lines li', (items) =>
  items.map((li) => ({move: li.dataset.move, score: li.querySelector('.score').textContent,
                      wdl: li.querySelector('.wdl')?.textContent, pv: li.querySelector('.pv').textContent})));
// An engine that offers UCI_ShowWDL prints win/draw/loss, which every line shows.
const showsWdl = /^< option name UCI_ShowWDL /m.test(await page.$eval('#console-log', (e) => e.textContent));

async function waitForLines(count) {
  await page.waitForFunction((n) => {
    const items = [...document.querySelectorAll('#lines li')];
    return items.length >= n && new Set(items.map((li) => li.dataset.move)).size >= n;
  }, count, {timeout: 30000}).catch(() => fail(`fewer than ${count} distinct lines shown`));
  const fen = await shownFen(page);
  const lines = await shownLines();
  for (const line of lines) {
    const chess = new Chess(fen);
    try {
      chess.move({from: line.move.slice(0, 2), to: line.move.slice(2, 4), promotion: line.move[4]});
    } catch {
      fail(`the line ${line.move} (${line.pv}) is not legal in ${fen}`);
    }
    if (!/^([+-]?\d+\.\d\d|#-?\d+)/.test(line.score)) fail(`a line's score reads "${line.score}"`);
    if (showsWdl && !/^W \d+% D \d+% L \d+%$/.test(line.wdl || '')) fail(`a line's win/draw/loss reads "${line.wdl}"`);
  }
  return lines;
}

await page.check('input[name=mode][value=analyse]');
await page.fill('#load-text', PGN);
await page.click('#load');
await page.selectOption('#multipv', '3');
const lines = await waitForLines(3);
console.log('lines:', lines.map((l) => `${l.score} ${l.wdl || ''} ${l.pv}`).join(' | '));

// "isready" during the search, typed at the engine console.
await page.click('#engine-panel summary');
const readyBefore = await page.$eval('#console-log', (e) => (e.textContent.match(/^< readyok$/gm) || []).length);
const bestmoves = () => page.$eval('#console-log', (e) => (e.textContent.match(/^< bestmove/gm) || []).length);
const bestmovesBefore = await bestmoves();
await page.fill('#console-input', 'isready');
await page.press('#console-input', 'Enter');
await page.waitForFunction((n) => (document.getElementById('console-log').textContent.match(/^< readyok$/gm) || []).length > n,
                           readyBefore, {timeout: 2000}).catch(() => fail('no readyok during the search'));
const stillSearching = await page.$eval('#thinking', (e) => !e.classList.contains('off'));
const bestmoveSeen = (await bestmoves()) > bestmovesBefore;
if (!stillSearching || bestmoveSeen) fail('the search did not go on after isready');

// Step back: the analysis restarts on the position shown.
await page.click('#back');
const backFen = await shownFen(page);
if (backFen === new Chess().fen()) fail('stepping back did not change the position');
await waitForLines(3);
const newFen = await shownFen(page);
if (newFen !== backFen) fail('the position changed while waiting');
await page.waitForTimeout(1000);
await page.screenshot({path: path.join(artefactDir(), single ? 'analysis-single.png' : 'analysis.png')});

// Stop: from the click to the engine's answer on the page.
const stopMs = await page.evaluate(() => new Promise((resolve) => {
  const log = document.getElementById('console-log');
  const start = performance.now();
  const observer = new MutationObserver(() => {
    if (/< bestmove [^\n]*\n?$/.test(log.textContent)) {
      observer.disconnect();
      resolve(performance.now() - start);
    }
  });
  observer.observe(log, {childList: true, characterData: true, subtree: true});
  document.getElementById('stop').click();
}));
console.log(`stop answered in ${stopMs.toFixed(1)} ms`);
if (stopMs > STOP_LIMIT_MS) fail(`stop took ${stopMs.toFixed(0)} ms`);
await page.waitForFunction(() => document.getElementById('thinking').classList.contains('off'), null, {timeout: 2000})
  .catch(() => fail('the page still shows the engine thinking after stop'));
if (page.errors.length) fail(`the page reported errors: ${page.errors.join('; ')}`);
await browser.close();
server.stop();
console.log('1 passed, 0 failed');
