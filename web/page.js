// The page's form and what it shows: the fields become the program's
// arguments as typed, the program runs (run_zenota.js), and the page shows
// what it printed and the table it wrote, and offers that table's bytes.

'use strict';

// The program's parameters in the order of its command line.
const kFields = [
  {id: 'den', name: 'day', example: '20'},
  {id: 'mesic', name: 'month', example: '2'},
  {id: 'rok', name: 'year', example: '2001'},
  {id: 'hodina', name: 'hour', example: '17'},
  {id: 'minuta', name: 'minute', example: '0'},
  {id: 'zemepisna_delka', name: 'longitude', example: '13.97'},
  {id: 'cyklu', name: 'number of rows', example: '145'},
];
const kLongitude = 5;  // index of zemepisna_delka in kFields

// The program's own longitude when none is given, and where this browser
// keeps the last one used.
const kDefaultLongitude = '13.9666666';
const kLongitudeKey = 'zenota.longitude';

const byId = (id) => document.getElementById(id);

// ---- The module: decoded and compiled once per page load ------------------

function decodeBase64(text) {
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const compiledModule = compileZenota(decodeBase64(byId('zenota-module').textContent));

// ---- Text of the program's bytes ------------------------------------------

// Each byte as the character of that code (the program writes single-byte
// text), then CR LF as a line break: nothing else is changed.
function textOf(bytes) {
  let text = '';
  const kChunk = 0x8000;
  for (let i = 0; i < bytes.length; i += kChunk) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + kChunk));
  }
  return text.replace(/\r\n/g, '\n');
}

// ---- Local storage, where the browser allows it ---------------------------

function storedLongitude() {
  try {
    return window.localStorage.getItem(kLongitudeKey);
  } catch (e) {
    return null;
  }
}

function storeLongitude(value) {
  try {
    window.localStorage.setItem(kLongitudeKey, value);
  } catch (e) {
    // A browser that keeps nothing for pages from disk: the default stays.
  }
}

// ---- The fields on load ----------------------------------------------------

// The arguments of the table that the program makes with none: today's date
// and the current full hour of UT by this device's clock, minute 0, the
// longitude (the last one used here, or the program's own) and one day of
// rows.
function fillDefaults() {
  const now = new Date();
  const values = [now.getUTCDate(), now.getUTCMonth() + 1, now.getUTCFullYear(), now.getUTCHours(),
                  0, storedLongitude() ?? kDefaultLongitude, 145];
  kFields.forEach((field, i) => { byId(field.id).value = String(values[i]); });
}

// ---- Refused fields ----------------------------------------------------------

function clearErrors() {
  byId('error-summary').hidden = true;
  byId('error-list').replaceChildren();
  for (const field of kFields) {
    const input = byId(field.id);
    input.closest('.field').classList.remove('invalid');
    input.removeAttribute('aria-invalid');
    input.setAttribute('aria-describedby', field.id + '-hint');
    byId(field.id + '-message').textContent = '';
  }
}

function showErrors(errors) {
  const list = byId('error-list');
  for (const {field, text} of errors) {
    const input = byId(field.id);
    input.closest('.field').classList.add('invalid');
    input.setAttribute('aria-invalid', 'true');
    input.setAttribute('aria-describedby', field.id + '-message ' + field.id + '-hint');
    byId(field.id + '-message').textContent = text;
    const link = document.createElement('a');
    link.href = '#' + field.id;
    link.textContent = text;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      input.focus();
    });
    const item = document.createElement('li');
    item.append(link);
    list.append(item);
  }
  const summary = byId('error-summary');
  summary.hidden = false;
  summary.focus();
}

// The arguments: the fields up to the last filled one. An empty field before
// a filled one is refused: the command line would read it as 0, which
// nobody who leaves a field blank means.
function readArguments() {
  const values = kFields.map((field) => byId(field.id).value);
  const count = values.reduce((last, value, i) => (value !== '' ? i + 1 : last), 0);
  const errors = [];
  for (let i = 0; i < count; ++i) {
    if (values[i] !== '') continue;
    const later = kFields[count - 1].name;
    errors.push({
      field: kFields[i],
      text: `Enter the ${kFields[i].name}, for example ${kFields[i].example}, or empty the ` +
            `fields after it: the ${later} is filled, and the fields are read in order.`,
    });
  }
  return {args: values.slice(0, count), errors};
}

// ---- What a failure means ------------------------------------------------------

const kQuantities = {
  1: 'the sign term of the Julian date', 2: 'the Julian date', 3: 'the Julian centuries',
  4: 'the sidereal time at 0h UT', 5: 'the sidereal time at Greenwich',
  6: 'the local sidereal time', 7: 'the time reduced to one day',
  8: 'the hours, minutes and seconds',
};

// One sentence for the message "Runtime error NNN at AAAA:DDDD.": what went
// wrong and which field to change.
function explainFailure(number, area, detail) {
  const field = kFields[detail - 1];
  if (area === 2 && field) {
    if (number === 201) {
      const range = field.id === 'cyklu' ? '0 to 65535' : '0 to 255';
      return `The ${field.name} is outside ${range}: change the ${field.name} field ` +
             `(${field.id}).`;
    }
    if (number === 205) {
      return `The ${field.name} is too large for the program's numbers (above about ` +
             `1.7 \u00d7 10^38): change the ${field.name} field (${field.id}).`;
    }
  }
  if (area === 3) {
    if (number === 201 && detail === 1) {
      return 'The ten-minute step took the minute past 255 after the first row: start with a ' +
             'minute below 246 (minuta).';
    }
    if (number === 201 && detail === 2) {
      return 'The ten-minute step took the hour past 255: start with a smaller hour (hodina) ' +
             'or minute (minuta).';
    }
    if (number === 205) {
      return 'The day grew too large for the program\'s numbers while the rows went on: ' +
             'change the day field (den).';
    }
  }
  if (area === 4 && number === 205) {
    const quantity = kQuantities[detail] ?? 'a step of the computation';
    return `The computation went beyond the program's numbers at ${quantity}: change the ` +
           'date (den, mesic, rok) or the longitude (zemepisna_delka) to a less extreme value.';
  }
  if (area >= 5 && area <= 7) {
    return 'The table file could not be written in full: this browser ran out of room ' +
           'for it. Make fewer rows (cyklu), or close other pages and try again.';
  }
  if (number === 205) {
    return 'A value went beyond the program\'s numbers (above about 1.7 \u00d7 10^38): ' +
           'make the date and the longitude less extreme.';
  }
  return `The program stopped with failure ${number}.`;
}

function explainOutput(text) {
  const failure = /Runtime error (\d{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\./.exec(text);
  if (!failure) return '';
  return explainFailure(Number(failure[1]), parseInt(failure[2], 16), parseInt(failure[3], 16));
}

// ---- A run and what it shows ---------------------------------------------------

let tableBytes = null;  // of the last run that wrote a table

// What the figures in bench/ read: milliseconds of the last run.
window.zenotaTimings = {};

function describeTable(bytes, status) {
  const lines = textOf(bytes).split('\n').length - 1;
  const rows = Math.max(0, lines - 4);
  const size = `${bytes.length.toLocaleString('en')} bytes`;
  if (status === 0) return `The table: ${rows.toLocaleString('en')} rows, ${size}.`;
  if (bytes.length === 0) return 'The program stopped before the table file had a whole block.';
  return `The program stopped early. The file holds what it had written out by then, whole ` +
         `128-byte blocks (${size}), as zenota.txt would on disk; it is shown and offered below.`;
}

async function run(args, started) {
  const buttons = document.querySelectorAll('button');
  buttons.forEach((button) => { button.disabled = true; });
  byId('status').textContent = 'Working\u2026';
  byId('result').hidden = false;
  try {
    const before = performance.now();
    const result = await runZenota(createZenota, await compiledModule, args);
    window.zenotaTimings.run = performance.now() - before;
    show(result);
    if (args.length > kLongitude) storeLongitude(args[kLongitude]);
    // The answer lies below the form, off a phone's screen: go there.
    byId('result-heading').scrollIntoView({block: 'start'});
    byId('result-heading').focus({preventScroll: true});
  } catch (error) {
    byId('status').textContent = `The program could not run in this browser: ${error}`;
  } finally {
    buttons.forEach((button) => { button.disabled = false; });
  }
  // On screen: after the next frame has been drawn.
  requestAnimationFrame(() => setTimeout(() => {
    window.zenotaTimings.toScreen = performance.now() - started;
    document.body.dataset.runs = String(Number(document.body.dataset.runs ?? 0) + 1);
  }, 0));
}

function show(result) {
  const output = textOf(result.output);
  byId('message-box').hidden = output === '';
  byId('program-output').textContent = output;
  byId('explanation').textContent = explainOutput(output);

  tableBytes = result.table;
  const hasTable = tableBytes !== null;
  byId('table-box').hidden = !hasTable || tableBytes.length === 0;
  byId('table').textContent = hasTable ? textOf(tableBytes) : '';
  byId('copy-status').textContent = '';
  if (hasTable) {
    byId('status').textContent = describeTable(tableBytes, result.status);
  } else if (result.status === 0) {
    byId('status').textContent = 'The program printed this and wrote no table.';
  } else {
    byId('status').textContent = 'The program stopped before it wrote a table.';
  }
}

// ---- Download and copy ------------------------------------------------------------

function download() {
  if (tableBytes === null) return;
  const url = URL.createObjectURL(new Blob([tableBytes], {type: 'text/plain'}));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'zenota.txt';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

async function copy() {
  const text = byId('table').textContent;
  let copied = false;
  try {
    await navigator.clipboard.writeText(text);
    copied = true;
  } catch (e) {
    // No clipboard for this page: copy the selected table the old way.
    const range = document.createRange();
    range.selectNodeContents(byId('table'));
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    copied = document.execCommand('copy');
    selection.removeAllRanges();
  }
  byId('copy-status').textContent =
      copied ? 'Copied.' : 'This browser did not allow copying: select the table and copy it.';
}

// ---- Wiring ---------------------------------------------------------------------

byId('parameters').addEventListener('submit', (event) => {
  event.preventDefault();
  const started = performance.now();
  clearErrors();
  const {args, errors} = readArguments();
  if (errors.length > 0) {
    showErrors(errors);
    return;
  }
  run(args, started);
});
byId('help').addEventListener('click', () => {
  clearErrors();
  run(['?'], performance.now());
});
byId('download').addEventListener('click', download);
byId('copy').addEventListener('click', copy);

fillDefaults();
