// Figures of the page (make bench-web), each paired in one run with the
// program built for this machine where there is a pair: the rounds
// alternate the page and the native process, and the medians are printed.
//
//   ZENOTA_ENGINE=chromium|firefox|webkit node bench/page_bench.js PAGE NATIVE_PROGRAM [ROUNDS]
//
// - the size of zenota.html, and gzipped (level 9);
// - from a click on "Make the table" to the 145-row table on screen (the
//   frame after the table was set drawn), against the native process;
// - the core's time for 65535 rows in the page (one instance made and the
//   program run to its exit), against the native process run to its exit;
// - the 65535-row table from the click to the screen;
// - with that table on screen, how long the page takes to answer a key
//   press in a field: from the key's event to the next frame drawn.
// In the engine that ZENOTA_ENGINE names, Chromium without it, through the
// page tests' browser interface (tests/web/browsers.js).
//
// Figures on the development machine (x86-64, 15 cores shared with other
// builds; 15 rounds, medians; make bench-web), Chromium 156 headless,
// Firefox 153 ESR headless, WebKitGTK 2.50 (MiniBrowser under Xvfb); the
// page's clock in Firefox and WebKit counts whole milliseconds. The native
// process's time includes its start and the file on disk, the page's the
// instance made for the run and the file in memory:
//                                    Chromium   Firefox   WebKit
//   zenota.html                      288,551 bytes, gzipped 94,274
//   145 rows, click to screen        13.3 ms    14 ms     27 ms
//     native process                 4.9 ms     5.5 ms    4.7 ms
//   65535 rows, the core             5.5 ms     7 ms      16 ms
//     native process                 5.6 ms     4.9 ms    5.6 ms
//   65535 rows, click to screen      475 ms     243 ms    840 ms
//   a key press over that table      11.8 ms    1 ms      13 ms    to the next frame
//     slowest of 15                  24.1 ms    3 ms      29 ms

'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const zlib = require('node:zlib');

const {kEngine, launchBrowser} = require('../tests/web/browsers.js');

const [pagePath, nativeArgument, roundsArgument] = process.argv.slice(2);
if (!nativeArgument) {
  console.error('usage: page_bench.js PAGE NATIVE_PROGRAM [ROUNDS]');
  process.exit(2);
}
const nativeProgram = path.resolve(nativeArgument);
const rounds = Number(roundsArgument ?? 15);

const kDay = ['20', '2', '2001', '17', '00', '13.97', '145'];
const kLongest = ['20', '2', '2001', '17', '00', '13.97', '65535'];
const kFieldIds = ['den', 'mesic', 'rok', 'hodina', 'minuta', 'zemepisna_delka', 'cyklu'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;

// The native program from its start to its exit, in a fresh directory.
function nativeMilliseconds(args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zenota-page-bench-'));
  try {
    const started = process.hrtime.bigint();
    const run = childProcess.spawnSync(nativeProgram, args, {cwd: dir, env: {LC_ALL: 'C'}});
    const elapsed = Number(process.hrtime.bigint() - started) / 1e6;
    if (run.status !== 0) throw new Error(`native program: status ${run.status}`);
    return elapsed;
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

async function pageRun(page, args) {
  for (let i = 0; i < kFieldIds.length; ++i) await page.fill('#' + kFieldIds[i], args[i]);
  const runs = Number(await page.evaluate(() => document.body.dataset.runs ?? 0));
  await page.click('#generate');
  await page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n, runs);
  return page.evaluate(() => ({...window.zenotaTimings}));
}

// From a key's event in a field to the next frame drawn after it.
async function keyAnswer(page) {
  await page.evaluate(() => {
    window.keyAnswered = new Promise((resolve) => {
      document.getElementById('den').addEventListener('keydown', (event) => {
        requestAnimationFrame(
            () => setTimeout(() => resolve(performance.now() - event.timeStamp), 0));
      }, {once: true});
    });
  });
  await page.press('#den', 'End');
  await page.press('#den', '1');
  return page.evaluate(() => window.keyAnswered);
}

(async () => {
  const html = fs.readFileSync(pagePath);
  console.log(
      `zenota.html: ${html.length} bytes, gzipped ${zlib.gzipSync(html, {level: 9}).length}`);

  const browser = await launchBrowser(kEngine);
  console.log(`${kEngine}: ${browser.version}`);
  const page = await browser.newPage({width: 1280, height: 900});
  await page.goto(pathToFileURL(path.resolve(pagePath)).href);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  // The program's parameters, behind their disclosure.
  await page.evaluate(() => { document.getElementById('program').open = true; });
  await pageRun(page, kDay);  // the module compiled, the first frames drawn

  const day = {page: [], native: []};
  for (let i = 0; i < rounds; ++i) {
    day.page.push((await pageRun(page, kDay)).toScreen);
    day.native.push(nativeMilliseconds(kDay));
  }
  console.log(
      `145 rows, click to screen: ${ms(median(day.page))}; ` +
      `native process ${ms(median(day.native))}`);

  const longest = {core: [], screen: [], native: [], key: []};
  for (let i = 0; i < rounds; ++i) {
    const timings = await pageRun(page, kLongest);
    longest.core.push(timings.run);
    longest.screen.push(timings.toScreen);
    longest.native.push(nativeMilliseconds(kLongest));
    longest.key.push(await keyAnswer(page));
    await page.fill('#den', kLongest[0]);
  }
  const core = median(longest.core);
  const native = median(longest.native);
  console.log(
      `65535 rows, the core in the page: ${ms(core)}; native process ${ms(native)} ` +
      `(${(core / native).toFixed(2)} times)`);
  console.log(`65535 rows, click to screen: ${ms(median(longest.screen))}`);
  console.log(
      `a key press with the 65535-row table on screen, to the next frame: ` +
      `${ms(median(longest.key))} (slowest of ${rounds}: ${ms(Math.max(...longest.key))})`);
  await page.close();
  await browser.close();
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
