// Measures the page's game review: the first 40 moves of the first game
// that long in tools/review/data/games.pgn reviewed at 0.5 s a position, in headless
// Chromium, on the page with threads (the review uses 4) and on the page
// without cross-origin isolation (the single-threaded engine). Screenshots
// of the reviewed game (threads) go to the artefacts.
//   node tests/web/review_speed.mjs [--seconds 0.5] [--moves 40] [--single-only | --threads-only]
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {serve, openBrowser, newPage, recordSent, sentLines, setMode, loadText, setNumber, waitFor, chessJs, root, artefactDir, sleep} from './common.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const seconds = Number(arg('seconds', '0.5')), moves = Number(arg('moves', '40'));

// The game in SAN from its UCI moves.
async function game() {
  const {Chess} = await chessJs();
  const text = readFileSync(path.join(root, 'tools/review/data/games.pgn'), 'utf8').split(/\n(?=\[Event )/)
    .find((g) => Number(/\[PlyCount "(\d+)"\]/.exec(g)?.[1]) >= 2 * moves);
  const fen = /\[FEN "([^"]+)"\]/.exec(text)?.[1];
  const body = text.replace(/^\[.*\]\s*$/gm, '').replace(/\{[^}]*\}/g, ' ');
  const uci = body.split(/\s+/).filter((w) => /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(w)).slice(0, 2 * moves);
  const chess = fen ? new Chess(fen) : new Chess();
  for (const m of uci) chess.move({from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4]});
  return chess.pgn();
}

// The reviewed game at the first mistake or blunder, at 1366x768 and 390x844.
async function screenshots(page) {
  const bad = page.locator('#moves .mainline > .move.mistake, #moves .mainline > .move.blunder').first();
  for (const [name, viewport] of [['review-40-moves-desktop', {width: 1366, height: 768}], ['review-40-moves-phone', {width: 390, height: 844}]]) {
    await page.setViewportSize(viewport);
    await sleep(300);
    if (await bad.count()) await bad.click();
    await page.evaluate(() => window.scrollTo(0, 0));
    await sleep(800);
    await page.screenshot({path: path.join(artefactDir(), `${name}.png`)});
  }
}

async function measure(isolated, pgn) {
  const server = await serve({isolated});
  const browser = await openBrowser();
  const page = await newPage(browser, server.url);
  await recordSent(page);
  await setMode(page, 'analyse');
  await loadText(page, pgn);
  await setNumber(page, '#review-time', String(seconds));
  await page.click('#review-start');
  await waitFor(page, () => document.body.dataset.reviewed === '1' && document.getElementById('review-cancel').hidden,
    600000, 'the review did not end');
  const ms = Number(await page.$eval('body', (b) => b.dataset.reviewMs));
  const note = await page.$eval('#review-note', (e) => e.textContent);
  const plies = await page.$$eval('#moves .mainline > .move', (m) => m.length);
  // The searches by their time: "81 of 500 ms, 6 of 1500 ms".
  const times = new Map();
  for (const [, ms] of (await sentLines(page)).matchAll(/^go movetime (\d+)$/gm)) times.set(ms, (times.get(ms) || 0) + 1);
  const searches = [...times].map(([ms, n]) => `${n} of ${ms} ms`).join(', ');
  if (isolated) await screenshots(page);
  await browser.close();
  server.stop();
  console.log(`${isolated ? 'threads' : 'single-threaded'}: ${plies} plies at ${seconds} s a position: ${(ms / 1000).toFixed(1)} s ` +
              `(${note}; searches: ${searches})`);
}

const pgn = await game();
if (!process.argv.includes('--single-only')) await measure(true, pgn);
if (!process.argv.includes('--threads-only')) await measure(false, pgn);
