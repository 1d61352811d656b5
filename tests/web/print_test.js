// The printout holds every row, over as many pages as it takes: the
// observer's view in blocks of a page, each page beginning with the
// headings, and the exact table when that is shown. The rows are counted in
// the printed PDF's text (pdftotext, poppler-utils) against the table's.
// Engines whose driver prints no PDF skip, saying so.
//
//   node tests/web/print_test.js PAGE NATIVE_PROGRAM OUTPUT_DIR

'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const path = require('node:path');
const {after, before, describe, it} = require('node:test');

const {
  isUnsupported,
  commandLine,
  engine,
  launch,
  openPage,
  finish,
  runNative,
  shownText,
  generate,
  fillObserver,
  fillParameters
} = require('./observer_support.js');

const {pageUrl, nativeProgram, outputDir} = commandLine('print_test.js');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// The PDF's text, page by page, and its number of pages.
function pdfPages(pdfPath) {
  const text =
      childProcess.execFileSync('pdftotext', ['-layout', pdfPath, '-'], {maxBuffer: 1 << 28})
          .toString('utf8');
  const pages = text.split('\f');
  if (pages[pages.length - 1].trim() === '') pages.pop();
  return pages.map((page) => page.split('\n').map((line) => line.trim()).filter((l) => l));
}

// Prints the page, or null where the engine's driver cannot.
async function print(page, name) {
  const pdfPath = path.join(outputDir, name);
  try {
    await page.pdf({path: pdfPath});
  } catch (error) {
    if (isUnsupported(error)) return null;
    throw error;
  }
  return pdfPages(pdfPath);
}

const kTableRow = /^\d{1,3}: ?\d{1,2} +\d{1,2}: ?\d{1,2}: ?\d{1,2}$/;
const kViewRow = /^\d\d:\d\d +\d\d:\d\d( \d+ [A-Z][a-z]{2})? +\d\d:\d\d:\d\d$/;
const kViewHeading = /^Local +UT +Local sidereal time$/;  // atop every page

describe(`the printout in ${engine}`, () => {
  for (const rows of [145, 3000]) {
    it(`holds all ${rows} rows of the observer's view, each page headed`, async (t) => {
      const page = await openPage(browser, pageUrl);
      await fillObserver(page, {
        zone: 'Europe/Prague',
        date: '2026-10-24',
        time: '20:00',
        hours: String((rows - 1) / 6),
        longitude: '14.42'
      });
      await generate(page, () => page.click('#obs-generate'));
      const pages = await print(page, `view-${rows}.pdf`);
      if (!pages) return t.skip(`${engine} prints no PDF through its driver`);
      const printedRows = pages.flat().filter((line) => kViewRow.test(line));
      assert.equal(printedRows.length, rows, 'rows printed');
      const lst =
          shownText(
              runNative(nativeProgram, ['24', '10', '2026', '18', '00', '14.42', String(rows)])
                  .table)
              .split('\n')
              .slice(4, 4 + rows)
              .map((line) => line.slice(7).replace(/ /g, '0'));
      assert.deepEqual(printedRows.map((line) => line.slice(-8)), lst, 'each row once, in order');
      pages.forEach((lines, i) => assert.match(lines[0], kViewHeading, `page ${i + 1} headed`));
      console.log(`# ${engine}: the view of ${rows} rows prints on ${pages.length} pages`);
      await finish(page);
    });

    it(`holds all ${rows} rows of the exact table when that is shown`, async (t) => {
      const page = await openPage(browser, pageUrl);
      const args = ['20', '2', '2001', '17', '00', '13.97', String(rows)];
      await fillParameters(page, args);
      await generate(page, () => page.click('#generate'));
      const pages = await print(page, `table-${rows}.pdf`);
      if (!pages) return t.skip(`${engine} prints no PDF through its driver`);
      const printed = pages.flat();
      assert.equal(printed.filter((line) => kTableRow.test(line)).length, rows, 'rows printed');
      const table = shownText(runNative(nativeProgram, args).table).split('\n');
      assert.equal(printed[0], table[0].trim(), 'the table\'s title first');
      assert.equal(
          printed[printed.length - 1].replace(/ +/g, ' '),
          table[table.length - 2].trim().replace(/ +/g, ' '), 'its last row last');
      console.log(`# ${engine}: the table of ${rows} rows prints on ${pages.length} pages`);
      await finish(page);
    });
  }
});
