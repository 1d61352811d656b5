// Figures of the observer's way into the page (make bench-web), in the
// engine of ZENOTA_ENGINE (chromium when unset) through the page tests'
// browser adapter; the medians of ROUNDS rounds are printed:
// - the page's size, and gzipped (level 9);
// - from a click on the observer's "Make the table" to its view of 145 rows
//   on screen (the frame after it was drawn), and of 65535 rows;
// - one second's update of the sidereal clock (the core's computation and
//   the text set), over 1000 successive seconds.
//
//   node bench/observer_bench.js PAGE [ROUNDS]

'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const zlib = require('node:zlib');

const {launchBrowser} = require('../tests/web/browsers.js');

const [pagePath, roundsArgument] = process.argv.slice(2);
if (!pagePath) {
  console.error('usage: observer_bench.js PAGE [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsArgument ?? 9);
const engine = process.env.ZENOTA_ENGINE ?? 'chromium';

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function toScreen(page, hours) {
  await page.fill('#obs-hours', hours);
  const runs = Number(await page.evaluate(() => document.body.dataset.runs ?? 0));
  await page.click('#obs-generate');
  await page.waitForFunction(
      (n) => Number(document.body.dataset.runs ?? 0) > n, runs, {timeout: 60000});
  return page.evaluate(() => window.zenotaTimings.toScreen);
}

(async () => {
  const bytes = fs.readFileSync(pagePath);
  console.log(
      `zenota.html  ${bytes.length} bytes, gzipped ${zlib.gzipSync(bytes, {level: 9}).length}`);
  const browser = await launchBrowser(engine);
  try {
    const page = await browser.newPage({width: 1280, height: 900});
    await page.goto(pathToFileURL(path.resolve(pagePath)).href);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    await page.fill('#obs-zone', 'Europe/Prague');
    await page.fill('#obs-longitude', '14.42');
    const day = [];
    const longest = [];
    for (let round = 0; round < rounds; ++round) {
      day.push(await toScreen(page, '24'));
      longest.push(await toScreen(page, '10922.34'));
    }
    const clock = await page.evaluate(() => {
      const start = Date.now();
      const before = performance.now();
      for (let i = 0; i < 1000; ++i) window.zenotaShowClockAt(start + i * 1000);
      return (performance.now() - before) / 1000;
    });
    console.log(
        `${engine}: observer's view of 145 rows, click to screen    ${median(day).toFixed(1)} ms`);
    console.log(`${engine}: observer's view of 65535 rows, click to screen  ${
        median(longest).toFixed(1)} ms`);
    console.log(`${engine}: the clock, one second's update                  ${
        (clock * 1000).toFixed(1)} \u00b5s`);
    await page.close();
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
