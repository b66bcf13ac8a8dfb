// A whole game against the engine at UCI_Elo 1500 in the page, played as a
// person would: the test's moves are clicks on the board, chosen with
// chess.js from the FEN the page shows; it plays badly on purpose (random
// moves, captures avoided) so that the game ends by the rules. Every
// engine move must be legal, and the page must show the end that chess.js
// finds. A screenshot of the end goes to the artefacts.
//   node tests/web/game.mjs            (TARVEX_WEB_DIR: the built page)
import path from 'node:path';
import {serve, openPage, clickMove, shownFen, artefactDir, chessJs, fail, setNumber} from './common.mjs';

const MAX_PLIES = 400;   // far beyond what a 1500 level needs to mate
const MOVE_TIMEOUT_MS = 30000;

// A weak move: a random one, captures and promotions only when nothing else.
function weakMove(chess) {
  const moves = chess.moves({verbose: true});
  const quiet = moves.filter((m) => !m.captured && !m.promotion);
  const pool = quiet.length ? quiet : moves;
  return pool[Math.floor(Math.random() * pool.length)];
}

function endReason(chess) {
  if (chess.isCheckmate()) return 'Checkmate';
  if (chess.isStalemate()) return 'stalemate';
  if (chess.isInsufficientMaterial()) return 'insufficient material';
  if (chess.isThreefoldRepetition()) return 'threefold repetition';
  if (chess.isDrawByFiftyMoves()) return 'fifty-move';
  return null;
}

const {Chess} = await chessJs();
const server = await serve();
const {browser, page} = await openPage(server.url);
await page.selectOption('#strength', 'level');
await setNumber(page, '#elo', '1500');
await page.selectOption('#time', 'move');
await setNumber(page, '#movetime', '0.1');
await page.selectOption('#colour', 'w');
await page.click('#new-game');

const game = new Chess();  // the test's own record of the game
let engineMoves = 0;
for (;;) {
  // Wait for our turn, or for the end.
  await page.waitForFunction(() => {
    const s = document.getElementById('status');
    return s.dataset.over === '1' || s.textContent.startsWith('Your move');
  }, null, {timeout: MOVE_TIMEOUT_MS});
  const fen = await shownFen(page);
  if (fen !== game.fen()) {
    // The engine moved: its move must be one legal move from our position.
    const reply = game.moves({verbose: true}).find((m) => {
      const c = new Chess(game.fen());
      c.move(m);
      return c.fen() === fen;
    });
    if (!reply) fail(`after ${game.fen()} the page shows ${fen}: no legal move leads there`);
    game.move(reply);
    ++engineMoves;
  }
  const over = await page.$eval('#status', (s) => s.dataset.over === '1');
  const reason = endReason(game);
  if (over || reason) {
    const status = await page.$eval('#status', (s) => s.textContent);
    if (!over) fail(`chess.js finds the game over (${reason}) but the page shows "${status}"`);
    if (!reason) fail(`the page shows "${status}" in ${game.fen()}, which chess.js does not find over`);
    if (!status.toLowerCase().includes(reason.toLowerCase())) fail(`the page shows "${status}", chess.js finds ${reason}`);
    await page.waitForTimeout(600);  // the last move's animation
    await page.screenshot({path: path.join(artefactDir(), 'game.png')});
    console.log(`game over after ${game.history().length} plies (${engineMoves} engine moves): ${status}`);
    console.log(game.pgn());
    break;
  }
  if (game.history().length >= MAX_PLIES) fail(`no end after ${MAX_PLIES} plies: ${game.fen()}`);
  const move = weakMove(game);
  await clickMove(page, move);
  game.move(move);
  // The page must have taken the move: its FEN is ours, or the engine's reply already.
  await page.waitForFunction((before) => document.getElementById('fen').value !== before, fen, {timeout: MOVE_TIMEOUT_MS})
    .catch(() => fail(`the page did not take the move ${move.san} in ${fen}`));
}
if (page.errors.length) fail(`the page reported errors: ${page.errors.join('; ')}`);
await browser.close();
server.stop();
console.log('1 passed, 0 failed');
