// A soak of the page: N fast games of the page's engine against a UCI
// engine process (the native engine by default), the opponent's moves
// clicked on the board as a person would. It counts the page engine's
// illegal moves, hangs (no answer in time), disagreements about the end
// and the page's errors; exit status 1 when any happened. Not in CTest.
//   node tests/web/soak.mjs N [--opponent CMD] [--movetime S] [--single]
// Games alternate colours, full strength and levels (a random UCI_Elo),
// and one and two threads (with threads only).
import {spawn} from 'node:child_process';
import path from 'node:path';
import {existsSync} from 'node:fs';
import {serve, openPage, clickMove, shownFen, artefactDir, chessJs, webDir, root, fail, setNumber} from './common.mjs';

const games = Number(process.argv[2] || 10);
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const single = process.argv.includes('--single');
const nativeEngine = path.join(root, 'build', 'tarvex');
const opponentCommand = arg('--opponent', existsSync(nativeEngine) ? nativeEngine : `node ${path.join(webDir, 'tarvex.js')}`);
const movetime = arg('--movetime', '0.05');
const MAX_PLIES = 300;
const REPLY_TIMEOUT_MS = 20000;
const RANDOM_OPENING_PLIES = 2;  // the opponent's first moves, for varied games

const {Chess} = await chessJs();

// The opponent: one UCI process for the whole soak.
const [command, ...commandArgs] = opponentCommand.split(' ');
const opponent = spawn(command, commandArgs, {stdio: ['pipe', 'pipe', 'inherit']});
process.on('exit', () => opponent.kill());
let pending = '', waiting = null;
opponent.stdout.on('data', (d) => {
  pending += d;
  if (waiting) waiting();
});
function opponentMove(chess, startFen, moves) {
  return new Promise((resolve) => {
    opponent.stdin.write(`position fen ${startFen}${moves.length ? ' moves ' + moves.join(' ') : ''}\ngo movetime 30\n`);
    waiting = () => {
      const m = /^bestmove (\S+)/m.exec(pending);
      if (!m) return;
      pending = pending.slice(m.index + m[0].length);
      waiting = null;
      const text = m[1];
      resolve(chess.moves({verbose: true}).find((x) => x.lan === text));
    };
    waiting();
  });
}

const server = await serve({isolated: !single});
let {browser, page} = await openPage(server.url);
const tally = {games: 0, engineWins: 0, engineLosses: 0, draws: 0, capped: 0, illegal: 0, hangs: 0,
               endDisagreements: 0, notTaken: 0, pageErrors: 0, pageWarnings: 0, plies: 0};
const started = Date.now();

async function reopen() {
  await browser.close();
  ({browser, page} = await openPage(server.url));
}

for (let g = 0; g < games; ++g) {
  const engineColour = g % 2 === 0 ? 'b' : 'w';  // the person (the opponent) plays the other
  const level = g % 4 >= 2;
  const threads = !single && g % 8 >= 4 ? '2' : '1';
  await page.selectOption('#colour', engineColour === 'w' ? 'b' : 'w');
  await page.selectOption('#strength', level ? 'level' : 'full');
  if (level) await setNumber(page, '#elo', String(1250 + 50 * Math.floor(Math.random() * 17)));
  await page.selectOption('#time', 'move');
  await setNumber(page, '#movetime', movetime);
  if (!single) {
    if (!(await page.$eval('#engine-panel', (d) => d.open))) await page.click('#engine-panel summary');
    await page.selectOption('#threads', threads);
  }
  await page.click('#new-game');
  opponent.stdin.write('ucinewgame\n');
  // The new game is on the page: the start position, no moves, not over.
  const reset = await page.waitForFunction((start) => document.getElementById('fen').value === start &&
    !document.querySelector('#moves .move') && document.getElementById('status').dataset.over !== '1',
  new Chess().fen(), {timeout: REPLY_TIMEOUT_MS}).then(() => true, () => false);
  if (!reset) fail(`game ${g + 1}: the page did not start a new game`);

  const chess = new Chess();
  const startFen = chess.fen();
  let outcome = null;
  let reported = 0;
  while (!outcome) {
    const turn = chess.turn();
    if (turn === engineColour) {
      const before = chess.fen();
      const moved = await page.waitForFunction((b) => {
        const s = document.getElementById('status');
        return document.getElementById('fen').value !== b || s.dataset.over === '1';
      }, before, {timeout: REPLY_TIMEOUT_MS}).then(() => true, () => false);
      if (!moved) {
        ++tally.hangs;
        console.log(`game ${g + 1}: no answer within ${REPLY_TIMEOUT_MS} ms in ${before}`);
        await page.screenshot({path: path.join(artefactDir(), `soak-hang-${g + 1}.png`)});
        await reopen();
        outcome = 'hang';
        break;
      }
      const fen = await shownFen(page);
      if (fen !== before) {
        const reply = chess.moves({verbose: true}).find((m) => m.after === fen);
        if (!reply) {
          ++tally.illegal;
          console.log(`game ${g + 1}: after ${before} the page shows ${fen}`);
          outcome = 'illegal';
          break;
        }
        chess.move(reply);
      }
    } else if (!chess.isGameOver()) {
      const history = chess.history({verbose: true});
      const move = history.length < RANDOM_OPENING_PLIES
        ? chess.moves({verbose: true})[Math.floor(Math.random() * chess.moves().length)]
        : await opponentMove(chess, startFen, history.map((m) => m.lan));
      if (!move) fail(`the opponent gave no legal move in ${chess.fen()}`);
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Your move'),
                                 null, {timeout: REPLY_TIMEOUT_MS}).catch(() => {});
      await clickMove(page, move);
      chess.move(move);
      const taken = await page.waitForFunction((f) => document.getElementById('fen').value !== f, move.before,
                                               {timeout: REPLY_TIMEOUT_MS}).then(() => true, () => false);
      if (!taken) {
        ++tally.notTaken;
        console.log(`game ${g + 1}: the page did not take the move ${move.san} in ${move.before}`);
        outcome = 'not taken';
        break;
      }
    }
    if (page.errors.length + page.warnings.length > reported) {
      const kind = page.errors.length ? 'errors' : 'warnings';
      console.log(`game ${g + 1}, ply ${chess.history().length} (${chess.fen()}): page ${kind}: ` +
                  [...page.errors, ...page.warnings].join('; '));
      reported = page.errors.length + page.warnings.length;
    }
    if (chess.isGameOver()) {
      const over = await page.waitForFunction(() => document.getElementById('status').dataset.over === '1',
                                              null, {timeout: 5000}).then(() => true, () => false);
      if (!over) {
        ++tally.endDisagreements;
        console.log(`game ${g + 1}: chess.js finds ${chess.fen()} over, the page does not`);
      }
      outcome = chess.isCheckmate() ? (chess.turn() === engineColour ? 'loss' : 'win') : 'draw';
    } else if (chess.history().length >= MAX_PLIES) {
      outcome = 'capped';
    } else if (await page.$eval('#status', (s) => s.dataset.over === '1')) {
      ++tally.endDisagreements;
      console.log(`game ${g + 1}: the page shows the game over in ${chess.fen()}`);
      outcome = 'disagreement';
    }
  }
  if (['illegal', 'disagreement', 'not taken'].includes(outcome)) await reopen();
  ++tally.games;
  tally.plies += chess.history().length;
  if (outcome === 'win') ++tally.engineWins;
  if (outcome === 'loss') ++tally.engineLosses;
  if (outcome === 'draw') ++tally.draws;
  if (outcome === 'capped') ++tally.capped;
  tally.pageErrors += page.errors.length;
  tally.pageWarnings += page.warnings.length;
  page.errors.length = 0;
  page.warnings.length = 0;
  console.log(`game ${g + 1}/${games}: ${outcome} in ${chess.history().length} plies` +
              ` (engine ${engineColour}, ${level ? 'level' : 'full'}, threads ${threads})`);
}
await browser.close();
server.stop();
const minutes = ((Date.now() - started) / 60000).toFixed(1);
console.log(`soak: ${tally.games} games in ${minutes} min, ${tally.plies} plies; page engine ` +
            `${tally.engineWins} wins, ${tally.engineLosses} losses, ${tally.draws} draws, ${tally.capped} capped; ` +
            `illegal moves ${tally.illegal}, hangs ${tally.hangs}, end disagreements ${tally.endDisagreements}, ` +
            `moves not taken ${tally.notTaken}, ` +
            `page errors ${tally.pageErrors} (warnings ${tally.pageWarnings})`);
const faults = tally.illegal + tally.hangs + tally.endDisagreements + tally.notTaken + tally.pageErrors;
console.log(faults ? `${tally.games - faults} passed, ${faults} failed` : `${tally.games} passed, 0 failed`);
process.exit(faults ? 1 : 0);
