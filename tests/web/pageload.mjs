// Measures the page load (a benchmark, not a test): from the start of the
// page's navigation to the engine's "readyok", for both builds, as the
// median of RUNS fresh loads (a page of its own each, no cache).
//   node tests/web/pageload.mjs [--runs 5]
import {serve, openBrowser, newPage} from './common.mjs';

const i = process.argv.indexOf('--runs');
const runs = i > 0 ? Number(process.argv[i + 1]) : 5;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await openBrowser();
for (const isolated of [true, false]) {
  const server = await serve({isolated});
  const times = [];
  for (let r = 0; r < runs; ++r) {
    const page = await newPage(browser, server.url);
    times.push(Number(await page.$eval('body', (b) => b.dataset.readyMs)));
    await page.context().close();
  }
  console.log(`page load to engine ready (${isolated ? 'threads' : 'single-threaded'}): median ${median(times)} ms of ${times.join(', ')}`);
  server.stop();
}
await browser.close();
