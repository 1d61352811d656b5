// The cost of one reading of the page's sidereal clock (web/zenota_core.js,
// core.siderealTime), on the page's own module: in Debian's Chromium,
// headless (playwright-core from tests/web), and under node. Each round
// reads the clock at 10,000 successive seconds, as a clock shown every
// second would, with a longitude text; the median round gives the time a
// reading.
//
//   node bench/core_bench.js GLUE MODULE [ROUNDS]
//
// GLUE and MODULE are the web build's zenota.js and zenota.wasm
// (build/web, make web); the page carries the same two.
//
// Figures on the development machine (x86-64, 15 cores shared with other
// builds; Chromium 156 headless, node 20; 15 rounds, medians):
//   Chromium   4.5 us a reading (three runs: 4.58, 4.58, 4.47)
//   node       4.6 us a reading (4.06, 4.93, 4.64)
// A clock read once a second thus costs the page under 5 us of each
// second.

'use strict';

const fs = require('node:fs');
const path = require('node:path');

const [gluePath, modulePath, roundsArgument] = process.argv.slice(2);
if (!modulePath) {
  console.error('usage: core_bench.js GLUE MODULE [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsArgument ?? 15);
const corePath = path.join(__dirname, '..', 'web', 'zenota_core.js');
const kReadings = 10000;

// Runs in the page and under node alike: the median of `rounds` rounds of
// `readings` successive seconds, in microseconds a reading.
async function measure(createZenota, createCore, wasmBytes, rounds, readings) {
  const compiled = await WebAssembly.compile(wasmBytes);
  const core = await createCore(createZenota, compiled);
  const start = Date.UTC(2026, 11, 26, 17);
  let sink = 0;
  const times = [];
  for (let round = 0; round < rounds; ++round) {
    const begin = performance.now();
    for (let i = 0; i < readings; ++i) {
      sink += core.siderealTime(start + (round * readings + i) * 1000, '14.42').seconds;
    }
    times.push(((performance.now() - begin) / readings) * 1000);
  }
  times.sort((a, b) => a - b);
  return {microseconds: times[Math.floor(times.length / 2)], sink};
}

(async () => {
  const wasmBytes = fs.readFileSync(modulePath);

  const {createCore} = require(corePath);
  const underNode =
      await measure(require(path.resolve(gluePath)), createCore, wasmBytes, rounds, kReadings);

  const {launchChromium} = require('../tests/web/chromium.js');
  const browser = await launchChromium();
  let inChromium;
  try {
    const page = await browser.newPage();
    await page.setContent('<!doctype html><title>core</title>');
    await page.addScriptTag({content: fs.readFileSync(gluePath, 'utf8')});
    await page.addScriptTag({content: fs.readFileSync(corePath, 'utf8')});
    inChromium = await page.evaluate(async ([source, base64, rounds, readings]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      // eslint-disable-next-line no-eval
      const run = (0, eval)(`(${source})`);
      return run(createZenota, createCore, bytes, rounds, readings);
    }, [measure.toString(), wasmBytes.toString('base64'), rounds, kReadings]);
  } finally {
    await browser.close();
  }
  const us = (value) => `${value.toFixed(2)} us`;
  console.log(`Chromium   ${us(inChromium.microseconds)} a reading`);
  console.log(`node       ${us(underNode.microseconds)} a reading`);
})().catch((error) => {
  console.error(`core_bench.js: ${error.stack ?? error}`);
  process.exitCode = 1;
});
