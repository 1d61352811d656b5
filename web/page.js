// The page and what it shows. Two forms make the program's seven
// arguments: the observer's (a date and a local time in a time zone, a
// duration, a longitude as people write it: observer_input.js) and the
// program's parameters as typed. The program runs (run_zenota.js), and the
// page shows what it printed, the table it wrote as the observer's view
// (dates, local time, UT, sidereal time) and as its exact text, and offers
// its bytes and the view as CSV. The sidereal time now and the meridian
// transits come from the program's own computation (zenota_core.js).
//
// Figures of the observer's view (bench/observer_bench.js, make bench-web;
// medians of 15 rounds, x86-64 with 15 cores shared with other builds at a
// load of about 14; Chromium 156 headless through playwright-core, Firefox
// ESR through puppeteer-core over WebDriver BiDi; WebKitGTK 2.50 through
// WebKitWebDriver, at a load of about 35, when Chromium took 17.2 ms, 80.3
// ms and 18 us):
//   zenota.html                         289,594 bytes, gzipped 94,586
//                                       (219,743 and 73,487 before the view)
//                                       Chromium    Firefox    WebKit
//   145 rows, click to the view drawn   18.5 ms     20.0 ms    30 ms
//   65535 rows, click to the view drawn 77.0 ms     102.0 ms   109 ms
//   the clock, one second's update      15 us       12 us      16 us
// The view draws only the rows in sight, and the exact text is not laid
// out while it is hidden, so 65535 rows cost less than the exact text of
// them shown (441 ms). The printout's text is filled after the view is on
// screen (about 110 to 150 ms for 65535 rows in Chromium), or on
// beforeprint; it prints on 1,320 pages (Letter), the exact table on 1,130.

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
// The observer's field that makes each of the seven arguments.
const kObserverFieldOf =
    ['obs-date', 'obs-date', 'obs-date', 'obs-time', 'obs-time', 'obs-longitude', 'obs-hours'];
const kMaxRows = 65535;

// The program's own longitude when none is given, and where this browser
// keeps the last one used in the parameters' form, the observer's place,
// its named places and the night mode.
const kDefaultLongitude = '13.9666666';
const kLongitudeKey = 'zenota.longitude';
const kPlaceKey = 'zenota.place';
const kPlacesKey = 'zenota.places';
const kNightKey = 'zenota.night';

const byId = (id) => document.getElementById(id);
const pad2 = (n) => String(n).padStart(2, '0');

// ---- The module: decoded and compiled once per page load ------------------

function decodeBase64(text) {
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const compiledModule = compileZenota(decodeBase64(byId('zenota-module').textContent));
// The long-lived instance of the clock and the transits; null where this
// build has none.
const corePromise = typeof createCore === 'function' ?
    compiledModule.then((module) => createCore(createZenota, module)).catch(() => null) :
    Promise.resolve(null);
let core = null;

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

function stored(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

function store(key, value) {
  try {
    if (value === null)
      window.localStorage.removeItem(key);
    else
      window.localStorage.setItem(key, value);
  } catch (e) {
    // A browser that keeps nothing for pages from disk: nothing is kept.
  }
}

function storedJson(key, fallback) {
  try {
    return JSON.parse(stored(key)) ?? fallback;
  } catch (e) {
    return fallback;
  }
}

// ---- Dates in words ------------------------------------------------------------

const kWeekdays = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
const kMonths = [
  'January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October',
  'November', 'December'
];

// Of a wall clock's fields: "Saturday 26 December 2026".
function dateInWords({year, month, day}) {
  const weekday = new Date(utcOf({year, month, day})).getUTCDay();
  return `${kWeekdays[weekday]} ${day} ${kMonths[month - 1]} ${year}`;
}

const isoDate = ({year, month, day}) =>
    `${year < 0 ? '-' : ''}${String(Math.abs(year)).padStart(4, '0')}-${pad2(month)}-${pad2(day)}`;
const clockText = ({hour, minute}) => `${pad2(hour)}:${pad2(minute)}`;

// The fields of an instant shifted by an offset, by UT arithmetic.
function fieldsAt(millis) {
  const date = new Date(millis);
  return {
    year: date.getUTCFullYear(),
    month: date.getUTCMonth() + 1,
    day: date.getUTCDate(),
    hour: date.getUTCHours(),
    minute: date.getUTCMinutes(),
    second: date.getUTCSeconds()
  };
}

const zoneNames = new Map();

// The zone's short name at an instant ("CET", "GMT+5:45"), "UT" for UT.
function zoneAbbreviation(utcMillis, zone) {
  if (zone === 'UTC') return 'UT';
  let format = zoneNames.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-GB', {timeZone: zone, timeZoneName: 'short'});
    zoneNames.set(zone, format);
  }
  return format.formatToParts(utcMillis).find((p) => p.type === 'timeZoneName')?.value ?? zone;
}

// "+05:45" of an offset in milliseconds.
function offsetText(offset) {
  const minutes = Math.round(Math.abs(offset) / 60000);
  return `${offset < 0 ? '-' : '+'}${pad2(Math.floor(minutes / 60))}:${pad2(minutes % 60)}`;
}

// ---- The observer's form ----------------------------------------------------------

function observerZone() {
  return zoneName(byId('obs-zone').value);
}

function deviceZone() {
  return zoneName(Intl.DateTimeFormat().resolvedOptions().timeZone ?? 'UTC') ?? 'UTC';
}

function fillZoneList() {
  let zones = [];
  try {
    zones = Intl.supportedValuesOf('timeZone');
  } catch (e) {
    // An older browser: the list holds UT and this device's zone.
  }
  const list = byId('zone-list');
  for (const zone of ['UT', deviceZone(), ...zones]) {
    const option = document.createElement('option');
    option.value = zone;
    list.append(option);
  }
}

// The start of the default table: the current full hour in the zone.
function fillObserverTime() {
  const zone = observerZone() ?? 'UTC';
  const now = wallClock(Date.now(), zone);
  byId('obs-date').value = isoDate(now);
  byId('obs-time').value = `${pad2(now.hour)}:00`;
}

function fillObserverDefaults() {
  byId('obs-zone').value = deviceZone() === 'UTC' ? 'UT' : deviceZone();
  fillObserverTime();
  byId('obs-hours').value = '24';
  const place = storedJson(kPlaceKey, null);
  if (place && typeof place.text === 'string') {
    byId('obs-longitude').value = place.text;
    byId('obs-hemisphere').value = place.hemisphere === 'W' ? 'W' : 'E';
  }
}

// The longitude field as read, shown back beside it.
function observerLongitude() {
  return readLongitude(byId('obs-longitude').value, byId('obs-hemisphere').value);
}

function showLongitudeReading() {
  const reading = observerLongitude();
  const element = byId('obs-longitude-reading');
  if (reading.error) {
    element.textContent = byId('obs-longitude').value.trim() === '' ?
        'Enter your longitude, or use your location: the table is for your place.' :
        reading.error;
    element.classList.toggle('refused', byId('obs-longitude').value.trim() !== '');
  } else {
    element.textContent = 'Read as ' + reading.shown;
    element.classList.remove('refused');
  }
}

// The observer's fields as the program's arguments.
//   -> {args, errors, start: {utcMillis, skipped, zone}, rows}
function readObserver() {
  const errors = [];
  const refuse = (id, text) => errors.push({id, text});
  const zone = observerZone();
  if (!zone) {
    refuse(
        'obs-zone',
        `\u201c${byId('obs-zone').value.trim()}\u201d is no time zone this ` +
            'browser knows: choose one from the list, such as Europe/Prague, or UT.');
  }
  const date = /^(-?\d{4,6})-(\d{2})-(\d{2})$/.exec(byId('obs-date').value);
  if (!date) refuse('obs-date', 'Enter the date of the night, such as 2026-12-26.');
  const time = /^(\d{2}):(\d{2})/.exec(byId('obs-time').value);
  if (!time) refuse('obs-time', 'Enter the local start time, such as 17:00.');
  const longitude = observerLongitude();
  if (longitude.error) refuse('obs-longitude', longitude.error);
  if (errors.length > 0 && (!zone || !date || !time)) return {errors};

  const wall = {
    year: Number(date[1]),
    month: Number(date[2]),
    day: Number(date[3]),
    hour: Number(time[1]),
    minute: Number(time[2])
  };
  const start = {...instantOf(wall, zone), zone, wall};
  let rows = NaN;
  const until = /^(\d{2}):(\d{2})/.exec(byId('obs-until').value);
  if (until) {
    const startWall = wallClock(start.utcMillis, zone);
    let end = instantOf({...startWall, hour: Number(until[1]), minute: Number(until[2])}, zone);
    if (end.utcMillis <= start.utcMillis) {
      const next = fieldsAt(utcOf(startWall) + kDayMs);
      end = instantOf({...next, hour: Number(until[1]), minute: Number(until[2])}, zone);
    }
    rows = Math.floor((end.utcMillis - start.utcMillis) / kRowMs) + 1;
  } else {
    const hours = decimalOf(byId('obs-hours').value.trim());
    if (!(hours >= 0)) {
      refuse(
          'obs-hours', 'Enter how many hours the table covers, such as 24 (or set an end time).');
    } else {
      rows = Math.floor(hours * 6 + 1e-9) + 1;
    }
  }
  if (rows > kMaxRows) {
    refuse(
        until ? 'obs-until' : 'obs-hours',
        `That is ${rows.toLocaleString('en')} rows; the program makes at most 65,535 ` +
            '(455 days): make the table shorter.');
  }
  if (errors.length > 0) return {errors};
  const ut = fieldsAt(start.utcMillis);
  const args = [
    String(ut.day), String(ut.month), String(ut.year), String(ut.hour), pad2(ut.minute),
    longitude.text, String(rows)
  ];
  return {args, errors, start, rows, longitude};
}

// "First row: Saturday 26 December 2026, 18:00 CET = 17:00 UT".
function firstRowInWords(start) {
  const {utcMillis, zone} = start;
  const ut = fieldsAt(utcMillis);
  const utText = `${clockText(ut)} UT`;
  let text;
  if (zone === 'UTC') {
    text = `First row: ${dateInWords(ut)}, ${utText}`;
  } else {
    const local = wallClock(utcMillis, zone);
    text = `First row: ${dateInWords(local)}, ${clockText(local)} ` +
        `${zoneAbbreviation(utcMillis, zone)} = ${utText}`;
    if (local.day !== ut.day) text += ` on ${dateInWords(ut)}`;
  }
  if (start.skipped) {
    text += ` (${clockText(start.wall)} does not exist that day in ${zone}: the clocks jump ` +
        'over it)';
  }
  return text + '.';
}

function showObserverPreview() {
  showLongitudeReading();
  const {args, start} = readObserver();
  byId('obs-first-row').textContent = start ? firstRowInWords(start) : '';
  byId('obs-command').textContent = args ? 'zenota ' + args.join(' ') : '\u2014';
}

// ---- Named places ----------------------------------------------------------------

function places() {
  const list = storedJson(kPlacesKey, []);
  return Array.isArray(list) ? list.filter((p) => p && typeof p.name === 'string') : [];
}

function showPlaces(chosen = '') {
  const select = byId('place-choice');
  const list = places();
  select.replaceChildren();
  const first = document.createElement('option');
  first.value = '';
  first.textContent = list.length ? 'Choose\u2026' : '(none saved yet)';
  select.append(first);
  for (const place of list) {
    const option = document.createElement('option');
    option.value = place.name;
    option.textContent = `${place.name}: ${showLongitude(place.degrees)}`;
    select.append(option);
  }
  select.value = chosen;
  byId('place-remove').disabled = select.value === '';
}

function savePlace() {
  const name = byId('place-name').value.trim();
  const reading = observerLongitude();
  if (name === '' || reading.error) {
    byId('place-status').textContent =
        name === '' ? 'Give the place a name.' : 'Enter a longitude that reads first.';
    return;
  }
  const list = places().filter((p) => p.name !== name);
  list.push({
    name,
    text: byId('obs-longitude').value.trim(),
    hemisphere: byId('obs-hemisphere').value,
    degrees: reading.degrees
  });
  list.sort((a, b) => a.name.localeCompare(b.name));
  store(kPlacesKey, JSON.stringify(list));
  showPlaces(name);
  byId('place-status').textContent = `Saved ${name}.`;
}

function choosePlace() {
  const place = places().find((p) => p.name === byId('place-choice').value);
  byId('place-remove').disabled = !place;
  if (!place) return;
  byId('obs-longitude').value = place.text;
  byId('obs-hemisphere').value = place.hemisphere === 'W' ? 'W' : 'E';
  byId('place-name').value = place.name;
  byId('place-status').textContent = `${place.name} chosen.`;
  formChanged();
}

function removePlace() {
  const name = byId('place-choice').value;
  store(kPlacesKey, JSON.stringify(places().filter((p) => p.name !== name)));
  showPlaces();
  byId('place-status').textContent = `Removed ${name}.`;
}

// ---- The device's position -----------------------------------------------------------

function locate() {
  const status = byId('locate-status');
  if (!navigator.geolocation) {
    status.textContent = 'This browser gives this page no location: enter the longitude.';
    return;
  }
  status.textContent = 'Asking the device for its position\u2026';
  // The API's timeout starts once the permission is given; a browser that
  // asks and gets no answer would leave the page waiting with no word.
  const waiting = setTimeout(() => {
    status.textContent = 'No position came within 20 seconds: the longitude field is as it ' +
        'was (the device may still be asking for permission).';
  }, 20000);
  navigator.geolocation.getCurrentPosition(
      (position) => {
        clearTimeout(waiting);
        const longitude = position.coords.longitude;
        byId('obs-longitude').value = Math.abs(longitude).toFixed(4);
        byId('obs-hemisphere').value = longitude < 0 ? 'W' : 'E';
        const accuracy = Math.round(position.coords.accuracy);
        status.textContent = `The device gave ${showLongitude(Number(longitude.toFixed(4)))}` +
            (Number.isFinite(accuracy) ? ` (to about ${accuracy} m).` : '.');
        formChanged();
      },
      (error) => {
        clearTimeout(waiting);
        const why = error.code === error.PERMISSION_DENIED ? 'The location was refused' :
            error.code === error.TIMEOUT                   ? 'No position came within 20 seconds' :
                                                             'The device could not tell its position';
        status.textContent = `${why}: the longitude field is as it was.`;
      },
      {timeout: 20000, maximumAge: 600000});
}

// ---- Refused fields ----------------------------------------------------------

const kAllFieldIds = [
  ...kFields.map((f) => f.id), 'obs-date', 'obs-time', 'obs-zone', 'obs-hours', 'obs-until',
  'obs-longitude', 'ra'
];

function clearErrors() {
  byId('error-summary').hidden = true;
  byId('error-list').replaceChildren();
  for (const id of kAllFieldIds) {
    const input = byId(id);
    input.closest('.field').classList.remove('invalid');
    input.removeAttribute('aria-invalid');
    const hint = byId(id + '-hint');
    if (hint)
      input.setAttribute('aria-describedby', id + '-hint');
    else
      input.removeAttribute('aria-describedby');
    if (id === 'obs-longitude') {
      input.setAttribute('aria-describedby', 'obs-longitude-hint obs-longitude-reading');
    }
    byId(id + '-message').textContent = '';
  }
}

// Marks a field as at fault: its message above it, the field invalid and
// described by the message, its fieldset's disclosure open.
function markField(id, text, describedBy = id + '-message') {
  const input = byId(id);
  input.closest('.field').classList.add('invalid');
  input.setAttribute('aria-invalid', 'true');
  const described = [describedBy, input.getAttribute('aria-describedby')].filter((x) => x);
  input.setAttribute('aria-describedby', described.join(' '));
  byId(id + '-message').textContent = text;
  const details = input.closest('details');
  if (details) details.open = true;
}

function focusLink(id, text) {
  const link = document.createElement('a');
  link.href = '#' + id;
  link.textContent = text;
  link.addEventListener('click', (event) => {
    event.preventDefault();
    const details = byId(id).closest('details');
    if (details) details.open = true;
    byId(id).focus();
  });
  return link;
}

function showErrors(errors) {
  const list = byId('error-list');
  for (const {id, text} of errors) {
    markField(id, text);
    const item = document.createElement('li');
    item.append(focusLink(id, text));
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
      id: kFields[i].id,
      text: `Enter the ${kFields[i].name}, for example ${kFields[i].example}, or empty the ` +
          `fields after it: the ${later} is filled, and the fields are read in order.`,
    });
  }
  return {args: values.slice(0, count), errors};
}

// The parameters' form warns, without refusing, where the program would
// read a longitude as 0 though the text looks like one, and proposes the
// reading.
function showLongitudeWarning() {
  const text = byId('zemepisna_delka').value;
  const warning = byId('zemepisna_delka-warning');
  // The field's change on leaving it (to press the proposal) draws nothing anew.
  if (warning.dataset.text === text) return;
  warning.dataset.text = text;
  warning.replaceChildren();
  if (text === '' || programReadsNumber(text)) return;
  const reading = readLongitude(text);
  if (reading.error || reading.degrees === 0) return;
  warning.append(
      `The program reads \u201c${text}\u201d as 0\u00b0 (Greenwich), not ` +
      `${reading.shown}. `);
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'secondary';
  button.textContent = `Use ${reading.text}`;
  button.addEventListener('click', () => {
    byId('zemepisna_delka').value = reading.text;
    formChanged();
    byId('zemepisna_delka').focus();
  });
  warning.append(button);
}

function fillDefaults() {
  const now = new Date();
  const values = [
    now.getUTCDate(), now.getUTCMonth() + 1, now.getUTCFullYear(), now.getUTCHours(), 0,
    stored(kLongitudeKey) ?? kDefaultLongitude, 145
  ];
  kFields.forEach((field, i) => {
    byId(field.id).value = String(values[i]);
  });
}

// ---- What a failure means ------------------------------------------------------

const kQuantities = {
  1: 'the sign term of the Julian date',
  2: 'the Julian date',
  3: 'the Julian centuries',
  4: 'the sidereal time at 0h UT',
  5: 'the sidereal time at Greenwich',
  6: 'the local sidereal time',
  7: 'the time reduced to one day',
  8: 'the hours, minutes and seconds',
};

// One sentence for the message "Runtime error NNN at AAAA:DDDD.": what went
// wrong and which field to change. -> {text, field: index in kFields, when
// one field is at fault}
function explainFailure(number, area, detail) {
  const field = kFields[detail - 1];
  if (area === 2 && field) {
    if (number === 201) {
      const range = field.id === 'cyklu' ? '0 to 65535' : '0 to 255';
      return {
        text: `The ${field.name} is outside ${range}: change the ${field.name} field ` +
            `(${field.id}).`,
        field: detail - 1
      };
    }
    if (number === 205) {
      return {
        text: `The ${field.name} is too large for the program's numbers (above about ` +
            `1.7 \u00d7 10^38): change the ${field.name} field (${field.id}).`,
        field: detail - 1
      };
    }
  }
  if (area === 3) {
    if (number === 201 && detail === 1) {
      return {
        text: 'The ten-minute step took the minute past 255 after the first row: start ' +
            'with a minute below 246 (minuta).',
        field: 4
      };
    }
    if (number === 201 && detail === 2) {
      return {
        text: 'The ten-minute step took the hour past 255: start with a smaller hour ' +
            '(hodina) or minute (minuta).',
        field: 3
      };
    }
    if (number === 205) {
      return {
        text: 'The day grew too large for the program\'s numbers while the rows went on: ' +
            'change the day field (den).',
        field: 0
      };
    }
  }
  if (area === 4 && number === 205) {
    const quantity = kQuantities[detail] ?? 'a step of the computation';
    return {
      text: `The computation went beyond the program's numbers at ${quantity}: change ` +
          'the date (den, mesic, rok) or the longitude (zemepisna_delka) to a less ' +
          'extreme value.',
      field: detail === 6 ? kLongitude : 2
    };
  }
  if (area >= 5 && area <= 7) {
    return {
      text: 'The table file could not be written in full: this browser ran out of room ' +
          'for it. Make fewer rows (cyklu), or close other pages and try again.',
      field: 6
    };
  }
  if (number === 205) {
    return {
      text: 'A value went beyond the program\'s numbers (above about 1.7 \u00d7 10^38): ' +
          'make the date and the longitude less extreme.'
    };
  }
  return {text: `The program stopped with failure ${number}.`};
}

// The program's usage screen is in Czech; its meaning in English.
const kHelpGloss =
    'The program\'s usage screen, in Czech. In English: it writes the table to the file ' +
    'zenota.txt; its parameters are [day month year] [hour minute (UT)] [longitude] [rows], ' +
    'for example zenota 20 2 2001 17 00 13.97 145; with none it makes the table of today ' +
    'from the current hour of UT, for its own longitude, 13.9666666\u00b0 E.';

function explainOutput(text, args) {
  const failure = /Runtime error (\d{3}) at ([0-9A-F]{4}):([0-9A-F]{4})\./.exec(text);
  if (failure) {
    return explainFailure(Number(failure[1]), parseInt(failure[2], 16), parseInt(failure[3], 16));
  }
  const first = args[0] ?? '';
  if (first === '?' || first.startsWith('/')) return {text: kHelpGloss};
  return {text: ''};
}


// ---- The observer's view ------------------------------------------------------------

let answer = null;  // the run shown: {args, bytes, t0, zone, rows, lst, lines, ...}

// The rows' sidereal times as the table writes them: "hh:mm  hh:mm:ss"
// after its four heading lines.
function siderealColumn(text) {
  const lines = text.split('\n');
  const column = [];
  for (let i = 4; i < lines.length; ++i) {
    const match = /^(.{5}) {2}([ \d]\d):([ \d]\d):([ \d]\d)$/.exec(lines[i]);
    if (!match) continue;
    column.push(`${pad2(Number(match[2]))}:${pad2(Number(match[3]))}:${pad2(Number(match[4]))}`);
  }
  return {column, utColumn: lines.slice(4).map((line) => line.slice(0, 5))};
}

// The view's lines: each row, and before the first row of every local date
// a line with that date. Each is a number: a row's index, or -1 - k for the
// k-th date line.
function layOutView(view) {
  const {rows, t0} = view;
  const lines = new Int32Array(rows + Math.ceil(rows / 144) + 2);
  const dates = [];
  let count = 0;
  let previousDay = NaN;
  let segment = 0;
  const segments = view.segments;
  for (let i = 0; i < rows; ++i) {
    while (segment + 1 < segments.length && segments[segment + 1].row <= i) ++segment;
    const day = Math.floor((t0 + i * kRowMs + segments[segment].offset) / kDayMs);
    if (day !== previousDay) {
      dates.push({row: i, day});
      if (count >= lines.length - 1) break;
      lines[count++] = -dates.length;
      previousDay = day;
    }
    lines[count++] = i;
  }
  view.lines = lines.subarray(0, count);
  view.dates = dates;
}

function offsetOfRow(view, row) {
  let offset = view.segments[0].offset;
  for (const segment of view.segments) {
    if (segment.row > row) break;
    offset = segment.offset;
  }
  return offset;
}

// The cells of row i: [local, UT, sidereal time].
function rowCells(view, i) {
  if (view.t0 === null) return [String(i + 1), view.utColumn[i] ?? '', view.lst[i] ?? ''];
  const t = view.t0 + i * kRowMs;
  const local = fieldsAt(t + offsetOfRow(view, i));
  const ut = fieldsAt(t);
  const utText = ut.day === local.day ?
      clockText(ut) :
      `${clockText(ut)} ${ut.day} ${kMonths[ut.month - 1].slice(0, 3)}`;
  return [clockText(local), utText, view.lst[i] ?? ''];
}

// "Saturday 26 December 2026, CET": the local date of a date line, and the
// zone's name on its first row.
function dateLineText(view, k) {
  const {row} = view.dates[k];
  const t = view.t0 + row * kRowMs;
  const local = fieldsAt(t + offsetOfRow(view, row));
  return view.zone === 'UTC' ? dateInWords(local) :
                               `${dateInWords(local)}, ${zoneAbbreviation(t, view.zone)}`;
}

let rowHeight = 0;

// Draws the lines in sight of the view's scroll box (and some around
// them), between two spacers that hold the place of the others.
function drawView() {
  const view = answer?.view;
  const body = byId('view-body');
  if (!view || byId('view-box').hidden) return;
  const scroller = byId('view-scroll');
  const lines = view.lines ?? Int32Array.from({length: view.rows}, (_, i) => i);
  if (!rowHeight) rowHeight = measureRow();
  const kMargin = 20;
  const first = Math.max(0, Math.floor(scroller.scrollTop / rowHeight) - kMargin);
  const last =
      Math.min(lines.length, first + Math.ceil(scroller.clientHeight / rowHeight) + 2 * kMargin);
  let html = `<tr class="spacer" aria-hidden="true"><td colspan="3" style="height:${
      first * rowHeight}px"></td></tr>`;
  for (let n = first; n < last; ++n) {
    const line = lines[n];
    if (line < 0) {
      html += `<tr class="date-line"><td colspan="3"><div>${
          dateLineText(view, -line - 1)}</div></td></tr>`;
      continue;
    }
    const classes = [];
    if (line === view.nowRow) classes.push('now');
    if (view.transitRows?.has(line)) classes.push('transit');
    const cells = rowCells(view, line);
    html += `<tr data-row="${line}"${classes.length ? ` class="${classes.join(' ')}"` : ''}>` +
        `<td>${cells[0]}</td><td>${cells[1]}</td><td>${cells[2]}</td></tr>`;
  }
  html += `<tr class="spacer" aria-hidden="true"><td colspan="3" style="height:${
      (lines.length - last) * rowHeight}px"></td></tr>`;
  body.innerHTML = html;
}

function measureRow() {
  const body = byId('view-body');
  body.innerHTML = '<tr><td>00:00</td><td>00:00</td><td>00:00:00</td></tr>';
  const height = body.firstElementChild.getBoundingClientRect().height;
  return height > 0 ? height : 28;
}

function scrollViewToLine(n) {
  const scroller = byId('view-scroll');
  scroller.scrollTop = Math.max(0, n * rowHeight - rowHeight);
  drawView();
}

function jumpToDate() {
  const view = answer?.view;
  const match = /^(-?\d{4,6})-(\d{2})-(\d{2})$/.exec(byId('view-jump').value);
  if (!view?.dates || !match) return;
  const day = Math.floor(
      utcOf({year: Number(match[1]), month: Number(match[2]), day: Number(match[3])}) / kDayMs);
  const k = view.dates.findIndex((d) => d.day >= day);
  const index = k < 0 ? view.dates.length - 1 : k;
  scrollViewToLine(view.lines.indexOf(-index - 1));
}

function jumpToNow() {
  const view = answer?.view;
  if (view?.nowRow == null) return;
  scrollViewToLine(view.lines.indexOf(view.nowRow));
}

// The row nearest to now, or null outside the table's span.
function nearestRow(view, now = Date.now()) {
  if (view.t0 === null) return null;
  const row = Math.round((now - view.t0) / kRowMs);
  return row >= 0 && row < view.rows ? row : null;
}

// The view as text for print: blocks of a page's lines, each beginning
// with the column headings, each block on pages of its own.
const kPrintLines = 50;

function printText(view) {
  const heading = view.t0 === null ? 'Row    UT     Local sidereal time' :
                                     `Local  UT            Local sidereal time`;
  const lines = view.lines ?? Int32Array.from({length: view.rows}, (_, i) => i);
  const blocks = [];
  let block = [];
  for (let n = 0; n < lines.length; ++n) {
    if (block.length === 0) block.push(heading);
    const line = lines[n];
    if (line < 0) {
      block.push(dateLineText(view, -line - 1));
    } else {
      const [local, ut, lst] = rowCells(view, line);
      block.push(`${local.padEnd(6)} ${ut.padEnd(13)} ${lst}`);
    }
    if (block.length >= kPrintLines + 1) {
      blocks.push(block);
      block = [];
    }
  }
  if (block.length > 0) blocks.push(block);
  return blocks;
}

function fillPrint() {
  const view = answer?.view;
  const element = byId('view-print');
  if (!view || element.dataset.filled === String(answer.number)) return;
  const escape = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const before = performance.now();
  element.innerHTML = printText(view)
                          .map((block) => `<pre class="block">${escape(block.join('\n'))}</pre>`)
                          .join('');
  element.dataset.filled = String(answer.number);
  window.zenotaTimings.print = performance.now() - before;
}

function showView(which) {
  const view = which === 'view' && answer?.view;
  byId('view-box').hidden = !view;
  byId('table').hidden = !!view;
  byId('show-view').setAttribute('aria-pressed', String(!!view));
  byId('show-text').setAttribute('aria-pressed', String(!view));
  if (view) drawView();
}

// The CSV of the view: ISO 8601 local and UT times, the sidereal time.
function csvOf(view) {
  const lines = ['local_time,ut,local_sidereal_time'];
  for (let i = 0; i < view.rows; ++i) {
    const t = view.t0 + i * kRowMs;
    const offset = offsetOfRow(view, i);
    const local = fieldsAt(t + offset);
    const ut = fieldsAt(t);
    lines.push(
        `${isoDate(local)}T${clockText(local)}${offset === 0 ? 'Z' : offsetText(offset)},` +
        `${isoDate(ut)}T${clockText(ut)}Z,${view.lst[i] ?? ''}`);
  }
  return lines.join('\r\n') + '\r\n';
}

// ---- A run and what it shows ---------------------------------------------------

let runNumber = 0;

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

// The name of a table's file: its date, UT start, longitude and rows, so
// that two tables differ (zenota-2001-02-20-1700UT-13.97E-145.txt).
function fileStem(args, t0) {
  const safe = (text) => text.trim().replace(/[^0-9A-Za-z.+-]+/g, '_') || '_';
  const longitude = args[kLongitude];
  let place = longitude === undefined ? '' : safe(longitude);
  if (longitude !== undefined && programReadsNumber(longitude)) {
    const text = longitude.trim();
    place = text.startsWith('-') ? `${safe(text.slice(1))}W` : `${safe(text.replace(/^\+/, ''))}E`;
  }
  const rows = args[6] === undefined ? '' : `-${safe(args[6])}`;
  if (t0 !== null) {
    const ut = fieldsAt(t0);
    return `zenota-${isoDate(ut)}-${pad2(ut.hour)}${pad2(ut.minute)}UT` +
        (place ? `-${place}` : '') + rows;
  }
  return 'zenota-' + args.map(safe).join('-');
}

async function run(args, started, from) {
  const buttons = document.querySelectorAll('button');
  buttons.forEach((button) => {
    button.disabled = true;
  });
  byId('status').textContent = 'Working\u2026';
  byId('result').hidden = false;
  try {
    const before = performance.now();
    const result = await runZenota(createZenota, await compiledModule, args);
    window.zenotaTimings.run = performance.now() - before;
    core = await corePromise;
    show(result, args, from);
    if (from.form === 'parameters' && args.length > kLongitude) {
      store(kLongitudeKey, args[kLongitude]);
    }
    if (from.form === 'observer') {
      store(kPlaceKey, JSON.stringify({
        text: byId('obs-longitude').value.trim(),
        hemisphere: byId('obs-hemisphere').value
      }));
    }
    // The answer lies below the form, off a phone's screen: go there.
    byId('result-heading').scrollIntoView({block: 'start'});
    byId('result-heading').focus({preventScroll: true});
  } catch (error) {
    byId('status').textContent = `The program could not run in this browser: ${error}`;
  } finally {
    buttons.forEach((button) => {
      button.disabled = false;
    });
    showStale(false);
    byId('place-remove').disabled = byId('place-choice').value === '';
  }
  // On screen: after the next frame has been drawn.
  requestAnimationFrame(() => setTimeout(() => {
                          window.zenotaTimings.toScreen = performance.now() - started;
                          document.body.dataset.runs =
                              String(Number(document.body.dataset.runs ?? 0) + 1);
                          // The printout's text, once the answer is on screen.
                          setTimeout(fillPrint, 0);
                        }, 0));
}

// The instant of the first row: the observer's own, or the program's day
// count for its parameters. -> {t0 or null, note}
function firstInstant(args, from) {
  if (from.form === 'observer') return {t0: from.start.utcMillis, note: ''};
  const instant = core ? core.runInstant(args) : {kind: 'none', reason: 'no core'};
  if (instant.kind === 'instant') return {t0: instant.utcMillis, note: ''};
  if (instant.kind === 'fraction') {
    return {
      t0: null,
      note: 'These parameters name no single instant (a day, month or year with ' +
          'a fraction): the view has the rows as the program wrote them, ' +
          'without dates.'
    };
  }
  return {
    t0: null,
    note: 'The view cannot give these rows dates: the program\'s date of them ' +
        'lies outside what this browser\'s calendar holds.'
  };
}

function show(result, args, from) {
  const output = textOf(result.output);
  byId('message-box').hidden = output === '';
  byId('program-output').textContent = output;
  const explained = explainOutput(output, args);
  const explanation = byId('explanation');
  explanation.replaceChildren(explained.text);
  if (explained.field !== undefined) {
    const id =
        from.form === 'observer' ? kObserverFieldOf[explained.field] : kFields[explained.field].id;
    markField(id, explained.text, 'explanation');
    explanation.append(' ', focusLink(id, 'Go to the field.'));
  }

  const bytes = result.table;
  const hasTable = bytes !== null;
  byId('table-box').hidden = !hasTable || bytes.length === 0;
  const text = hasTable ? textOf(bytes) : '';
  byId('table').textContent = text;
  byId('copy-status').textContent = '';
  byId('transit-list').replaceChildren();
  byId('view-print').replaceChildren();
  delete byId('view-print').dataset.filled;
  answer = {number: ++runNumber, args, bytes, view: null};
  if (hasTable) {
    byId('status').textContent = describeTable(bytes, result.status);
    const {column, utColumn} = siderealColumn(text);
    const {t0, note} = firstInstant(args, from);
    const zone = from.form === 'observer' ? from.start.zone : (observerZone() ?? 'UTC');
    const view = {t0, zone, rows: column.length, lst: column, utColumn, lines: null};
    if (t0 !== null) {
      view.segments = offsetSegments(t0, Math.max(1, view.rows), zone);
      layOutView(view);
      view.nowRow = nearestRow(view);
    }
    answer.view = view;
    answer.longitude = args[kLongitude];
    answer.stem = fileStem(args, t0);
    byId('view-note').textContent =
        note || (zone === 'UTC' ? 'The times are UT.' : `The local times are ${zone}'s.`);
    byId('view-local-heading').textContent = t0 === null ? 'Row' :
        zone === 'UTC'                                   ? 'UT' :
                                                           'Local time';
    byId('download-csv').hidden = t0 === null;
    byId('transits').hidden = t0 === null || !core;
    byId('view-now').hidden = view.nowRow == null;
    byId('view-jump').min = view.dates ? isoDate(fieldsAt(view.dates[0].day * kDayMs)) : '';
    byId('run-command').textContent = 'Made by: zenota ' + args.join(' ');
    byId('view-scroll').scrollTop = 0;
    showView(from.form === 'observer' ? 'view' : 'text');
  } else if (result.status === 0) {
    byId('status').textContent = 'The program printed this and wrote no table.';
  } else {
    byId('status').textContent = 'The program stopped before it wrote a table.';
  }
}

// ---- A changed field: the answer no longer describes the form ---------------------

function showStale(stale) {
  const shown = answer !== null && !byId('result').hidden;
  byId('stale').hidden = !(stale && shown);
  for (const id of ['download', 'download-csv', 'copy']) byId(id).disabled = stale && shown;
  if (answer) answer.stale = stale;
}

function formChanged() {
  showObserverPreview();
  showLongitudeWarning();
  if (answer && !answer.stale) showStale(true);
  updateClock();
}

// ---- Download and copy ------------------------------------------------------------

function offer(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], {type}));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

function download() {
  if (answer?.bytes == null || answer.stale) return;
  offer(answer.bytes, answer.stem + '.txt', 'text/plain');
}

function downloadCsv() {
  if (!answer?.view || answer.view.t0 === null || answer.stale) return;
  offer(csvOf(answer.view), answer.stem + '.csv', 'text/csv');
}

async function copy() {
  if (answer?.stale) return;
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

// ---- The sidereal time now ------------------------------------------------------------

// The longitude of the clock: the observer's field as read, else that of
// the table shown.
function clockLongitude() {
  const reading = observerLongitude();
  if (!reading.error) return {text: reading.text, shown: reading.shown};
  if (answer?.longitude !== undefined)
    return {text: answer.longitude, shown: answer.longitude + '\u00b0'};
  return null;
}

// Shows the local sidereal time at an instant; the text shown.
function showClockAt(utcMillis) {
  const place = clockLongitude();
  const time = core && place ? core.siderealTime(utcMillis, place.text) : null;
  const text =
      time ? `${pad2(time.hours)}:${pad2(time.minutes)}:${pad2(time.seconds)}` : '--:--:--';
  const clock = byId('clock');
  if (clock.textContent !== text) clock.textContent = text;
  const where = !core ? '(this build has no clock)' :
      place           ? `at ${place.shown}` :
                        'at your place: enter the longitude above';
  if (byId('clock-place').textContent !== where) byId('clock-place').textContent = where;
  return text;
}

let clockTimer = 0;

function updateClock() {
  const now = Date.now();
  showClockAt(now);
  // The row nearest to now moves every ten minutes.
  if (answer?.view && answer.view.t0 !== null) {
    const row = nearestRow(answer.view, now);
    if (row !== answer.view.nowRow) {
      answer.view.nowRow = row;
      byId('view-now').hidden = row == null;
      drawView();
    }
  }
  clearTimeout(clockTimer);
  clockTimer = setTimeout(updateClock, 1000 - (Date.now() % 1000) + 2);
}

// For the tests: the clock at a given instant.
window.zenotaShowClockAt = showClockAt;

// ---- Meridian transits -----------------------------------------------------------------

function findTransits() {
  clearErrors();
  const view = answer?.view;
  if (!view || view.t0 === null || !core) return;
  const ra = readRightAscension(byId('ra').value);
  const list = byId('transit-list');
  list.replaceChildren();
  if (ra.error) {
    markField('ra', ra.error);
    return;
  }
  const end = view.t0 + (view.rows - 1) * kRowMs;
  const transits = core.meridianTransits(view.t0, end, answer.longitude, ra.seconds);
  view.transitRows = new Set();
  for (const t of transits) {
    const row = Math.floor((t - view.t0) / kRowMs);
    view.transitRows.add(row);
    const offset = offsetOfRow(view, row);
    const local = fieldsAt(t + offset);
    const ut = fieldsAt(t);
    const item = document.createElement('li');
    item.textContent = `${dateInWords(local)}, ${clockText(local)}:${pad2(local.second)} ` +
        (view.zone === 'UTC' ? 'UT' :
                               `${zoneAbbreviation(t, view.zone)} = ` +
                 `${clockText(ut)}:${pad2(ut.second)} UT`) +
        ` (row ${row + 1})`;
    item.dataset.utc = String(t);
    list.append(item);
  }
  if (transits.length === 0) {
    const item = document.createElement('li');
    item.textContent = 'It does not cross your meridian within this table.';
    list.append(item);
  }
  drawView();
}

// ---- The night mode ----------------------------------------------------------------------

function showNight() {
  const red = document.documentElement.dataset.night === 'red';
  byId('night').setAttribute('aria-pressed', String(red));
}

function toggleNight() {
  const red = document.documentElement.dataset.night !== 'red';
  if (red)
    document.documentElement.dataset.night = 'red';
  else
    delete document.documentElement.dataset.night;
  store(kNightKey, red ? 'red' : null);
  showNight();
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
  run(args, started, {form: 'parameters'});
});
byId('observer').addEventListener('submit', (event) => {
  event.preventDefault();
  const started = performance.now();
  clearErrors();
  const read = readObserver();
  if (read.errors.length > 0) {
    showErrors(read.errors);
    return;
  }
  run(read.args, started, {form: 'observer', start: read.start});
});
byId('help').addEventListener('click', () => {
  clearErrors();
  run(['?'], performance.now(), {form: 'parameters'});
});
for (const form of ['observer', 'parameters']) {
  byId(form).addEventListener('input', formChanged);
  byId(form).addEventListener('change', formChanged);
}
// While the date and the time are the defaults, another zone moves them to
// the current full hour there; once typed, they stay as typed.
let startTyped = false;
for (const id of ['obs-date', 'obs-time']) {
  byId(id).addEventListener('input', () => {
    startTyped = true;
  });
}
byId('obs-zone').addEventListener('change', () => {
  if (!startTyped && observerZone()) {
    fillObserverTime();
    showObserverPreview();
  }
});
byId('download').addEventListener('click', download);
byId('download-csv').addEventListener('click', downloadCsv);
byId('copy').addEventListener('click', copy);
byId('show-view').addEventListener('click', () => showView('view'));
byId('show-text').addEventListener('click', () => showView('text'));
byId('view-scroll').addEventListener('scroll', () => requestAnimationFrame(drawView), {
  passive: true
});
byId('view-jump-go').addEventListener('click', jumpToDate);
byId('view-jump').addEventListener('keydown', (event) => {
  if (event.key === 'Enter') jumpToDate();
});
byId('view-now').addEventListener('click', jumpToNow);
byId('ra-go').addEventListener('click', findTransits);
byId('ra').addEventListener('keydown', (event) => {
  if (event.key === 'Enter') findTransits();
});
byId('locate').addEventListener('click', locate);
byId('place-save').addEventListener('click', savePlace);
byId('place-choice').addEventListener('change', choosePlace);
byId('place-remove').addEventListener('click', removePlace);
byId('night').addEventListener('click', toggleNight);
window.addEventListener('beforeprint', fillPrint);

fillZoneList();
fillDefaults();
fillObserverDefaults();
showPlaces();
showNight();
showObserverPreview();
corePromise.then((created) => {
  core = created;
  updateClock();
  document.body.dataset.ready = 'true';
});
