// The observer's way into the page: the form of a date, a local time, a
// time zone and a longitude as people write them, and what it answers (the
// view with dates, the downloads, the clock, the transits), against the
// program built for this machine. Runs in the engine of ZENOTA_ENGINE
// through the browser adapter.
//
//   node tests/web/observer_test.js PAGE NATIVE_PROGRAM OUTPUT_DIR

'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');

const {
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
} = require('./observer_support.js');

const {pageUrl, nativeProgram, outputDir} = commandLine('observer_test.js');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// The local start, its zone and duration, and the seven arguments they
// make. The zones are chosen in the page's own list, whatever the
// engine's zone: offsets of +5:45, +5:30, -3:30 and -2:30, the night of
// each daylight-saving change in Prague, and a start the clocks jump over.
const kStarts = [
  {
    what: 'Kathmandu, +5:45',
    zone: 'Asia/Kathmandu',
    date: '2026-12-26',
    time: '18:00',
    hours: '24',
    args: ['26', '12', '2026', '12', '15', '14.42', '145'],
    words: /Saturday 26 December 2026, 18:00 \S+ = 12:15 UT/
  },
  {
    what: 'Kolkata, +5:30, the UT date a day earlier',
    zone: 'Asia/Kolkata',
    date: '2026-01-01',
    time: '00:10',
    hours: '2',
    args: ['31', '12', '2025', '18', '40', '14.42', '13'],
    words: /Thursday 1 January 2026, 00:10 \S+ = 18:40 UT on Wednesday 31 December 2025/
  },
  {
    what: 'St John\'s in winter, -3:30',
    zone: 'America/St_Johns',
    date: '2026-01-15',
    time: '20:00',
    hours: '10',
    args: ['15', '1', '2026', '23', '30', '14.42', '61'],
    words: /Thursday 15 January 2026, 20:00 \S+ = 23:30 UT/
  },
  {
    what: 'St John\'s in summer, -2:30, a half hour',
    zone: 'America/St_Johns',
    date: '2026-07-01',
    time: '21:45',
    hours: '0.5',
    args: ['2', '7', '2026', '0', '15', '14.42', '4'],
    words: /Wednesday 1 July 2026, 21:45 \S+ = 00:15 UT on Thursday 2 July 2026/
  },
  {
    what: 'Prague, the night the clocks go forward',
    zone: 'Europe/Prague',
    date: '2026-03-28',
    time: '20:00',
    until: '06:00',
    args: ['28', '3', '2026', '19', '00', '14.42', '55'],
    words: /Saturday 28 March 2026, 20:00 CET = 19:00 UT/
  },
  {
    what: 'Prague, the night the clocks go back',
    zone: 'Europe/Prague',
    date: '2026-10-24',
    time: '20:00',
    until: '06:00',
    args: ['24', '10', '2026', '18', '00', '14.42', '67'],
    words: /Saturday 24 October 2026, 20:00 CEST = 18:00 UT/
  },
  {
    what: 'Prague, a time the clocks jump over',
    zone: 'Europe/Prague',
    date: '2026-03-29',
    time: '02:30',
    hours: '1',
    args: ['29', '3', '2026', '1', '30', '14.42', '7'],
    words: /03:30 CEST = 01:30 UT \(02:30 does not exist/
  },
  {
    what: 'UT',
    zone: 'UT',
    date: '2026-12-26',
    time: '17:00',
    hours: '24',
    args: ['26', '12', '2026', '17', '00', '14.42', '145'],
    words: /^First row: Saturday 26 December 2026, 17:00 UT\.$/
  },
];

// The longitude texts: each read as degrees and passed on as the
// program's text, or refused beside the field.
const kLongitudes = [
  {text: '14.42', program: '14.42', shown: '14.42000\u00b0 E = 14\u00b0 25\u2032 12\u2033 E'},
  {text: '14,42', program: '14.42', shown: '14.42000\u00b0 E = 14\u00b0 25\u2032 12\u2033 E'},
  {text: '14 25 12', program: '14.42'},
  {text: '14\u00b025\'12"', program: '14.42'},
  {text: '14\u00b0 25\u2032 12\u2033 E', program: '14.42'},
  {text: '14:25', program: '14.4166667', shown: '14.41667\u00b0 E = 14\u00b0 25\u2032 0\u2033 E'},
  {text: '71.5W', program: '-71.5', shown: '71.50000\u00b0 W = 71\u00b0 30\u2032 0\u2033 W'},
  {text: 'W 71 30', program: '-71.5'},
  {text: '71.5', hemisphere: 'W', program: '-71.5'},
  {text: '-0.1275', program: '-0.1275'},
  {text: '0', program: '0', shown: /Greenwich/},
  {text: '', refused: /Enter your longitude/},
  {text: 'abc', refused: /not a longitude/},
  {text: '14,42,1', refused: /not a longitude/},
  {text: '14 61', refused: /not a longitude/},
  {text: '181', refused: /at most 180/},
  {text: '-71.5 W', refused: /either a sign or E\/W/},
];

async function viewState(page) {
  return page.evaluate(
      () => ({
        dateLines:
            [...document.querySelectorAll('#view-body tr.date-line td')].map((e) => e.textContent),
        firstRow: [...(document.querySelector('#view-body tr[data-row]')?.cells ?? [])].map(
            (e) => e.textContent),
        note: document.getElementById('view-note').textContent,
        viewShown: !document.getElementById('view-box').hidden,
      }));
}

describe(`the observer's form in ${engine}`, () => {
  it('turns a local start in any zone into the arguments, and runs them', async () => {
    const page = await openPage(browser, pageUrl);
    for (const start of kStarts) {
      await page.fill('#obs-until', '');
      await fillObserver(page, {...start, longitude: '14 25 12'});
      assert.deepEqual(await shownArguments(page), start.args, `${start.what}: the arguments`);
      assert.match(await page.textContent('#obs-first-row'), start.words, `${start.what}: words`);
      await generate(page, () => page.click('#obs-generate'));
      const native = runNative(nativeProgram, start.args);
      assert.equal(await page.textContent('#table'), shownText(native.table), start.what);
      assert.equal(
          await page.textContent('#run-command'), 'Made by: zenota ' + start.args.join(' '));
    }
    await finish(page);
  });

  it('reads the longitude as written, or refuses it beside the field', async () => {
    const page = await openPage(browser, pageUrl);
    await fillObserver(page, {zone: 'UT', date: '2026-12-26', time: '17:00', hours: '1'});
    for (const {text, hemisphere = 'E', program, shown, refused} of kLongitudes) {
      await page.selectOption('#obs-hemisphere', hemisphere);
      await page.fill('#obs-longitude', text);
      const reading = await page.textContent('#obs-longitude-reading');
      if (refused) {
        assert.match(reading, refused, `${text}: the reason shown`);
        const runs = await runCount(page);
        await page.click('#obs-generate');
        assert.equal(await page.getAttribute('#obs-longitude', 'aria-invalid'), 'true', text);
        assert.match(await page.textContent('#obs-longitude-message'), refused, text);
        assert.match(await page.textContent('#error-list'), refused, text);
        assert.equal(await runCount(page), runs, `${text}: the program ran`);
        continue;
      }
      if (typeof shown === 'string')
        assert.equal(reading, 'Read as ' + shown, text);
      else if (shown)
        assert.match(reading, shown, text);
      assert.equal((await shownArguments(page))[5], program, `${text}: the program's text`);
    }
    // A table made from one of them is the program's for that text.
    await page.selectOption('#obs-hemisphere', 'E');
    await page.fill('#obs-longitude', '71\u00b030\' W');
    await generate(page, () => page.click('#obs-generate'));
    assert.equal(await page.getAttribute('#obs-longitude', 'aria-invalid'), null);
    assert.equal(
        await page.textContent('#table'),
        shownText(runNative(nativeProgram, ['26', '12', '2026', '17', '00', '-71.5', '7']).table));
    await finish(page);
  });

  it('asks for the place on the first visit, then keeps the last one and named places',
     async () => {
       const page = await openPage(browser, pageUrl);
       assert.equal(await page.evaluate(() => document.getElementById('obs-longitude').value), '');
       assert.match(await page.textContent('#obs-longitude-reading'), /Enter your longitude/);
       await fillObserver(page, {longitude: '71.5', hemisphere: 'W', hours: '1'});
       await generate(page, () => page.click('#obs-generate'));
       await page.click('#places > summary');
       await page.fill('#place-name', 'Home');
       await page.click('#place-save');
       await page.fill('#obs-longitude', '14 25 12');
       await page.selectOption('#obs-hemisphere', 'E');
       await page.fill('#place-name', 'Observatory');
       await page.click('#place-save');
       await reload(page, pageUrl);
       assert.equal(
           await page.evaluate(() => document.getElementById('obs-longitude').value), '71.5');
       assert.equal(
           await page.evaluate(() => document.getElementById('obs-hemisphere').value), 'W');
       await page.click('#places > summary');
       await page.selectOption('#place-choice', 'Observatory');
       assert.equal((await shownArguments(page))[5], '14.42');
       await page.click('#place-remove');
       await reload(page, pageUrl);
       const names = await page.evaluate(
           () => [...document.getElementById('place-choice').options].map((o) => o.value));
       assert.deepEqual(names, ['', 'Home']);
       await finish(page);
     });

  it('takes the longitude from the device\'s position, and keeps the field on a refusal',
     async (t) => {
       // Refused (no permission): said so, the field as it was.
       const refused = await openPage(browser, pageUrl, {permissions: []});
       await refused.fill('#obs-longitude', '14.42');
       await refused.click('#locate');
       await refused.waitForFunction(
           () => /as it was/.test(document.getElementById('locate-status').textContent), undefined,
           {timeout: 45000});
       assert.equal(
           await refused.evaluate(() => document.getElementById('obs-longitude').value), '14.42');
       await finish(refused);
       let page;
       try {
         page = await openPage(browser, pageUrl, {
           geolocation: {latitude: 50.08, longitude: -71.25, accuracy: 30},
           permissions: ['geolocation'],
         });
       } catch (error) {
         if (isUnsupported(error)) return t.skip(error.message);
         throw error;
       }
       await page.click('#locate');
       await page.waitForFunction(
           () => /device gave/.test(document.getElementById('locate-status').textContent),
           undefined, {timeout: 30000});
       assert.equal((await shownArguments(page))[5], '-71.2500');
       assert.match(await page.textContent('#obs-longitude-reading'), /71\.25000\u00b0 W/);
       await finish(page);
     });

  it('shows the rows with their local dates, across a daylight-saving change', async () => {
    const page = await openPage(browser, pageUrl);
    await fillObserver(page, {
      zone: 'Europe/Prague',
      date: '2026-10-24',
      time: '20:00',
      hours: '24',
      longitude: '14.42'
    });
    await generate(page, () => page.click('#obs-generate'));
    const view = await viewState(page);
    assert.equal(view.viewShown, true);
    assert.deepEqual(
        view.dateLines, ['Saturday 24 October 2026, CEST', 'Sunday 25 October 2026, CEST']);
    assert.deepEqual(view.firstRow.slice(0, 2), ['20:00', '18:00']);
    // The whole view, as the printout has it: 02:50 CEST, then 02:00 CET.
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    const printed = await page.evaluate(
        () => [...document.querySelectorAll('#view-print pre')]
                  .map((block) => block.textContent)
                  .join('\n'));
    assert.match(printed, /^02:50 +00:50 /m);
    assert.match(printed, /^02:00 +01:00 /m);
    assert.equal(printed.match(/^02:\d0 /gm).length, 12, 'the hour from 2:00 twice');
    const lst = siderealTimes(shownText(
        runNative(nativeProgram, ['24', '10', '2026', '18', '00', '14.42', '145']).table));
    const viewed = printed.split('\n').filter((l) => /^\d\d:\d\d /.test(l)).map((l) => l.slice(-8));
    assert.deepEqual(viewed, lst, 'the sidereal times of the table, row by row');
    await finish(page);
  });

  it('gives the program\'s parameters the dates of its own day count', async () => {
    const page = await openPage(browser, pageUrl);
    await page.fill('#obs-zone', 'UT');
    const cases = [
      {
        args: ['32', '1', '2001', '0', '0', '0', '3'],
        date: 'Thursday 1 February 2001',
        first: '00:00'
      },
      {
        args: ['20', '2', '2001', '30', '0', '0', '2'],
        date: 'Wednesday 21 February 2001',
        first: '06:00'
      },
      {
        args: ['1', '13', '2001', '0', '0', '0', '1'],
        date: 'Tuesday 1 January 2002',
        first: '00:00'
      },
      {
        args: ['0', '3', '2024', '23', '55', '0', '2'],
        date: 'Thursday 29 February 2024',
        first: '23:55'
      },
      {args: ['1.5', '1', '2026', '0', '0', '15', '2'], note: /no single instant/},
    ];
    for (const {args, date, first, note} of cases) {
      await fillParameters(page, args);
      await generate(page, () => page.click('#generate'));
      // A run from the parameters shows the exact text first.
      assert.equal(await page.evaluate(() => document.getElementById('table').hidden), false);
      await page.click('#show-view');
      const view = await viewState(page);
      if (note) {
        assert.match(view.note, note, args.join(' '));
        assert.deepEqual(view.dateLines, [], args.join(' '));
        continue;
      }
      assert.equal(view.dateLines[0], date, args.join(' '));
      assert.equal(view.firstRow[0], first, args.join(' '));
    }
    await finish(page);
  });

  it('offers the table under a name of its own, and the view as CSV', async () => {
    const page = await openPage(browser, pageUrl);
    await fillObserver(page, {
      zone: 'Asia/Kathmandu',
      date: '2026-12-26',
      time: '18:00',
      hours: '24',
      longitude: '85.3'
    });
    await generate(page, () => page.click('#obs-generate'));
    const args = ['26', '12', '2026', '12', '15', '85.3', '145'];
    const native = runNative(nativeProgram, args);
    const table = await page.download('#download');
    assert.equal(table.suggestedFilename, 'zenota-2026-12-26-1215UT-85.3E-145.txt');
    assert.ok(table.bytes.equals(native.table), 'the table\'s bytes');
    const csv = await page.download('#download-csv');
    assert.equal(csv.suggestedFilename, 'zenota-2026-12-26-1215UT-85.3E-145.csv');
    const lines = csv.bytes.toString('utf8').split('\r\n');
    assert.equal(lines.pop(), '');
    assert.equal(lines[0], 'local_time,ut,local_sidereal_time');
    assert.equal(lines.length, 146);
    const lst = siderealTimes(shownText(native.table));
    assert.equal(lines[1], `2026-12-26T18:00+05:45,2026-12-26T12:15Z,${lst[0]}`);
    assert.equal(lines[145], `2026-12-27T18:00+05:45,2026-12-27T12:15Z,${lst[144]}`);
    assert.deepEqual(lines.slice(1).map((l) => l.split(',')[2]), lst);
    await finish(page);
  });

  it('marks the answer as made from earlier values after any change, and offers nothing then',
     async () => {
       const page = await openPage(browser, pageUrl);
       await fillObserver(page, {zone: 'UT', longitude: '14.42', hours: '1'});
       const stale = () => page.evaluate(() => ({
                                           shown: !document.getElementById('stale').hidden,
                                           disabled: ['download', 'download-csv', 'copy'].map(
                                               (id) => document.getElementById(id).disabled),
                                         }));
       for (const change
                of [() => page.fill('#obs-longitude', '14.5'),
                   () => page.selectOption('#obs-hemisphere', 'W'),
                   () => page.fill('#obs-hours', '2'),
                   async () => {
                     await fillParameters(page, ['20', '2', '2001', '17', '00', '13.97', '3']);
                   },
       ]) {
         await page.selectOption('#obs-hemisphere', 'E');
         await generate(page, () => page.click('#obs-generate'));
         assert.deepEqual(await stale(), {shown: false, disabled: [false, false, false]});
         await change();
         assert.deepEqual(await stale(), {shown: true, disabled: [true, true, true]});
       }
       await generate(page, () => page.click('#generate'));
       assert.deepEqual(
           await stale(), {shown: false, disabled: [false, false, false]},
           'made again: offered again');
       await finish(page);
     });

  it('keeps 65535 rows usable: drawn in part, and a jump to a date', async () => {
    const page = await openPage(browser, pageUrl);
    await fillObserver(page, {
      zone: 'Europe/Prague',
      date: '2026-01-01',
      time: '00:00',
      hours: '10922.34',
      longitude: '14.42'
    });
    assert.equal((await shownArguments(page))[6], '65535');
    await generate(page, () => page.click('#obs-generate'));
    const drawn =
        await page.evaluate(() => document.querySelectorAll('#view-body tr[data-row]').length);
    assert.ok(drawn > 10 && drawn < 300, `rows drawn: ${drawn}`);
    await page.fill('#view-jump', '2027-03-01');
    await page.click('#view-jump-go');
    await page.waitForFunction(
        () => [...document.querySelectorAll('#view-body tr.date-line')].some(
            (e) => /Monday 1 March 2027/.test(e.textContent)));
    const rowsThere = await page.evaluate(() => {
      const scroller = document.getElementById('view-scroll');
      const line = [...document.querySelectorAll('#view-body tr.date-line')].find(
          (e) => /1 March 2027/.test(e.textContent));
      const box = line.getBoundingClientRect();
      const frame = scroller.getBoundingClientRect();
      return box.top >= frame.top && box.bottom <= frame.bottom && box.width > 100 &&
          box.right <= frame.right + 1;
    });
    assert.ok(rowsThere, 'the date is in sight');
    await finish(page);
  });

  it('shows the sidereal time now as the table has it at every row\'s instant, quietly',
     async () => {
       const page = await openPage(browser, pageUrl);
       await fillObserver(
           page, {zone: 'UT', date: '2001-02-20', time: '17:00', hours: '48', longitude: '13 58'});
       await generate(page, () => page.click('#obs-generate'));
       const lst = siderealTimes(await page.textContent('#table'));
       const t0 = Date.UTC(2001, 1, 20, 17, 0);
       const clocks = await page.evaluate(({t0, rows}) => {
         const shown = [];
         for (let i = 0; i < rows; ++i) {
           // The milliseconds of the device's clock are dropped.
           shown.push(window.zenotaShowClockAt(t0 + i * 600000 + (i % 7) * 137));
         }
         return shown;
       }, {t0, rows: lst.length});
       assert.deepEqual(clocks, lst);
       // Never announced: a timer, not live, in nothing live.
       const quiet = await page.evaluate(() => {
         const clock = document.getElementById('clock');
         for (let e = clock.parentElement; e; e = e.parentElement) {
           const live = e.getAttribute('aria-live');
           if ((live && live !== 'off') ||
               ['status', 'alert', 'log'].includes(e.getAttribute('role')))
             return false;
         }
         return clock.getAttribute('role') === 'timer' && clock.getAttribute('aria-live') === 'off';
       });
       assert.equal(quiet, true);
       // And it runs on by itself, every second.
       const first = await page.textContent('#clock');
       await page.waitForFunction(
           (t) => document.getElementById('clock').textContent !== t, first, {timeout: 5000});
       await finish(page);
     });

  it('finds the meridian transits within the table and marks their rows', async () => {
    const page = await openPage(browser, pageUrl);
    await fillObserver(page, {
      zone: 'Europe/Prague',
      date: '2026-12-26',
      time: '18:00',
      hours: '48',
      longitude: '14.42'
    });
    await generate(page, () => page.click('#obs-generate'));
    await page.fill('#ra', '5h 35m 17s');
    await page.click('#ra-go');
    const transits = await page.evaluate(
        () => [...document.querySelectorAll('#transit-list li')].map(
            (e) => ({utc: Number(e.dataset.utc), text: e.textContent})));
    assert.equal(transits.length, 2);
    for (const {utc, text} of transits) {
      // The first whole second at which the clock has reached 5:35:17.
      const [at, before] = await page.evaluate(
          (t) => [window.zenotaShowClockAt(t), window.zenotaShowClockAt(t - 1000)], utc);
      assert.ok(at >= '05:35:17' && before < '05:35:17', `${text}: ${before} then ${at}`);
      assert.match(
          text,
          /^(Saturday 26|Sunday 27|Monday 28) December 2026, \d\d:\d\d:\d\d CET = \d\d:\d\d:\d\d UT \(row \d+\)$/);
    }
    await page.fill('#ra', 'ten past five');
    await page.click('#ra-go');
    assert.equal(await page.getAttribute('#ra', 'aria-invalid'), 'true');
    await finish(page);
  });
});

describe(`the program's parameters in ${engine}`, () => {
  it('shows a failure in English first, the field at fault marked and linked', async () => {
    const page = await openPage(browser, pageUrl);
    for (const {args, field} of
             [{args: ['20', '2', '2001', '256'], field: 'hodina'},
              {args: ['20', '2', '2001', '17', '246', '13.97', '3'], field: 'minuta'},
              {args: ['20', '2', '2001', '17', '0', '1e39'], field: 'zemepisna_delka'},
    ]) {
      await fillParameters(page, args);
      await generate(page, () => page.click('#generate'));
      const state = await page.evaluate((id) => {
        const explanation = document.getElementById('explanation');
        const output = document.getElementById('program-output');
        return {
          englishFirst:
              !!(explanation.compareDocumentPosition(output) & Node.DOCUMENT_POSITION_FOLLOWING),
          invalid: [...document.querySelectorAll('[aria-invalid="true"]')].map((e) => e.id),
          describedBy: document.getElementById(id).getAttribute('aria-describedby'),
          link: explanation.querySelector('a')?.getAttribute('href'),
        };
      }, field);
      assert.deepEqual(state.invalid, [field], args.join(' '));
      assert.equal(state.englishFirst, true);
      assert.match(state.describedBy, /\bexplanation\b/);
      assert.equal(state.link, '#' + field);
      await page.click('#explanation a');
      assert.equal(await page.evaluate(() => document.activeElement.id), field);
    }
    await finish(page);
  });

  it('glosses the program\'s help in English, in the parameters\' form only', async () => {
    const page = await openPage(browser, pageUrl);
    assert.equal(
        await page.evaluate(() => document.getElementById('help').closest('#program') !== null),
        true);
    await page.evaluate(() => {
      document.getElementById('program').open = true;
    });
    await generate(page, () => page.click('#help'));
    assert.match(await page.textContent('#program-output'), /ZENOTA\.EXE \[den mesic rok\]/);
    assert.match(
        await page.textContent('#explanation'),
        /In English: .*\[day month year\] \[hour minute \(UT\)\] \[longitude\] \[rows\]/);
    await finish(page);
  });

  it('warns where a longitude would read as 0, and proposes the reading', async () => {
    const page = await openPage(browser, pageUrl);
    await page.evaluate(() => {
      document.getElementById('program').open = true;
    });
    for (const {text, proposed} of
             [{text: '14,42', proposed: '14.42'},
              {text: '14 25', proposed: '14.4166667'},
              {text: '71.5W', proposed: '-71.5'},
              {text: '13.97'},
              {text: '-1.5e1'},
              {text: 'abc'},
              {text: '0,0'},
    ]) {
      await page.fill('#zemepisna_delka', text);
      const warning = await page.textContent('#zemepisna_delka-warning');
      if (!proposed) {
        assert.equal(warning, '', text);
        continue;
      }
      assert.match(
          warning, new RegExp(`reads \u201c${text}\u201d as 0\u00b0 \\(Greenwich\\)`), text);
      await page.click('#zemepisna_delka-warning button');
      assert.equal(
          await page.evaluate(() => document.getElementById('zemepisna_delka').value), proposed);
      assert.equal(await page.textContent('#zemepisna_delka-warning'), '');
    }
    await finish(page);
  });
});

describe(`at the telescope, in ${engine}`, () => {
  const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  const violations = async (page, state) => {
    await page.evaluate(axeSource);
    const found = await page.evaluate(
        () => window.axe
                  .run(document, {
                    runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']},
                  })
                  .then(
                      (r) => r.violations.map(
                          (v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`)));
    return found.map((v) => `${state}: ${v}`);
  };
  // Every colour on the page but black is a pure red.
  const nonRed = (page) => page.evaluate(() => {
    const found = new Set();
    for (const e of document.querySelectorAll('body, body *')) {
      if (e.closest('[hidden]') || e.getClientRects().length === 0) continue;
      const style = getComputedStyle(e);
      for (const c of [style.color, style.backgroundColor, style.borderTopColor]) {
        const [r, g, b, a = 1] = c.match(/[\d.]+/g).map(Number);
        if (Number(a) !== 0 && (g !== 0 || b !== 0)) found.add(`${e.id || e.tagName}: ${c}`);
      }
    }
    return [...found];
  });

  it('follows a dark preference, and keeps the red night mode, axe-clean in each state',
     async () => {
       const page = await openPage(browser, pageUrl, {colorScheme: 'dark'});
       const background = () =>
           page.evaluate(() => getComputedStyle(document.body).backgroundColor);
       assert.equal(await background(), 'rgb(18, 18, 18)');
       const found = [...await violations(page, 'dark, on load')];
       await page.click('#night');
       assert.equal(await page.getAttribute('#night', 'aria-pressed'), 'true');
       await reload(page, pageUrl);
       assert.equal(await page.getAttribute('#night', 'aria-pressed'), 'true', 'kept');
       assert.equal(await background(), 'rgb(0, 0, 0)');
       found.push(...await violations(page, 'red, on load'));
       assert.deepEqual(await nonRed(page), [], 'red, on load');
       await page.click('#obs-generate');
       found.push(...await violations(page, 'red, a refused field'));
       await fillObserver(page, {zone: 'UT', longitude: '14.42', hours: '24'});
       await generate(page, () => page.click('#obs-generate'));
       await page.fill('#ra', '5 35 17');
       await page.click('#ra-go');
       await page.fill('#obs-hours', '3');
       found.push(...await violations(page, 'red, a stale view'));
       assert.deepEqual(await nonRed(page), [], 'red, a stale view');
       await fillParameters(page, ['20', '2', '2001', '256']);
       await generate(page, () => page.click('#generate'));
       found.push(...await violations(page, 'red, a failure'));
       assert.deepEqual(found, []);
       await page.click('#night');
       await reload(page, pageUrl);
       assert.equal(await page.getAttribute('#night', 'aria-pressed'), 'false', 'off is kept too');
       await finish(page);
     });

  it('fits the observer\'s form and its button on a 360 x 740 phone\'s first screen', async (t) => {
    let page;
    try {
      page = await openPage(browser, pageUrl, {width: 360, height: 740});
    } catch (error) {
      // WebKit's window is no narrower than its least width.
      if (isUnsupported(error)) return t.skip(error.message);
      throw error;
    }
    await page.fill('#obs-longitude', '14.42');
    const layout = await page.evaluate(
        () => ({
          button: document.getElementById('obs-generate').getBoundingClientRect().bottom,
          sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          keyboards: [...document.querySelectorAll('input')]
                         .filter(
                             (e) => e.type === 'text' &&
                                 (!e.getAttribute('inputmode') && e.id !== 'obs-zone' &&
                                  e.id !== 'place-name'))
                         .map((e) => e.id),
          enter: [...document.querySelectorAll('input')]
                     .filter((e) => !e.getAttribute('enterkeyhint'))
                     .map((e) => e.id),
        }));
    assert.ok(layout.button <= 740, `the button ends at ${layout.button} px`);
    assert.equal(layout.sideways, 0);
    assert.deepEqual(layout.keyboards, [], 'fields with the full keyboard');
    assert.deepEqual(layout.enter, [], 'fields without an Enter key hint');
    await page.screenshot({path: path.join(outputDir, `observer-360-${engine}.png`)});
    await finish(page);
  });
});
