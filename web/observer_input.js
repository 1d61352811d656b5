// What the observer's form reads, without the page: a longitude or a right
// ascension as people write them, and a local time in any IANA time zone
// turned into UT (and back) with the browser's Intl time-zone data. The
// page (page.js) turns these into the program's seven arguments.

'use strict';

const kMinuteMs = 60000;
const kRowMs = 10 * kMinuteMs;  // one row of the table: ten minutes of UT
const kDayMs = 24 * 60 * kMinuteMs;

// ---- Numbers with a point or a comma ----------------------------------------

// "14.42", "14,42", "14", ".5" -> the number, or NaN for anything else.
function decimalOf(text) {
  if (!/^(\d+([.,]\d*)?|[.,]\d+)$/.test(text)) return NaN;
  return Number(text.replace(',', '.'));
}

// The parts of "14 25 12", "14°25′12″", "14:25", "14d 25m": one to three
// numbers, each but the last whole, the symbols of degrees (or hours),
// minutes and seconds allowed after them. null when the text is none.
function sexagesimalParts(text, unitMarks) {
  const parts = text.trim().split(new RegExp(`\\s*(?:[${unitMarks}]|\\s)\\s*`)).filter((p) => p);
  if (parts.length < 1 || parts.length > 3) return null;
  const values = parts.map(decimalOf);
  if (values.some(Number.isNaN)) return null;
  for (let i = 0; i + 1 < parts.length; ++i) {
    if (!/^\d+$/.test(parts[i])) return null;  // only the last part has a fraction
  }
  for (let i = 1; i < values.length; ++i) {
    if (values[i] >= 60) return null;
  }
  return values;
}

// ---- Longitude -------------------------------------------------------------------

const kDegreeMarks = '°º:\'′’"″”dDmMsS';

// The longitude of a text as an observer writes it: decimal degrees with a
// point or a comma, degrees minutes seconds with or without the symbols, E
// or W before or after (or a sign). `hemisphere` ('E' or 'W') is the sign
// when the text has neither a letter nor a sign.
//   -> {degrees (east positive), text (for the program), shown, hemisphere}
//   or {error: sentence}
function readLongitude(input, hemisphere = 'E') {
  let text = input.trim().replace(/\s+/g, ' ');
  if (text === '') return {error: 'Enter your longitude, or use your location.'};
  let sign = 0;
  const letter = /^([EWOewo])\s*|\s*([EWOewo])$/.exec(text);
  if (letter) {
    // O: Ost/Ouest are not told apart, so it is refused below as a letter.
    const which = (letter[1] ?? letter[2]).toUpperCase();
    if (which === 'O') return {error: 'Write E for east or W for west.'};
    sign = which === 'W' ? -1 : 1;
    text = text.slice(letter[1] ? letter[0].length : 0, letter[1] ? undefined : letter.index);
  }
  const signMatch = /^([+\-\u2212])\s*/.exec(text);
  if (signMatch) {
    if (sign !== 0) return {error: 'Give either a sign or E/W, not both.'};
    sign = signMatch[1] === '+' ? 1 : -1;
    text = text.slice(signMatch[0].length);
  }
  const parts = sexagesimalParts(text, kDegreeMarks);
  if (!parts) {
    return {
      error: `\u201c${input.trim()}\u201d is not a longitude: write degrees such as 14.42, ` +
          '14,42 or 14 25 12, with E or W.',
    };
  }
  if (sign === 0) sign = hemisphere === 'W' ? -1 : 1;
  const magnitude = parts[0] + (parts[1] ?? 0) / 60 + (parts[2] ?? 0) / 3600;
  if (magnitude > 180) {
    return {error: 'A longitude is at most 180\u00b0 east or west.'};
  }
  // The program's text: the digits as written when the text was one
  // decimal number, otherwise seven decimals (a tenth of a metre).
  let programText = parts.length === 1 ? text.replace(',', '.') : magnitude.toFixed(7);
  if (programText.startsWith('.')) programText = '0' + programText;
  if (programText.endsWith('.')) programText = programText.slice(0, -1);
  if (parts.length > 1) programText = programText.replace(/\.?0+$/, '');
  const east = sign > 0 || magnitude === 0;
  if (!east) programText = '-' + programText;
  const degrees = east ? magnitude : -magnitude;
  return {degrees, text: programText, shown: showLongitude(degrees), hemisphere: east ? 'E' : 'W'};
}

// "14.42000° E = 14° 25′ 12″ E": decimal degrees to five places and whole
// seconds of arc.
function showLongitude(degrees) {
  const side = degrees < 0 ? 'W' : 'E';
  const magnitude = Math.abs(degrees);
  if (magnitude === 0) return '0.00000\u00b0 = 0\u00b0 0\u2032 0\u2033 (Greenwich)';
  const [d, m, s] = sexagesimal(magnitude);
  return `${magnitude.toFixed(5)}\u00b0 ${side} = ${d}\u00b0 ${m}\u2032 ${s}\u2033 ${side}`;
}

// A magnitude as whole units, minutes and seconds (rounded, carried).
function sexagesimal(value) {
  let total = Math.round(value * 3600);
  const s = total % 60;
  total = (total - s) / 60;
  return [Math.floor(total / 60), total % 60, s];
}

// True when the program reads this text as a number: blanks, an optional
// sign, digits with an optional point, an optional exponent, nothing after
// (any other text is read as 0 without a message).
function programReadsNumber(text) {
  return /^[ \t]*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?(\d+|\$[0-9A-Fa-f]+))?$/.test(text);
}

// ---- Right ascension ------------------------------------------------------------

// "5h 35m 17s", "5 35 17", "5:35:17", "5.588h", "5.588" (hours) or
// "83.82°" / "83.82 deg" (degrees) -> {seconds: 0 <= s < 86400} or {error}.
function readRightAscension(input) {
  let text = input.trim().replace(/\s+/g, ' ');
  if (text === '') return {error: 'Enter a right ascension, such as 5h 35m 17s.'};
  let scale = 3600;  // seconds of time in one unit of the first part
  const degrees = /^(.*?)\s*(°|º|deg|d)$/i.exec(text);
  if (degrees && !/[hm:]/i.test(degrees[1])) {
    text = degrees[1];
    scale = 240;  // 360 degrees are 24 hours
  }
  const parts = scale === 240 ? [decimalOf(text)] : sexagesimalParts(text, 'hHmMsS:\'"″′');
  if (!parts || parts.some(Number.isNaN)) {
    return {
      error: `\u201c${input.trim()}\u201d is not a right ascension: write 5h 35m 17s, ` +
          '5 35 17, 5.588h or 83.82\u00b0.'
    };
  }
  const seconds = parts[0] * scale + (parts[1] ?? 0) * 60 + (parts[2] ?? 0);
  if (seconds >= 86400) return {error: 'A right ascension is below 24h (360\u00b0).'};
  return {seconds};
}

// ---- Time zones ------------------------------------------------------------------

// The zone's IANA name, 'UTC' for UT, or null when this browser knows no such
// zone.
function zoneName(text) {
  const name = text.trim();
  if (/^(UT|UTC|GMT|Z)$/i.test(name)) return 'UTC';
  if (name === '') return null;
  try {
    return new Intl.DateTimeFormat('en', {timeZone: name}).resolvedOptions().timeZone;
  } catch (e) {
    return null;
  }
}

const partsFormats = new Map();

// The wall clock of the zone at an instant: {year, month, day, hour, minute}.
function wallClock(utcMillis, zone) {
  let format = partsFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
      era: 'short',
    });
    partsFormats.set(zone, format);
  }
  const values = {};
  for (const part of format.formatToParts(utcMillis)) values[part.type] = part.value;
  let year = Number(values.year);
  if (values.era === 'BC' || values.era === 'B') year = 1 - year;
  return {
    year,
    month: Number(values.month),
    day: Number(values.day),
    hour: Number(values.hour) % 24,
    minute: Number(values.minute),
    second: Number(values.second)
  };
}

// Milliseconds from the calendar's fields as though they were UT.
function utcOf({year, month, day, hour = 0, minute = 0, second = 0}) {
  const date = new Date(0);
  date.setUTCFullYear(year, month - 1, day);
  date.setUTCHours(hour, minute, second, 0);
  return date.getTime();
}

// The zone's offset from UT at an instant, in milliseconds (east positive).
function zoneOffset(utcMillis, zone) {
  const instant = Math.floor(utcMillis / 1000) * 1000;
  return utcOf(wallClock(instant, zone)) - instant;
}

// The UT instant of a wall-clock time in the zone: the earlier of two where
// the clocks go back; where they jump over it, the instant as though the
// offset before the jump still held (the wall clock then reads later), with
// `skipped` true.
function instantOf(wall, zone) {
  const asUtc = utcOf(wall);
  const offsets = new Set([
    zoneOffset(asUtc - kDayMs, zone), zoneOffset(asUtc, zone), zoneOffset(asUtc + kDayMs, zone)
  ]);
  const matches = [...offsets]
                      .map((offset) => asUtc - offset)
                      .filter((t) => utcOf(wallClock(t, zone)) === asUtc)
                      .sort((a, b) => a - b);
  if (matches.length > 0) return {utcMillis: matches[0], skipped: false};
  return {utcMillis: asUtc - zoneOffset(asUtc - kDayMs, zone), skipped: true};
}

// The offsets of the zone over `rows` rows from t0: [{row, offset}] in
// order, each from its first row on. Sampled once a day and searched where
// two samples differ, so that a long table costs a few hundred look-ups.
function offsetSegments(t0, rows, zone) {
  const at = (row) => zoneOffset(t0 + row * kRowMs, zone);
  const segments = [{row: 0, offset: at(0)}];
  const kStep = 72;  // rows of twelve hours: no zone changes twice within them
  for (let low = 0; low < rows - 1;) {
    const high = Math.min(low + kStep, rows - 1);
    const offset = at(high);
    if (offset !== segments[segments.length - 1].offset) {
      let a = low;
      let b = high;  // at(a) is the old offset, at(b) the new one
      while (b - a > 1) {
        const middle = (a + b) >> 1;
        if (at(middle) === offset)
          b = middle;
        else
          a = middle;
      }
      segments.push({row: b, offset});
    }
    low = high;
  }
  return segments;
}

if (typeof module === 'object' && module.exports) {
  module.exports = {
    kRowMs,
    kDayMs,
    decimalOf,
    readLongitude,
    showLongitude,
    sexagesimal,
    programReadsNumber,
    readRightAscension,
    zoneName,
    wallClock,
    utcOf,
    zoneOffset,
    instantOf,
    offsetSegments,
  };
}
