// What the observer's tests share: the engine of the run (ZENOTA_ENGINE,
// chromium when unset) through the browser adapter (browsers.js), the page opened from
// disk with every request refused, the native program for the same
// arguments, and the steps of driving the page.
//
//   node tests/web/<name>_test.js PAGE NATIVE_PROGRAM OUTPUT_DIR

'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');

const {isUnsupported, launchBrowser} = require('./browsers.js');

function commandLine(script) {
  const [pagePath, nativeArgument, outputDir] = process.argv.slice(2);
  if (!outputDir) {
    console.error(`usage: ${script} PAGE NATIVE_PROGRAM OUTPUT_DIR`);
    process.exit(2);
  }
  fs.mkdirSync(outputDir, {recursive: true});
  return {
    pageUrl: pathToFileURL(path.resolve(pagePath)).href,
    nativeProgram: path.resolve(nativeArgument),
    outputDir
  };
}

const engine = process.env.ZENOTA_ENGINE ?? 'chromium';

async function launch() {
  return launchBrowser(engine);
}

// A fresh page of its own profile, the page loaded and its core ready.
async function openPage(browser, pageUrl, options = {}) {
  const page = await browser.newPage({width: 1280, height: 900, ...options});
  await page.goto(pageUrl);
  await page.waitForFunction(
      () => document.body.dataset.ready === 'true', undefined, {timeout: 30000});
  return page;
}

async function reload(page, pageUrl) {
  await page.goto(pageUrl);
  await page.waitForFunction(
      () => document.body.dataset.ready === 'true', undefined, {timeout: 30000});
}

// Closes a page and expects it to have made no request.
async function finish(page) {
  const requests = [...page.requests];
  const errors = [...(page.errors ?? [])];
  await page.close();
  assert.deepEqual(requests, [], 'the page made network requests');
  assert.deepEqual(errors, [], 'errors on the page');
}

function runNative(nativeProgram, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zenota-observer-test-'));
  try {
    const run = childProcess.spawnSync(nativeProgram, args, {
      cwd: dir,
      env: {PATH: process.env.PATH ?? '/usr/bin:/bin', LC_ALL: 'C', TERM: 'dumb'},
      maxBuffer: 1 << 26,
    });
    if (run.error) throw run.error;
    const tablePath = path.join(dir, 'zenota.txt');
    const table = fs.existsSync(tablePath) ? fs.readFileSync(tablePath) : null;
    return {status: run.status, output: run.stdout, table};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

const shownText = (bytes) => bytes.toString('latin1').replace(/\r\n/g, '\n');

// The rows' sidereal times of a table's text, as hh:mm:ss.
function siderealTimes(text) {
  return text.split('\n')
      .slice(4)
      .filter((line) => line !== '')
      .map(
          (line) => line.slice(7).split(':').map((part) => part.trim().padStart(2, '0')).join(':'));
}

async function runCount(page) {
  return Number(await page.evaluate(() => document.body.dataset.runs ?? 0));
}

// Presses `press` and waits for the run it starts to be on screen.
async function generate(page, press) {
  const runs = await runCount(page);
  await press();
  await page.waitForFunction(
      (n) => Number(document.body.dataset.runs ?? 0) > n, runs, {timeout: 60000});
}

// The observer's form: fields by name, absent ones left as they are.
async function fillObserver(page, {date, time, zone, hours, until, longitude, hemisphere}) {
  if (zone !== undefined) await page.fill('#obs-zone', zone);
  if (date !== undefined) await page.fill('#obs-date', date);
  if (time !== undefined) await page.fill('#obs-time', time);
  if (hours !== undefined) await page.fill('#obs-hours', hours);
  if (until !== undefined) await page.fill('#obs-until', until);
  if (hemisphere !== undefined) await page.selectOption('#obs-hemisphere', hemisphere);
  if (longitude !== undefined) await page.fill('#obs-longitude', longitude);
}

async function fillParameters(page, args) {
  await page.evaluate(() => {
    document.getElementById('program').open = true;
  });
  const ids = ['den', 'mesic', 'rok', 'hodina', 'minuta', 'zemepisna_delka', 'cyklu'];
  for (let i = 0; i < ids.length; ++i) await page.fill('#' + ids[i], args[i] ?? '');
}

// The command line the observer's form shows, as its arguments.
async function shownArguments(page) {
  const text = await page.textContent('#obs-command');
  assert.match(text, /^zenota /, 'the command line shown');
  return text.slice('zenota '.length).split(' ');
}

module.exports = {
  isUnsupported,
  commandLine,
  engine,
  launch,
  openPage,
  reload,
  finish,
  runNative,
  shownText,
  siderealTimes,
  runCount,
  generate,
  fillObserver,
  fillParameters,
  shownArguments,
};
