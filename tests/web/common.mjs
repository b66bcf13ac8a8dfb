// What the browser tests share: the built page's folder, its server, the
// browser (Debian's chromium through playwright-core from the build's own
// npm folder) and the page's controls. A test exits 77 (skipped) when
// something it needs is absent.
import {spawn} from 'node:child_process';
import {existsSync, mkdirSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const SKIP = 77;
const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
// The built page: TARVEX_WEB_DIR, else build-web in the source tree.
export const webDir = path.resolve(process.env.TARVEX_WEB_DIR || path.join(root, 'build-web'));
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

export function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}

export function fail(why) {
  console.error(`FAILED: ${why}`);
  process.exit(1);
}

// The folder for screenshots and other artefacts.
export function artefactDir() {
  const dir = path.join(webDir, 'test-artefacts');
  mkdirSync(dir, {recursive: true});
  return dir;
}

function requireFromBuild(name) {
  const modules = path.join(webDir, 'npm', 'node_modules');
  if (!existsSync(path.join(modules, name))) skip(`${name} is not installed in ${modules} (run web/build.sh)`);
  return createRequire(path.join(modules, 'x.js'))(name);
}

export function chessJs() {
  const modules = path.join(webDir, 'npm', 'node_modules', 'chess.js');
  if (!existsSync(modules)) skip(`chess.js is not installed (run web/build.sh)`);
  return import(path.join(modules, 'dist', 'esm', 'chess.js'));
}

export function needBuild() {
  for (const f of ['index.html', 'tarvex.js', 'tarvex.wasm', 'tarvex-single.js'])
    if (!existsSync(path.join(webDir, f))) skip(`${path.join(webDir, f)} is missing (run web/build.sh)`);
}

// Starts web/serve.py on a free port; resolves with {url, stop}.
export function serve({isolated = true} = {}) {
  needBuild();
  return new Promise((resolve, reject) => {
    const args = [path.join(root, 'web', 'serve.py'), '--port', '0', '--dir', webDir];
    if (!isolated) args.push('--no-isolation');
    const server = spawn('python3', args, {stdio: ['ignore', 'pipe', 'inherit']});
    process.on('exit', () => server.kill());  // also when a test fails
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve({url: m[0], stop: () => server.kill()});
    });
    server.on('exit', (code) => reject(new Error(`the server ended with status ${code}`)));
  });
}

// Debian's chromium, headless.
export async function openBrowser() {
  if (!existsSync(chromiumPath)) skip(`${chromiumPath} is missing (apt-get install chromium)`);
  const {chromium} = requireFromBuild('playwright-core');
  const args = ['--no-first-run', '--disable-gpu'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({executablePath: chromiumPath, headless: true, args});
}

// A page of its own (its own storage) at `url`, once the page is ready.
// Errors fail a test; warnings (cm-chessboard warns of clicks that come
// while it animates) are only reported.
export async function newPage(browser, url, {viewport = {width: 1200, height: 860}, touch = false, colorScheme = 'light'} = {}) {
  const context = await browser.newContext({viewport, hasTouch: touch, isMobile: touch, colorScheme});
  const page = await context.newPage();
  const errors = [], warnings = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('worker', (w) => w.on('console', (m) => errors.push(`worker: ${m.text()}`)));
  page.errors = errors;
  page.warnings = warnings;
  await page.goto(url);
  await pageReady(page);
  return page;
}

export async function pageReady(page) {
  try {
    await page.waitForSelector('body[data-ready="1"]', {state: 'attached', timeout: 60000});
  } catch (e) {
    const log = await page.$eval('#console-log', (x) => x.textContent).catch(() => '');
    fail(`the page did not get ready: ${e.message}\nerrors: ${page.errors.join('\n')}\nconsole: ${log}`);
  }
}

// A browser and a page in it; resolves with {browser, page}.
export async function openPage(url, options) {
  const browser = await openBrowser();
  return {browser, page: await newPage(browser, url, options)};
}

// Clicks the middle of a square of the board, as a person would.
export async function clickSquare(page, square) {
  const box = await page.locator(`#board .square[data-square="${square}"]`).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// Plays a move (a chess.js move) by clicking its two squares, and the
// promotion piece in the board's dialog.
export async function clickMove(page, move) {
  await clickSquare(page, move.from);
  await clickSquare(page, move.to);
  if (move.promotion) {
    const button = page.locator(`#board .promotion-dialog-button[data-piece="${move.color}${move.promotion}"]`);
    const box = await button.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  }
}

// Types a value into a number box and leaves it, as a person would.
export async function setNumber(page, selector, value) {
  await page.fill(selector, String(value));
  await page.press(selector, 'Tab');
}

// Pastes a FEN or a PGN and starts from it.
export async function loadText(page, text) {
  await page.fill('#load-text', text);
  await page.click('#load');
  await sleep(150);
}

// Play or Analyse, by its radio button.
export async function setMode(page, mode) {
  await page.check(`input[name=mode][value=${mode}]`);
  await sleep(150);
}

// Waits for `predicate` (run in the page) or fails saying `what`.
export async function waitFor(page, predicate, timeout, what, arg) {
  await page.waitForFunction(predicate, arg, {timeout}).catch(() => fail(what));
}

// The engine console's text.
export function consoleLog(page) {
  return page.$eval('#console-log', (e) => e.textContent);
}

// From here on (the page is loaded again) the page keeps every line it
// posts to its engine, for sentLines: the console shows only the last ones.
export async function recordSent(page) {
  await page.context().addInitScript(() => {
    const post = Worker.prototype.postMessage;
    window.sentToEngine = [];
    Worker.prototype.postMessage = function (message, ...rest) {
      if (typeof message === 'string') window.sentToEngine.push(message);
      return post.call(this, message, ...rest);
    };
  });
  await page.reload();
  await pageReady(page);
}

// The lines posted to the engine since recordSent, one text.
export function sentLines(page) {
  return page.evaluate(() => window.sentToEngine.join('\n'));
}

// Reads the page's FEN field.
export function shownFen(page) {
  return page.$eval('#fen', (e) => e.value);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A screenshot of the page's top (as a person sees it after loading) in
// the artefacts, as NAME.png.
export async function shot(page, name) {
  await page.evaluate(() => window.scrollTo(0, 0));
  await sleep(200);
  await page.screenshot({path: path.join(artefactDir(), `${name}.png`)});
}

// The PGN that Copy PGN writes (the clipboard must be granted).
export async function copied(page) {
  await page.click('#copy-pgn');
  return page.evaluate(() => navigator.clipboard.readText());
}

// Runs the cases named on the command line (or all) of a table of
// async (page, browser, url) functions, each on a page of its own in one
// browser; a case fails by calling fail().
export async function runCases(cases) {
  const names = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(cases);
  const server = await serve();
  const browser = await openBrowser();
  for (const name of names) {
    if (!cases[name]) fail(`no case ${name}`);
    const page = await newPage(browser, server.url);
    await cases[name](page, browser, server.url);
    if (page.errors.length) fail(`${name}: the page reported errors: ${page.errors.join('; ')}`);
    await page.context().close();
    console.log(`${name}: passed`);
  }
  await browser.close();
  server.stop();
  console.log(`${names.length} passed, 0 failed`);
}
