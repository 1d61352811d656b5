// The page's core (web/zenota_core.js) against the web build's own runs,
// under node: the same module runs the program for a set of arguments
// (web/run_zenota.js) and answers on an instance of its own that never runs
// main. For every table, the clock at each row's instant shows that row's
// time; runInstant says 'none' for exactly the runs that fail (with their
// message), 'fraction' for a fraction of a day; the transits are the first
// seconds at which the clock reaches the right ascension.
//
//   node zenota_core_test.js RUNNER CORE GLUE MODULE
//
// RUNNER is web/run_zenota.js, CORE web/zenota_core.js, GLUE and MODULE
// emscripten's zenota.js and zenota.wasm.

'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const {before, describe, it} = require('node:test');

const [runnerPath, corePath, gluePath, modulePath] = process.argv.slice(2);
if (!modulePath) {
  console.error('usage: zenota_core_test.js RUNNER CORE GLUE MODULE');
  process.exit(2);
}
const {compileZenota, runZenota} = require(runnerPath);
const {createCore} = require(corePath);
const createZenota = require(gluePath);

const kRowMillis = 600000;
const kDayMillis = 86400000;

let compiled;
let core;
before(async () => {
  compiled = await compileZenota(fs.readFileSync(modulePath));
  core = await createCore(createZenota, compiled);
});

// The rows of a table's text: {hodina, minuta, hours, minutes, seconds}.
function tableRows(bytes) {
  const lines = Buffer.from(bytes).toString('latin1').split('\r\n');
  return lines.slice(4, -1).map((line) => {
    const [hodina, minuta, hours, minutes, seconds] =
        line.replace(/:/g, ' ').trim().split(/ +/).map(Number);
    return {hodina, minuta, hours, minutes, seconds};
  });
}

// The runs the clock is held to: long ones, odd dates and clocks, far
// years, longitudes beyond a turn. Each with its seven arguments as the
// page passes them.
const kRuns = [
  ['20', '2', '2001', '17', '00', '13.97', '145'],
  ['1', '1', '2001', '0', '7', '-179.99', '65535'],
  ['26', '12', '2026', '17', '00', '14.42', '65535'],
  ['32', '1', '2001', '0', '0', '400', '300'],
  ['1', '13', '2001', '0', '0', '-725.5', '200'],
  ['1', '13', '2150', '23', '50', '14.42', '200'],
  ['1', '0', '1799', '12', '0', '90', '300'],
  ['0', '3', '2000', '5', '5', '0', '300'],
  ['31', '12', '1969', '23', '0', '15', '145'],
  ['1', '1', '-4000', '0', '0', '1e30', '150'],
  ['15', '6', '250000', '0', '0', '-0.001', '150'],
  ['1', '1', '2001', '30', '0', '0', '3'],
  ['29', '2', '1900', '0', '75', '13.97', '150'],
  [' +2e1', '2', '2001', '$11', '0', '13.97', '145'],
];

describe('the clock at the rows of the same module', () => {
  for (const args of kRuns) {
    it(args.join(' '), async () => {
      const run = await runZenota(createZenota, compiled, args);
      assert.equal(run.status, 0);
      const rows = tableRows(run.table);
      assert.equal(rows.length, Number(args[6]));
      const first = core.runInstant(args);
      assert.equal(first.kind, 'instant');
      rows.forEach((row, i) => {
        const at = first.utcMillis + i * kRowMillis;
        const date = new Date(at);
        assert.equal(
            (date.getUTCHours() * 60 + date.getUTCMinutes()) % 1440,
            (row.hodina * 60 + row.minuta) % 1440, `row ${i}: its UT`);
        // Any millisecond of the row's second gives it.
        const shown = core.siderealTime(at + (i * 37) % 1000, args[5]);
        assert.deepEqual(
            shown, {hours: row.hours, minutes: row.minutes, seconds: row.seconds},
            `row ${i} at ${date.toISOString()}`);
      });
    });
  }
});

describe('runInstant against the runs of the same module', () => {
  const cases = [
    // [args, expected first row (ISO) or kind]
    [['32', '1', '2001', '0', '0', '0', '1'], '2001-02-01T00:00:00.000Z'],
    [['1', '1', '2001', '30', '0', '0', '1'], '2001-01-02T06:00:00.000Z'],
    [['1', '13', '2001', '0', '0', '0', '1'], '2002-01-01T00:00:00.000Z'],
    [['1', '13', '2150', '0', '0', '0', '1'], '2151-01-02T00:00:00.000Z'],
    [['1', '13', '1799', '0', '0', '0', '1'], '1799-12-31T00:00:00.000Z'],
    [['1.5', '1', '2026', '0', '0', '15', '145'], 'fraction'],
    [['1', '1', '2026.25', '0', '0', '15', '145'], 'fraction'],
    [['1e39', '1', '2001', '0', '0', '0', '1'], 'failure'],
    [['1', '1', '2001', '256', '0', '0', '1'], 'failure'],
    [['1', '1', '2001', '0', '0', '1e39', '1'], 'failure'],
    [['1', '1', '2001', '0', '0', '0', '65536'], 'failure'],
    [['1', '1', '2001', '0', '250', '0', '1'], 'failure'],
    [['1', '1', '2001', '255', '55', '0', '1'], 'failure'],
    [['1', '1', '2001', '0', '250', '0', '0'], '2001-01-01T04:10:00.000Z'],
    [['/h', '', '', '', '', '', ''], 'screen'],
    [['--version', '', '', '', '', '', ''], 'screen'],
    [['1', '1', '300000', '0', '0', '0', '1'], 'outside'],
  ];
  for (const [args, expected] of cases) {
    it(args.join(' '), async () => {
      const run = await runZenota(createZenota, compiled, args);
      const output = Buffer.from(run.output).toString('latin1');
      const first = core.runInstant(args);
      if (expected === 'failure') {
        assert.notEqual(run.status, 0);
        assert.deepEqual([first.kind, first.reason, first.status], ['none', 'failure', run.status]);
        assert.equal(first.message + '\r\n', output, 'the message the run writes');
        return;
      }
      assert.equal(run.status, 0, output);
      if (expected === 'screen') {
        assert.equal(run.table, null);
        assert.deepEqual(first, {kind: 'none', reason: 'screen'});
      } else if (expected === 'fraction' || expected === 'outside') {
        assert.equal(first.kind === 'none' ? first.reason : first.kind, expected);
      } else {
        assert.equal(first.kind, 'instant');
        assert.equal(new Date(first.utcMillis).toISOString(), expected);
      }
    });
  }
});

describe('siderealTime', () => {
  it('is null where the run fails on the longitude or the instant is beyond a Date', () => {
    assert.equal(core.siderealTime(Date.UTC(2026, 11, 26), '2e38'), null);
    assert.equal(core.siderealTime(8.64e15 + 1000, '0'), null);
    assert.equal(core.siderealTime(NaN, '0'), null);
    assert.notEqual(core.siderealTime(8.64e15, '0'), null);
  });
  it('reads the longitude as the program does: not a number is 0', () => {
    const at = Date.UTC(2001, 1, 20, 17);
    assert.deepEqual(core.siderealTime(at, '14,42'), core.siderealTime(at, '0'));
    assert.deepEqual(core.siderealTime(at, '13.97'), {hours: 3, minutes: 58, seconds: 40});
  });
});

describe('meridianTransits', () => {
  // The first second of each transit by reading the clock every second.
  function transitsBySeconds(start, end, longitude, ra) {
    const target = Math.floor(ra + 0.5) % 86400;
    const past = (ms) => {
      const t = core.siderealTime(ms, longitude);
      const s = (t.hours * 60 + t.minutes) * 60 + t.seconds;
      return (s - target + 86400) % 86400 < 43200;
    };
    const found = [];
    for (let ms = start; ms <= end; ms += 1000) {
      if (past(ms) && !past(ms - 1000)) found.push(ms);
    }
    return found;
  }
  for (const [start, days, longitude, ra] of [
           [Date.UTC(2001, 1, 20, 17), 3, '13.97', 5 * 3600 + 35 * 60 + 17],
           [Date.UTC(2026, 11, 26, 0), 2, '-71.5', 0],
           [Date.UTC(1850, 5, 1, 0), 2, '400', 86399.7],
  ]) {
    it(`${new Date(start).toISOString()} at ${longitude}, ra ${ra}`, () => {
      const end = start + days * kDayMillis;
      const transits = core.meridianTransits(start, end, longitude, ra);
      assert.deepEqual(transits, transitsBySeconds(start, end, longitude, ra));
      assert.ok(transits.length >= days - 1 && transits.length <= days + 1);
    });
  }
  it('holds the transits at both ends of the span, and none before or after', () => {
    const start = Date.UTC(2001, 1, 20, 17);
    const [first] = core.meridianTransits(start, start + kDayMillis, '13.97', 20117);
    assert.deepEqual(core.meridianTransits(first, first, '13.97', 20117), [first]);
    assert.deepEqual(core.meridianTransits(first - 999, first, '13.97', 20117), [first]);
    assert.deepEqual(core.meridianTransits(first + 1, first + kDayMillis / 2, '13.97', 20117), []);
    assert.deepEqual(core.meridianTransits(first - kDayMillis / 2, first - 1, '13.97', 20117), []);
  });
  it('is empty where the clock is null or the right ascension outside a day', () => {
    const start = Date.UTC(2001, 1, 20);
    assert.deepEqual(core.meridianTransits(start, start + kDayMillis, '2e38', 100), []);
    assert.deepEqual(core.meridianTransits(start, start + kDayMillis, '0', 86400), []);
    assert.deepEqual(core.meridianTransits(start, start - 1000, '0', 100), []);
  });
});
