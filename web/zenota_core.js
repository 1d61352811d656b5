// The program's core for the page, beside its runs (web/run_zenota.js): the
// local sidereal time now, the meridian transits of a right ascension and
// the instant of a run's first row, computed by the same WebAssembly module
// as the table (src/platform/web/core_exports.cpp), so that they agree with
// it bit for bit.
//
//   const core = await createCore(createZenota, compiledModule);
//
// makes one instance of the module, which never runs main: a run ends its
// instance (its exit), so the core keeps one of its own for as long as the
// page needs it. Under node: require('./zenota_core.js').
//
// core.siderealTime(utcMillis, longitudeText) -> {hours, minutes, seconds}
//   or null. The local mean sidereal time at that instant (the milliseconds
//   dropped: the whole second of UT at or before it), at the longitude
//   `longitudeText` read exactly as the program reads its sixth argument
//   (decimal with a point, east positive; a text that is no number is 0,
//   as for the program): the table's computation with the seconds of the
//   minute, so that at every row's instant it gives that row's hours,
//   minutes and seconds (but for a first row written with a clock of 24
//   hours or more or 60 minutes or more, which can differ by a second
//   within about 1e-5 s of a rounding tie). null when the program fails on
//   the longitude text (a number beyond 1.7e38) or the instant is not
//   within 10^8 days of 1970 (a JavaScript Date's range).
//   Cost: 4.5 microseconds a call in Chromium, 4.6 under node, on the
//   page's module (bench/core_bench.js: the median of 15 rounds of 10,000
//   successive seconds).
//
// core.meridianTransits(startUtcMillis, endUtcMillis, longitudeText,
//   rightAscensionSeconds) -> number[] (UTC millis, whole seconds). For
//   each meridian transit whose instant lies within [start, end]: the first
//   whole UT second at which the clock above has reached the right
//   ascension (seconds of sidereal time, 0 <= ra < 86400, taken to the
//   nearest whole second as the clock shows it, so that the transit lies
//   within a second of the instant the sidereal time equals the right
//   ascension). One a sidereal day (86164.1 s);
//   after each transit the next is looked for from half a day later, so
//   that a clock stepping back a second across a midnight (possible within
//   about 1e-5 s of a rounding tie) is not counted twice. [] where
//   siderealTime would give null, for a right ascension outside the range,
//   a longitude beyond 3.9 million degrees (whose clock the program holds
//   too coarsely; meridian_transit.hpp), or an empty span.
//
// core.runInstant(args) -> {kind: 'instant', utcMillis}
//   | {kind: 'fraction'} | {kind: 'none', reason, ...}. For the program's
//   arguments as the page passes them to main (the seven, or fewer when only
//   leading ones), the UT instant of the table's first row by the program's
//   own day count (its Julian-date formula applied to den, mesic and rok,
//   then hodina and minuta): 32 1 2001 is 1 February, hour 30 is 6:00 of the
//   next day, month 13 is January of the next year from 1800 to 2099 (and
//   what the formula makes of it outside). Row i's instant is utcMillis +
//   i * 600000. 'fraction' where the day count has a fraction of a day (a
//   fractional den or rok: the table names no single instant). 'none':
//     reason 'failure'  the run fails, with `status` (201 or 205), `area`
//                       and `detail` as its message "Runtime error 201 at
//                       0002:0004." names them (area 2: the argument at
//                       position `detail`; area 3: the first clock step),
//                       and `message`, that message without its line end;
//     reason 'screen'   the help or the version screen: no table;
//     reason 'outside'  a row's instant beyond a JavaScript Date's range.
//   With fewer than four arguments the hour (and with none the date) is the
//   core instance's clock's, as the run would read its own.

'use strict';

// -> Promise of the core, on an instance of its own made from the compiled
// module (WebAssembly.Module) with emscripten's factory createZenota.
async function createCore(createZenota, compiledModule) {
  const instance = await createZenota({
    noInitialRun: true,
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(compiledModule, imports)
          .then((created) => receiveInstance(created, compiledModule));
      return {};
    },
    print() {},
    printErr() {},
    // Nothing here ends the program (core_exports.cpp); were it to, the
    // exception unwinds the call instead of ending the process under node.
    quit(code, toThrow) {
      throw toThrow;
    },
  });
  const call = (name, returns, types, args) => instance.ccall(name, returns, types, args);
  const kSevenTexts =
      ['number', 'string', 'string', 'string', 'string', 'string', 'string', 'string'];
  const kMillisPerSecond = 1000;

  // Whole seconds of UT at or before the instant, as the core takes them.
  const secondOf = (utcMillis) => Math.floor(Number(utcMillis) / kMillisPerSecond);

  function siderealTime(utcMillis, longitudeText) {
    const seconds = call(
        'zenota_sidereal_seconds', 'number', ['number', 'string'],
        [secondOf(utcMillis), String(longitudeText)]);
    if (seconds < 0) return null;
    return {
      hours: Math.floor(seconds / 3600),
      minutes: Math.floor(seconds / 60) % 60,
      seconds: seconds % 60,
    };
  }

  // Half a day: the next transit is looked for from that far after one.
  const kHalfDaySeconds = 43200;
  function meridianTransits(startUtcMillis, endUtcMillis, longitudeText, rightAscensionSeconds) {
    const transits = [];
    const last = secondOf(endUtcMillis);
    let from = Math.ceil(Number(startUtcMillis) / kMillisPerSecond);
    const text = String(longitudeText);
    const ra = Number(rightAscensionSeconds);
    while (from <= last) {
      const transit = call(
          'zenota_next_meridian_transit', 'number', ['number', 'string', 'number'],
          [from, text, ra]);
      if (!(transit <= last)) break;  // none (NaN), or beyond the span
      transits.push(transit * kMillisPerSecond);
      from = transit + kHalfDaySeconds;
    }
    return transits;
  }

  const hex4 = (value) => value.toString(16).toUpperCase().padStart(4, '0');
  function runInstant(args) {
    const texts = Array.from(args, String).slice(0, 7);
    const padded = [texts.length, ...texts, ...Array(7 - texts.length).fill('')];
    const kind = call('zenota_first_row_kind', 'number', kSevenTexts, padded);
    switch (kind) {
      case 0: {
        const seconds = call('zenota_first_row_seconds', 'number', kSevenTexts, padded);
        return {kind: 'instant', utcMillis: seconds * kMillisPerSecond};
      }
      case 1:
        return {kind: 'fraction'};
      case 2:
        return {kind: 'none', reason: 'screen'};
      case 3:
        return {kind: 'none', reason: 'outside'};
      default: {
        const status = Math.floor(kind / 65536);
        const area = Math.floor(kind / 256) % 256;
        const detail = kind % 256;
        return {
          kind: 'none',
          reason: 'failure',
          status,
          area,
          detail,
          message: `Runtime error ${status} at ${hex4(area)}:${hex4(detail)}.`,
        };
      }
    }
  }

  return {siderealTime, meridianTransits, runInstant};
}

if (typeof module === 'object' && module.exports) {
  module.exports = {createCore};
}
