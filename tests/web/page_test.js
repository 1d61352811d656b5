// The page in real browsers: Chromium, Firefox and WebKit, the one that
// ZENOTA_ENGINE names (browsers.js), with no browser downloaded. The page is
// opened from disk (file://) with every network request refused and
// recorded: a test fails when the page made one. Its tables, downloads and
// messages are compared with what this machine's build of the program
// writes for the same arguments.
//
//   ZENOTA_ENGINE=chromium|firefox|webkit node tests/web/page_test.js PAGE NATIVE_PROGRAM
//   OUTPUT_DIR
//
// PAGE is build/web/zenota.html, NATIVE_PROGRAM the program built for this
// machine; OUTPUT_DIR gets the screenshots (360 and 1280 pixels wide) and
// the printout. A check that an engine cannot make skips, saying why.

'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');
const {setTimeout: sleep} = require('node:timers/promises');
const {pathToFileURL} = require('node:url');

const {isUnsupported, kEngine, launchBrowser} = require('./browsers.js');

const [pagePath, nativeArgument, outputDir] = process.argv.slice(2);
if (!outputDir) {
  console.error('usage: page_test.js PAGE NATIVE_PROGRAM OUTPUT_DIR');
  process.exit(2);
}
const nativeProgram = path.resolve(nativeArgument ?? '');
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
fs.mkdirSync(outputDir, {recursive: true});

const kFieldIds = ['den', 'mesic', 'rok', 'hodina', 'minuta', 'zemepisna_delka', 'cyklu'];

// ---- The browser -------------------------------------------------------------

let browser;

before(async () => {
  browser = await launchBrowser(kEngine);
});
after(async () => {
  await browser?.close();
});

// A fresh context (its own storage) and page at the given width, with
// every request but the page's own document refused and put in `requests`.
async function openPage({width = 1280, url = pageUrl, requests = [], permissions = []} = {}) {
  const page = await browser.newPage({width, height: 900, permissions});
  await page.goto(url);
  return {page, errors: page.errors, requests};
}

// openPage, or null with the test skipped where the engine cannot give
// one of the options, saying why.
async function openPageOrSkip(t, options) {
  try {
    return await openPage(options);
  } catch (error) {
    if (!isUnsupported(error)) throw error;
    t.skip(error.message);
    return null;
  }
}

// Closes a page opened by openPage and expects it to have made no request
// and shown no error (a request that the page's own security policy stopped
// is such an error).
async function finish({page, errors, requests}) {
  await page.close();
  assert.deepEqual([...requests, ...page.requests], [], 'the page made network requests');
  assert.deepEqual(errors, [], 'errors on the page');
}

// ---- The program on this machine ---------------------------------------------

function runNative(args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zenota-page-test-'));
  try {
    const run = childProcess.spawnSync(nativeProgram, args, {
      cwd: dir, env: {PATH: process.env.PATH ?? '/usr/bin:/bin', LC_ALL: 'C', TERM: 'dumb'},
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

// The text the page shows of the program's bytes: CR LF as a line break.
const shownText = (bytes) => bytes.toString('latin1').replace(/\r\n/g, '\n');

// ---- Driving the form ----------------------------------------------------------

async function fillForm(page, args) {
  // The program's parameters are behind a disclosure below the observer's form.
  await page.evaluate(() => { document.getElementById('program').open = true; });
  for (let i = 0; i < kFieldIds.length; ++i) {
    await page.fill('#' + kFieldIds[i], i < args.length ? args[i] : '');
  }
}

async function runCount(page) {
  return Number(await page.evaluate(() => document.body.dataset.runs ?? 0));
}

// Presses `press` (a function) and waits for the run it starts to be on
// screen.
async function generate(page, press) {
  const runs = await runCount(page);
  await press();
  await page.waitForFunction((n) => Number(document.body.dataset.runs ?? 0) > n, runs);
}

async function pageState(page) {
  return page.evaluate(() => ({
    output: document.getElementById('program-output').textContent,
    messageShown: !document.getElementById('message-box').hidden,
    explanation: document.getElementById('explanation').textContent,
    table: document.getElementById('table').textContent,
    tableShown: !document.getElementById('table-box').hidden,
  }));
}

async function downloadedBytes(page) {
  const {suggestedFilename, bytes} = await page.download('#download');
  assert.match(suggestedFilename, /^zenota-[0-9A-Za-z.+_-]+\.txt$/);
  return bytes;
}

// Fills the form with args, presses Make the table and expects what the
// page shows and offers to be what the native program writes.
async function expectSameAsNative(page, what, args) {
  const native = runNative(args);
  await fillForm(page, args);
  await generate(page, () => page.click('#generate'));
  const state = await pageState(page);
  assert.equal(state.output, shownText(native.output), `${what}: the program's message`);
  assert.equal(state.messageShown, native.output.length > 0, `${what}: message shown`);
  if (native.status !== 0) {
    assert.notEqual(state.explanation, '', `${what}: a failure is explained`);
    assert.doesNotMatch(state.explanation, /stopped with failure/, `${what}: a known failure`);
  }
  const hasTable = native.table !== null && native.table.length > 0;
  assert.equal(state.tableShown, hasTable, `${what}: table shown`);
  if (!hasTable) return;
  assert.equal(state.table, shownText(native.table), `${what}: the table on screen`);
  const downloaded = await downloadedBytes(page);
  assert.ok(downloaded.equals(native.table), `${what}: the downloaded bytes`);
}

// ---- The argument sets ---------------------------------------------------------

// A small deterministic generator, so that a failure can be repeated.
function randomSource(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const integer = (low, high) => low + Math.floor(next() * (high - low + 1));
  const decimal = (low, high, places) => (low + next() * (high - low)).toFixed(places);
  return {next, integer, decimal};
}

// Random sets over the whole input space: dates far outside the calendar,
// hours and minutes beyond the day and beyond their fields, longitudes
// beyond a turn, any number of rows up to a few hundred, fewer than seven
// arguments, and the program's other number forms.
function randomSets(count) {
  const r = randomSource(20);
  const sets = [];
  for (let i = 0; i < count; ++i) {
    const args = [
      r.next() < 0.2 ? r.decimal(-40, 400, 2) : String(r.integer(1, 31)),
      r.next() < 0.2 ? String(r.integer(-5, 30)) : String(r.integer(1, 12)),
      r.next() < 0.2 ? String(r.integer(-5000, 9999)) : String(r.integer(1600, 2500)),
      r.next() < 0.2 ? String(r.integer(0, 300)) : String(r.integer(0, 23)),
      r.next() < 0.2 ? String(r.integer(0, 300)) : String(r.integer(0, 59)),
      r.next() < 0.2 ? r.decimal(-400, 400, 7) : r.decimal(-180, 180, r.integer(0, 6)),
      String(r.integer(0, 300)),
    ];
    const form = r.next();
    if (form < 0.1) args[3] = '$' + r.integer(0, 40).toString(16).toUpperCase();
    else if (form < 0.15) args[5] = r.decimal(-9, 9, 2) + 'e1';
    else if (form < 0.2) args[0] = ' ' + args[0];
    const kept = r.next() < 0.15 ? r.integer(1, 6) : 7;
    sets.push({what: 'random ' + args.slice(0, kept).join(' '), args: args.slice(0, kept)});
  }
  return sets;
}

const kChosenSets = [
  {what: 'the worked example', args: ['20', '2', '2001', '17', '00', '13.97', '145']},
  {what: 'the help screen', args: ['?']},
  {what: 'the help screen by /h', args: ['/h', '2', '2001']},
  {what: '--version', args: ['--version']},
  {what: 'a decimal comma', args: ['20', '2', '2001', '17', '00', '13,97', '3']},
  {what: '$FF as the hour', args: ['20', '2', '2001', '$FF', '30', '0', '1']},
  {what: 'an hour of 25', args: ['20', '2', '2001', '25', '0', '13.97', '3']},
  {what: 'an hour of 256: failure, no table', args: ['20', '2', '2001', '256']},
  {what: 'a minute of 75', args: ['20', '2', '2001', '17', '75', '13.97', '3']},
  {what: 'a minute of 300: failure, no table', args: ['20', '2', '2001', '17', '300']},
  {what: 'a minute of 246: a partial table', args: ['20', '2', '2001', '17', '246', '13.97', '3']},
  {what: 'hour 254 minute 110: a partial table', args: ['20', '2', '2001', '254', '110']},
  {what: 'a longitude beyond the reals', args: ['20', '2', '2001', '17', '0', '1e39']},
  {what: 'a date beyond the computation', args: ['1e21', '2', '2001', '17', '0', '13.97', '145']},
  {what: 'rows -1', args: ['20', '2', '2001', '17', '00', '13.97', '-1']},
  {what: 'cyklu 0', args: ['20', '2', '2001', '17', '00', '13.97', '0']},
  {what: 'cyklu 65535', args: ['1', '1', '1700', '0', '0', '-100.5', '65535']},
  {what: 'the day alone', args: ['20']},
  {what: 'not a number', args: ['abc', '2', '2001', '17', '0', 'x', '3']},
];

// ---- The tests -------------------------------------------------------------------

describe(`zenota.html in ${kEngine}`, () => {
  it('shows and offers what the program writes, for every argument set', async () => {
    const opened = await openPage();
    const {page} = opened;
    for (const {what, args} of [...kChosenSets, ...randomSets(40)]) {
      await expectSameAsNative(page, what, args);
    }
    await finish(opened);
  });

  it('holds the no-argument table\'s values on load, and Enter in a field generates', async () => {
    const opened = await openPage();
    const {page} = opened;
    const values = await page.evaluate(
        (ids) => ids.map((id) => document.getElementById(id).value), kFieldIds);
    const now = new Date();
    assert.deepEqual(values.slice(4), ['0', '13.9666666', '145']);
    assert.deepEqual(values.slice(0, 3).map(Number),
                     [now.getUTCDate(), now.getUTCMonth() + 1, now.getUTCFullYear()]);
    assert.ok(Number(values[3]) === now.getUTCHours() ||
              Number(values[3]) === (now.getUTCHours() + 23) % 24, 'the current UT hour');
    for (const id of ['den', 'zemepisna_delka', 'cyklu']) {
      await fillForm(page, ['20', '2', '2001', '17', '00', '13.97', '2']);
      await generate(page, () => page.press('#' + id, 'Enter'));
      assert.equal((await pageState(page)).table,
                   shownText(runNative(['20', '2', '2001', '17', '00', '13.97', '2']).table));
    }
    await finish(opened);
  });

  it('refuses an empty field before a filled one, beside the field and in a summary',
     async () => {
       const opened = await openPage();
       const {page} = opened;
       await fillForm(page, ['20', '', '2001', '17']);
       const runs = await runCount(page);
       await page.click('#generate');
       const state = await page.evaluate(() => ({
         summaryShown: !document.getElementById('error-summary').hidden,
         focused: document.activeElement.id,
         links: [...document.querySelectorAll('#error-list a')].map((a) => a.getAttribute('href')),
         invalid: [...document.querySelectorAll('[aria-invalid="true"]')].map((e) => e.id),
         describedBy: document.getElementById('mesic').getAttribute('aria-describedby'),
         message: document.getElementById('mesic-message').textContent,
         messageShown: getComputedStyle(document.getElementById('mesic-message')).display,
       }));
       assert.equal(state.summaryShown, true);
       assert.equal(state.focused, 'error-summary');
       assert.deepEqual(state.links, ['#mesic']);
       assert.deepEqual(state.invalid, ['mesic']);
       assert.match(state.describedBy, /\bmesic-message\b/);
       assert.match(state.message, /Enter the month/);
       assert.notEqual(state.messageShown, 'none');
       await sleep(200);
       assert.equal(await runCount(page), runs, 'the program ran with a refused field');
       await page.click('#error-list a');
       assert.equal(await page.evaluate(() => document.activeElement.id), 'mesic');
       // Filled in, the same form generates, and the refusal is gone.
       await page.fill('#mesic', '2');
       await generate(page, () => page.click('#generate'));
       assert.equal(await page.evaluate(() => document.querySelectorAll('[aria-invalid]').length),
                    0);
       await finish(opened);
     });

  it('copies the table as it is shown', async (t) => {
    const opened = await openPageOrSkip(t, {permissions: ['clipboard-read', 'clipboard-write']});
    if (!opened) return;
    const {page} = opened;
    const args = ['31', '12', '1999', '23', '55', '-179.99', '300'];
    await fillForm(page, args);
    await generate(page, () => page.click('#generate'));
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('copy-status').textContent !== '');
    assert.equal(await page.textContent('#copy-status'), 'Copied.');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                 shownText(runNative(args).table));
    await finish(opened);
  });

  it('keeps the last longitude used across a reload', async () => {
    const opened = await openPage();
    const {page} = opened;
    await fillForm(page, ['20', '2', '2001', '17', '00', '-71.25', '1']);
    await generate(page, () => page.click('#generate'));
    await page.reload();
    assert.equal(await page.inputValue('#zemepisna_delka'), '-71.25');
    await finish(opened);
  });

  it('fits a 360-pixel phone: only the tables scroll sideways', async (t) => {
    const opened = await openPageOrSkip(t, {width: 360});
    if (!opened) return;
    const {page} = opened;
    const overflow = () => page.evaluate(() => ({
      page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      form: [...document.querySelectorAll('form, form *')]
                .filter((e) => e.getBoundingClientRect().right > window.innerWidth + 0.5)
                .map((e) => e.id || e.tagName),
    }));
    assert.deepEqual(await overflow(), {page: 0, form: []}, 'on load');
    await page.screenshot({path: path.join(outputDir, 'page-360-form.png'), fullPage: true});
    await fillForm(page, ['20', '', '2001']);
    await page.click('#generate');
    assert.deepEqual(await overflow(), {page: 0, form: []}, 'with a refused field');
    await page.screenshot({path: path.join(outputDir, 'page-360-refused.png'), fullPage: true});
    await fillForm(page, ['1e21', '2', '2001', '17', '0', '13.97', '145']);
    await generate(page, () => page.click('#generate'));
    assert.deepEqual(await overflow(), {page: 0, form: []}, 'with a failure message');
    // What the phone shows after the run: the answer, focused.
    await page.screenshot({path: path.join(outputDir, 'page-360-failure.png')});
    await fillForm(page, ['20', '2', '2001', '17', '00', '-13.9666666', '145']);
    await generate(page, () => page.click('#generate'));
    assert.deepEqual(await overflow(), {page: 0, form: []}, 'with a table');
    await page.screenshot({path: path.join(outputDir, 'page-360-table.png')});
    await finish(opened);
  });

  it('prints only the table', async (t) => {
    const opened = await openPage();
    const {page} = opened;
    await fillForm(page, ['20', '2', '2001', '17', '00', '13.97', '145']);
    await generate(page, () => page.click('#generate'));
    // Each step where the engine can take it, else skipped, saying why.
    const where = async (step) => {
      try {
        await step();
      } catch (error) {
        if (!isUnsupported(error)) throw error;
        t.skip(error.message);
      }
    };
    await where(async () => {
      await page.emulateMedia({media: 'print'});
      const printed = await page.evaluate(() => document.body.innerText);
      assert.equal(
          printed.trim(),
          shownText(runNative(['20', '2', '2001', '17', '00', '13.97', '145']).table).trim());
    });
    await where(() => page.pdf({path: path.join(outputDir, 'page-print.pdf')}));
    await finish(opened);
  });


  it('has no accessibility violation at WCAG 2 A and AA, in each of its states', async () => {
    const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
    const opened = await openPage();
    const {page} = opened;
    const violations = async (state) => {
      await page.evaluate(axeSource);
      const result = await page.evaluate(() => window.axe.run(document, {
        runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},
      }));
      return result.violations.map((v) => `${state}: ${v.id}: ${v.nodes.map((n) => n.target)}`);
    };
    const found = [...await violations('on load')];
    await fillForm(page, ['20', '', '2001']);
    await page.click('#generate');
    found.push(...await violations('a refused field'));
    await fillForm(page, ['20', '2', '2001', '17', '246', '13.97', '3']);
    await generate(page, () => page.click('#generate'));
    found.push(...await violations('a failure with a partial table'));
    await fillForm(page, ['20', '2', '2001', '17', '00', '13.97', '145']);
    await generate(page, () => page.click('#generate'));
    found.push(...await violations('a table'));
    await page.screenshot({path: path.join(outputDir, 'page-1280-table.png'), fullPage: true});
    assert.deepEqual(found, []);
    await finish(opened);
  });

  it('works served over HTTP too, with no request but the page', async () => {
    const page = fs.readFileSync(pagePath);
    const requests = [];
    const server = http.createServer((request, response) => {
      if (request.url === '/zenota.html') {
        response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
        response.end(page);
      } else {
        requests.push('http ' + request.url);
        response.writeHead(404);
        response.end();
      }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    try {
      const url = `http://127.0.0.1:${server.address().port}/zenota.html`;
      const opened = await openPage({url, requests});
      await expectSameAsNative(opened.page, 'over HTTP', ['20', '2', '2001', '17', '00', '13.97', '145']);
      await finish(opened);
    } finally {
      server.close();
    }
  });
});
