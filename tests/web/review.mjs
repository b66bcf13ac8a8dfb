// The game review and the levels, driven in headless Chromium as a person
// would: a short game reviewed (graph, classes, counts, the better move's
// arrow and line), its annotated PGN copied and pasted back without a new
// search; Cancel during a review; the levels offered and sent. Screenshots
// of the reviewed game at 1366x768 and 390x844 go to the artefacts.
//   node tests/web/review.mjs NAME...   (no name: every case)
import path from 'node:path';
import {runCases, newPage, setNumber, loadText, setMode, waitFor, consoleLog, copied, recordSent, sentLines, shownFen,
        pageReady, clickMove, fail, sleep, shot} from './common.mjs';

// Black's third move lets White mate at once; White's fifth leaves a queen.
const SHORT = `[White "Ann"]
[Black "Bob"]
[Result "1-0"]

1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0`;
const LONGER = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O';
// A review read back. 1... e5 gives away 52 points and 2. Nf3 37, each a
// blunder measured from the position before it; measured from the position
// after the engine's first choice, as the review keeps it (on the better
// line's first move, or in the comment where the move played was that
// choice), e5 gives away 2.5 and Nf3 none.
const FIRST_CHOICE = `{[%eval -0.40] [%wdl 100 600 300]} 1. e4 {[%eval -0.40] [%wdl 100 600 300]}
1... e5 {[%eval 2.00] [%wdl 850 150 0]} (1... c5 {[%eval 1.80] [%wdl 820 160 20]})
2. Nf3 {[%eval 0.30] [%wdl 300 500 200] The engine's choice too: the position was worse than it looked.}
2... Nc6 {[%eval 0.30] [%wdl 300 500 200]} *`;
// As a site exports its analysis: an [%eval] after every move but the mate,
// none before the first; its own NAGs, comments and clocks.
const FOREIGN = `[White "Ann"]
[Black "Bob"]
[Result "1-0"]

1. e4 { [%eval 0.3] [%clk 0:05:00] } 1... e5 { [%eval 0.25] [%clk 0:05:00] } 2. Bc4 { [%eval 0.1] [%clk 0:04:58] }
2... Nc6 { [%eval 0.2] [%clk 0:04:57] } 3. Qh5 { [%eval -0.3] [%clk 0:04:55] } 3... Nf6?? { [%eval #1] [%clk 0:04:50] }
{ Checkmate is now unavoidable. g6 was best. } (3... g6 4. Qf3) 4. Qxf7# { [%clk 0:04:53] } { 1-0 White wins by checkmate. } 1-0`;
// Chess960 (start 345): both sides castle queenside, then White leaves its queen.
const C960 = `[Variant "Chess960"]
[SetUp "1"]
[FEN "nrkbbqrn/pppppppp/8/8/8/8/PPPPPPPP/NRKBBQRN w BGbg - 0 1"]
[Result "0-1"]

1. e4 e5 2. f4 Bf6 3. fxe5 Bxe5 4. Bg3 Ng6 5. Bxe5 Nxe5 6. Be2 O-O-O 7. O-O-O f6 8. Qf3 Nxf3 9. gxf3 0-1`;
const DESKTOP = {width: 1366, height: 768}, PHONE = {width: 390, height: 844};

// The review's searches since recordSent: their count, and [{fen, ms}] first to last.
const searches = async (page) => ((await sentLines(page)).match(/^go movetime/gm) || []).length;
const searchesOf = async (page) => [...(await sentLines(page)).matchAll(/^position fen (.+)\ngo movetime (\d+)$/gm)]
  .map(([, fen, ms]) => ({fen, ms: Number(ms)}));
const reviewed = (page, timeout) => waitFor(page, () => document.body.dataset.reviewed === '1' &&
  document.getElementById('review-cancel').hidden, timeout, 'the review did not end');
const marks = (page) => page.$$eval('#graph .mark', (m) => m.map((x) => `${x.dataset.ply}:${x.classList[1]}`).join());
// The classes the move list shows, by move.
const listed = (page) => page.$$eval('#moves .mainline > .move', (m) => m.map((x) =>
  `${x.textContent.replace(/^\d+\.+ |^\d+… /, '')}:${['inaccuracy', 'mistake', 'blunder'].find((c) => x.classList.contains(c)) || ''}`).join());
// The curves of the graph: the number of positions of each white area.
const curves = (page) => page.$$eval('#graph .white-area', (areas) => areas.map((a) => a.points.numberOfItems - 2));
// The FEN after the first move of the better line beside the first blunder (it is clicked).
async function betterFen(page) {
  await page.locator('#moves .mainline > .move.blunder ~ .variation .move').first().click();
  await sleep(200);
  return shownFen(page);
}

// The number of moves the table counts for White and for Black.
const counted = (page) => page.$$eval('#review-summary tr', (rows) => [1, 2].map((c) =>
  rows.slice(2).reduce((sum, r) => sum + Number(r.cells[c].textContent), 0)).join());
const summary = (page) => page.$$eval('#review-summary tr', (rows) => rows.map((r) => r.textContent).join('|'));

// In Analyse, or in Play where the game pasted is over.
async function review(page, pgn, seconds, mode = 'analyse') {
  await setMode(page, mode);
  await loadText(page, pgn);
  await setNumber(page, '#review-time', String(seconds));
  await page.click('#review-start');
}

const CASES = {
  async review_game(page, browser, url) {
    await recordSent(page);
    await page.setViewportSize(DESKTOP);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await review(page, SHORT, 0.3, 'play');
    // Keys during the review: to the start and to the mate at the end, where nothing is searched.
    await waitFor(page, () => Number(document.getElementById('review-progress').value) > 0, 10000, 'the review made no progress');
    for (const key of ['Home', 'End']) {
      await page.keyboard.press(key);
      await sleep(100);
    }
    await reviewed(page, 30000);
    if (!(await page.isChecked('input[name=mode][value=analyse]'))) fail('the review is not in Analyse');
    // With threads: 4 for the review, then the engine panel's again.
    const options = (await sentLines(page)).match(/^setoption name (Threads|MultiPV) value \d+$/gm) || [];
    if (!/Threads value 4,.*Threads value 1/.test(options.join()) || !options.includes('setoption name MultiPV value 2'))
      fail(`the review's options: ${options}`);
    // The graph: a point for each position, the blunder marked.
    if (!(await page.$('#graph .white-area'))) fail('no graph drawn');
    if (!(await marks(page)).split(',').includes('6:blunder') || (await curves(page)).join() !== '8')
      fail(`the graph: marks ${await marks(page)}, curves ${await curves(page)}`);
    const blunder = await page.$$eval('#moves .mainline > .move.blunder', (m) => m.map((x) => x.textContent));
    if (blunder.join() !== 'Nf6??') fail(`blunders in the move list: ${blunder}`);
    const table = await summary(page);
    if (!/Blunders \?\?01/.test(table) || !/AnnBob/.test(table)) fail(`the table: ${table}`);
    // The better line is a variation beside the blunder, its reason a comment, its move an arrow.
    await page.locator('#moves .mainline > .move.blunder').click();
    await sleep(300);
    const variation = await page.$eval('#moves .variation', (v) => v.textContent).catch(() => '');
    if (!/^3… /.test(variation)) fail(`no better line beside the blunder: ${variation}`);
    if (!/Blunder\. Allows mate in 1\./.test(await page.$eval('#moves', (m) => m.textContent))) fail('no reason shown');
    await waitFor(page, () => document.querySelector('#board .arrow-warning'), 3000, 'no arrow for the better move');
    await shot(page, 'review-desktop');
    // The mouse over the graph names the move under it and its evaluation.
    const box = await page.locator('#graph').boundingBox();
    await page.mouse.move(box.x + box.width * 6 / 7, box.y + box.height / 2);
    const label = await page.$eval('#graph .hover text', (t) => t.textContent).catch(() => '');
    if (!/^3… Nf6 #1$/.test(label)) fail(`the graph's label over 3... Nf6 reads "${label}"`);
    // A click on the graph's left end goes to the start.
    await page.mouse.click(box.x + 2, box.y + box.height / 2);
    await sleep(200);
    if ((await page.$eval('#graph', (g) => g.dataset.shown)) !== '0' || await page.$('#moves .current')) fail('the graph did not go to the start');
    // The blunder's two positions searched again, twice as long, and
    // then the position after the engine's first choice before it, off the
    // game's line: its evaluation is kept on the better line's first move.
    const runs = await searchesOf(page);
    const line = new Set(runs.filter((r) => r.ms === 300).map((r) => r.fen));
    const longer = runs.filter((r) => r.ms === 600);
    if (longer.length !== 3 || !line.has(longer[0].fen) || !line.has(longer[1].fen) || longer[2].fen !== await betterFen(page))
      fail(`the longer searches: ${JSON.stringify(longer)}`);
    // Out and back in: the same review without a search.
    const pgn = await copied(page);
    for (const want of [/\[%eval [-#\d.]+\] \[%wdl \d+ \d+ \d+\]/, /Nf6 \$4\s\{\[%eval/,
                        /\(3\.\.\. \S+\s+\{\[%eval [-#\d.]+\] \[%wdl \d+ \d+ \d+\]\}/, /\[Review "White: accuracy/])
      if (!want.test(pgn)) fail(`the annotated PGN lacks ${want}:\n${pgn}`);
    const before = await searches(page);
    // On a phone, by touch.
    const fresh = await newPage(browser, url, {viewport: PHONE, touch: true});
    await recordSent(fresh);
    await setMode(fresh, 'analyse');
    await loadText(fresh, pgn);
    await waitFor(fresh, () => document.body.dataset.reviewed === '1', 3000, 'the pasted review is not shown');
    if ((await summary(fresh)) !== table) fail(`read back: ${await summary(fresh)} instead of ${table}`);
    if (await searches(fresh) !== 0 || await searches(page) !== before) fail('reading the review back searched');
    const graph = await fresh.locator('#graph').boundingBox();
    await fresh.touchscreen.tap(graph.x + graph.width * 5 / 7, graph.y + graph.height / 2);
    await sleep(300);
    if ((await fresh.$eval('#graph', (g) => g.dataset.shown)) !== '5') fail('a tap on the graph did not go to its move');
    await fresh.locator('#moves .mainline > .move.blunder').tap();
    await sleep(500);
    await shot(fresh, 'review-phone');
    const phone = await fresh.evaluate(() => ({scroll: document.documentElement.scrollWidth, graph: document.getElementById('graph').getBoundingClientRect().bottom}));
    if (phone.scroll > PHONE.width || phone.graph > PHONE.height) fail(`on a phone: ${JSON.stringify(phone)}`);
    if (fresh.errors.length) fail(`the second page: ${fresh.errors.join('; ')}`);
  },

  // A game played here and resigned, reviewed from the result dialog.
  // Started from the result dialog or from the panel beside it, the review
  // closes the dialog, which would cover the board.
  async review_after_resign(page) {
    await page.selectOption('#time', 'move');
    await setNumber(page, '#movetime', '0.2');
    await setNumber(page, '#review-time', '0.1');
    for (const button of ['#review', '#review-start']) {
      await setMode(page, 'play');
      await page.click('#new-game');
      await waitFor(page, () => document.getElementById('status').textContent === 'Your move', 15000, 'no game');
      await clickMove(page, {from: 'f2', to: 'f3'});
      await waitFor(page, () => document.getElementById('status').textContent === 'Your move', 15000, 'no answer');
      await page.click('#resign');
      await waitFor(page, () => document.getElementById('result-dialog').open, 2000, 'no result dialog');
      await page.click(button);
      await reviewed(page, 20000);
      const moves = await page.$$eval('#moves .mainline > .move', (m) => m.length);
      if (moves !== 2 || !/Accuracy/.test(await summary(page))) fail(`the resigned game's review: ${moves} moves, ${await summary(page)}`);
      if (await page.$eval('#result-dialog', (d) => d.open)) fail(`the result dialog stays open over a review started by ${button}`);
    }
  },

  // Cancel stops the review at once; the page goes on analysing.
  async review_cancel(page) {
    await recordSent(page);
    await setMode(page, 'analyse');
    await setNumber(page, '#review-time', '0');  // out of range: the value used is shown
    if (!/0\.05 is used/.test(await page.$eval('#review-note', (e) => e.textContent))) fail('no note for a time of 0');
    await loadText(page, LONGER);
    await waitFor(page, () => document.querySelector('#board .arrow-success'), 10000, 'no analysis before the review');
    await setNumber(page, '#review-time', '0.5');
    await page.click('#review-start');
    await waitFor(page, () => Number(document.getElementById('review-progress').value) > 0.1, 20000, 'the review made no progress');
    if (await page.$('#board .arrow-success, #board .arrow-secondary')) fail('the analysis\'s arrows stay during the review');
    // The graph grows as the positions are searched; the marks come at the end.
    const early = await curves(page);
    if (early.length !== 1 || early[0] < 1 || early[0] >= 17 || await marks(page)) fail(`the graph early in the review: ${early}`);
    await waitFor(page, (n) => document.querySelector('#graph .white-area')?.points.numberOfItems - 2 > n, 10000,
      'the graph did not grow during the review', early[0]);
    // The page stays usable: a step back, the analysis waiting.
    await page.click('#back');
    await sleep(300);
    if ((await page.$eval('#moves .current', (e) => e.textContent)) !== '8. c3') fail('no step back during the review');
    if (!/waits/.test(await page.$eval('#lines', (e) => e.textContent))) fail('the lines do not say that the analysis waits');
    if (!/reviewing/.test(await page.$eval('#thinking-text', (e) => e.textContent))) fail('the header does not say reviewing');
    await page.click('#review-cancel');
    await waitFor(page, () => document.getElementById('review-cancel').hidden, 2000, 'the review did not stop');
    const after = await searches(page);
    if (!/cancelled/.test(await page.$eval('#review-note', (e) => e.textContent))) fail('no note of the cancel');
    if ((await page.$eval('body', (b) => b.dataset.reviewed)) !== '0' || !(await page.$eval('#graph', (g) => g.hasAttribute('hidden'))))
      fail('a cancelled review is shown');
    await page.click('#back');
    await waitFor(page, () => document.querySelector('#lines li[data-move]'), 10000, 'no analysis after the cancel');
    await sleep(1000);
    if (await searches(page) !== after) fail('the review searched on after its cancel');
  },

  // The first choice's position read back from the tree: with it both
  // moves are measured from it, without it both are blunders.
  async first_choice_read_back(page) {
    await recordSent(page);
    await setMode(page, 'analyse');
    const without = FIRST_CHOICE.replace(/ \{\[%eval 1\.80\][^}]*\}/, '').replace(/ The engine's choice too:[^}]*/, '');
    for (const [pgn, list, graph, table] of [
      [FIRST_CHOICE, 'e4:,e5:,Nf3:,Nc6:', '', /Blunders \?\?00/],
      [without, 'e4:,e5:blunder,Nf3:blunder,Nc6:', '2:blunder,3:blunder', /Blunders \?\?11/]]) {
      await loadText(page, pgn);
      await waitFor(page, () => document.body.dataset.reviewed === '1', 3000, 'no review shown');
      const seen = [await listed(page), await marks(page), await summary(page)];
      if (seen[0] !== list || seen[1] !== graph || !table.test(seen[2])) fail(`read back: ${seen.join(' / ')}`);
    }
    if (await searches(page)) fail('reading a review back searched');
  },

  // A site's analysis: every move classified whose two positions have an
  // evaluation (the mate's from the board), the first not; the graph
  // leaves the start out.
  async foreign_pgn(page) {
    await recordSent(page);
    await setMode(page, 'analyse');
    await loadText(page, FOREIGN);
    await waitFor(page, () => document.body.dataset.reviewed === '1', 3000, 'the foreign review is not shown');
    const seen = [await listed(page), await marks(page), (await curves(page)).join(), await counted(page), await summary(page)];
    if (seen[0] !== 'e4:,e5:,Bc4:,Nc6:,Qh5:,Nf6??:blunder,Qxf7#:' || seen[1] !== '6:blunder' || seen[2] !== '7' ||
        seen[3] !== '3,3' || !/Blunders \?\?01/.test(seen[4]))
      fail(`the foreign review: ${seen.join(' / ')}`);
    const left = await page.$eval('#graph .white-area', (a) => a.points.getItem(0).x);
    if (!(left > 0)) fail(`the graph starts at ${left}, before the first evaluation`);
    if (await searches(page)) fail('reading a review searched');
  },

  // A check with a single reply: the position after the reply is searched
  // in its stead, and the move before it classified all the same.
  async forced_reply(page) {
    await recordSent(page);
    await review(page, '1. e4 f5 2. Qh5+ g6', 0.1);
    await reviewed(page, 30000);
    const fenAfter = async (san) => {
      await page.locator('#moves .mainline > .move', {hasText: san}).first().click();
      await sleep(200);
      return shownFen(page);
    };
    const check = await fenAfter('Qh5+'), reply = await fenAfter('g6');
    const sent = (await searchesOf(page)).map((r) => r.fen);
    if (sent.includes(check) || sent.filter((f) => f === reply).length < 2 || await counted(page) !== '2,2')
      fail(`the searches: ${JSON.stringify(sent)}, the moves counted ${await counted(page)}`);
  },

  // A Chess960 game reviewed from Play: the engine told the game's rules
  // before its first search, the blunder found and the position after the
  // first choice before it searched, the review read back the same.
  async review_chess960(page, browser, url) {
    await recordSent(page);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await review(page, C960, 0.1, 'play');
    await reviewed(page, 60000);
    const sent = await sentLines(page);
    const told = sent.indexOf('setoption name UCI_Chess960 value true');
    if (told < 0 || told > sent.indexOf('go movetime')) fail('the engine was not told that the game is Chess960');
    const list = await listed(page);
    if (!/Qf3\?\?:blunder/.test(list) || await counted(page) !== '9,8') fail(`the review: ${list}, ${await counted(page)}`);
    const runs = await searchesOf(page);
    const better = await betterFen(page);
    if (!runs.some((r) => r.ms === 200 && r.fen === better)) fail('the position after the first choice was not searched');
    await page.locator('#moves .mainline > .move.blunder').first().click();
    await waitFor(page, () => document.querySelector('#board .arrow-warning'), 3000, 'no arrow for the better move');
    const pgn = await copied(page);
    if (!/\[Variant "Chess960"\]/.test(pgn) || !/Qf3 \$4/.test(pgn)) fail(`the annotated PGN:\n${pgn}`);
    const fresh = await newPage(browser, url);
    await recordSent(fresh);
    await setMode(fresh, 'analyse');
    await loadText(fresh, pgn);
    await waitFor(fresh, () => document.body.dataset.reviewed === '1', 3000, 'the pasted review is not shown');
    if ((await summary(fresh)) !== (await summary(page))) fail(`read back: ${await summary(fresh)}`);
    if (await searches(fresh)) fail('reading the review back searched');
  },

  // The levels: the beginners below the ratings, a beginner by default,
  // each sent as the engine's option, kept across a reload.
  async levels(page) {
    const offered = await page.$$eval('#strength option', (o) => o.map((x) => x.textContent));
    const want = ['Beginner 1', 'Beginner 2', 'Beginner 3', 'Beginner 4', 'Beginner 5', 'Beginner 6', 'a rating (Elo)', 'full strength'];
    if (offered.join() !== want.join()) fail(`offered: ${offered}`);
    if (!/^beginner-/.test(await page.$eval('#strength', (s) => s.value))) fail('a new player does not get a beginner level');
    await page.selectOption('#time', 'move');
    await setNumber(page, '#movetime', '0.2');
    for (const [value, sent] of [['beginner-1', /Skill Level value 0\n/], ['beginner-6', /Skill Level value 5\n/],
                                 ['level', /UCI_LimitStrength value true\n/], ['full', /Skill Level value 20\n/]]) {
      await page.selectOption('#strength', value);
      await page.click('#new-game');
      await waitFor(page, () => document.getElementById('status').textContent === 'Your move', 15000, `no game at ${value}`);
      await clickMove(page, {from: 'e2', to: 'e4'});
      await waitFor(page, () => document.querySelectorAll('#moves .move').length === 2, 15000, `no answer at ${value}`);
      const log = await consoleLog(page);
      const last = log.slice(log.lastIndexOf('> position'));
      if (!sent.test(log.slice(0, log.lastIndexOf('> go')))) fail(`${value} was not sent: ${last}`);
    }
    await page.selectOption('#strength', 'beginner-2');
    await page.reload();
    await pageReady(page);
    if ((await page.$eval('#strength', (s) => s.value)) !== 'beginner-2') fail('the level was not kept');
  },
};

await runCases(CASES);
