// WebKitGTK for the page's tests and figures (browsers.js has the
// interface): Debian's MiniBrowser, driven through WebKitWebDriver (W3C
// WebDriver, by the small client below) on an X server of its own (Xvfb,
// started here: no display is needed). Each page is a WebDriver session of
// its own WebKitWebDriver, so a fresh, ephemeral MiniBrowser; every request
// goes through the refusing proxy (refusing_proxy.js), which records it.
// The executables: ZENOTA_WEBKIT_DRIVER (WebKitWebDriver on PATH) and
// ZENOTA_MINIBROWSER (the MiniBrowser of libwebkit2gtk-4.1-0).
//
// What WebDriver and MiniBrowser do not give, and so is done otherwise or
// refused (Unsupported):
// - the time zone, the dark scheme and the clipboard permissions are
//   MiniBrowser's options; a locale and a viewport narrower than
//   MiniBrowser's narrowest window are refused, and so are pdf() and
//   emulateMedia();
// - MiniBrowser has no source of a position, and keeps the page's request
//   for one waiting for a person's answer: navigator.geolocation is a
//   stand-in, installed after each load, that gives the position of the
//   options when 'geolocation' is granted, and refuses it otherwise;
// - a download is taken at the page: the Blob (or data: URL) behind the
//   clicked download link and its file name, the link's default action
//   stopped, since WebDriver has no downloads;
// - errors are the page's uncaught errors, refused promises, console.error
//   calls and security-policy violations from the end of each load on
//   (WebDriver runs nothing before a page's own scripts);
// - a full-page screenshot is taken with the window grown to the page.

'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');

const {Unsupported, findExecutable, pageOptions, fillInPage, waitInPage} = require('./browsers.js');
const {startRefusingProxy} = require('./refusing_proxy.js');

// The processes started here, ended when node ends, however it ends its run.
const started = new Set();
function killGroup(child) {
  try {
    process.kill(-child.pid);
  } catch (e) {
    // ended already
  }
}
process.on('exit', () => {
  for (const child of started) killGroup(child);
});
function track(child) {
  started.add(child);
  child.once('exit', () => started.delete(child));
  return child;
}

// ---- The processes ---------------------------------------------------------------

// Xvfb on a free display, which it names on a pipe; a screen tall enough
// for the full-page screenshots.
async function startXvfb() {
  const server = track(childProcess.spawn(
      findExecutable('ZENOTA_XVFB', ['Xvfb'], 'Xvfb on PATH (Debian package xvfb)'),
      ['-displayfd', '3', '-screen', '0', '1920x8192x24', '-nolisten', 'tcp'],
      {stdio: ['ignore', 'ignore', 'pipe', 'pipe'], detached: true}));
  let log = '';
  server.stderr.on('data', (data) => {
    log += data;
  });
  const display = await new Promise((resolve, reject) => {
    server.stdio[3].once('data', (data) => resolve(':' + String(data).trim()));
    server.once('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${log}`)));
  });
  return {display, stop: () => killGroup(server)};
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// A WebKitWebDriver on a free port of the loopback, once it answers.
async function startDriver(executable, display) {
  const port = await freePort();
  const driver = track(childProcess.spawn(executable, [`--port=${port}`, '--host=local'], {
    env: {...process.env, DISPLAY: display, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8'},
    stdio: ['ignore', 'ignore', 'ignore'],
    // A process group of its own, with the MiniBrowser it starts: ended whole.
    detached: true,
  }));
  const base = `http://127.0.0.1:${port}`;
  for (let tries = 0;; ++tries) {
    try {
      await fetch(`${base}/status`);
      break;
    } catch (error) {
      if (tries > 200 || driver.exitCode !== null) throw new Error(`WebKitWebDriver: ${error}`);
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  }
  return {base, stop: () => killGroup(driver)};
}

// ---- A WebDriver client: the few commands the interface needs ---------------------

async function command(base, method, route, body) {
  const answer = await fetch(base + route, {
    method,
    headers: {'Content-Type': 'application/json; charset=utf-8'},
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const {value} = await answer.json();
  if (value?.error)
    throw new Error(
        `WebDriver ${route.replace(/^\/session\/[^/]+/, '')}: ${value.error}: ${value.message}`);
  return value;
}

const kElement = 'element-6066-11e4-a52e-4f735466cecf';

// WebDriver's keys for Playwright's names.
const kKeys = {
  Enter: '\uE007',
  End: '\uE010',
  Home: '\uE011',
  Tab: '\uE004',
  Escape: '\uE00C',
  Backspace: '\uE003',
  Delete: '\uE017',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
};

// Installed in the page after each load: its errors from then on, the
// download links' Blobs, and the stand-in for navigator.geolocation, which
// gives `position` ({latitude, longitude, accuracy}; null: none to give),
// or refuses as a person would (undefined: not granted).
function watchPage(position) {
  if (window.zenotaTestWatch) return;
  const watch = {errors: [], blobs: new Map(), downloads: []};
  window.zenotaTestWatch = watch;
  const codes = {PERMISSION_DENIED: 1, POSITION_UNAVAILABLE: 2, TIMEOUT: 3};
  const answer = (success, failure) => setTimeout(() => {
    if (position) {
      const {latitude, longitude, accuracy = 10} = position;
      success({
        coords: {
          latitude,
          longitude,
          accuracy,
          altitude: null,
          altitudeAccuracy: null,
          heading: null,
          speed: null
        },
        timestamp: Date.now(),
      });
    } else if (failure) {
      const code = position === null ? codes.POSITION_UNAVAILABLE : codes.PERMISSION_DENIED;
      failure({...codes, code, message: position === null ? 'no position' : 'refused'});
    }
  }, 0);
  const geolocation = {
    getCurrentPosition: answer,
    watchPosition: (success, failure) => {
      answer(success, failure);
      return 1;
    },
    clearWatch: () => {},
  };
  Object.defineProperty(navigator, 'geolocation', {value: geolocation, configurable: true});
  window.addEventListener(
      'error', (event) => watch.errors.push(String(event.error ?? event.message)));
  window.addEventListener('unhandledrejection', (event) => watch.errors.push(String(event.reason)));
  // WebKit asks a page served over HTTP for /favicon.ico by itself, at a
  // moment of its own, and the page's security policy stops it: WebKit's
  // request, not the page's (as in Firefox, tests/web/firefox.js).
  document.addEventListener('securitypolicyviolation', (event) => {
    const ownFavicon = /^img-src/.test(event.violatedDirective) &&
        /^https?:\/\/[^/]+\/favicon\.ico$/.test(event.blockedURI);
    if (ownFavicon) return;
    watch.errors.push(
        `refused by the page's security policy (${event.violatedDirective}): ${event.blockedURI}`);
  });
  const consoleError = console.error;
  console.error = (...values) => {
    watch.errors.push(values.map(String).join(' '));
    consoleError.apply(console, values);
  };
  const createObjectURL = URL.createObjectURL;
  URL.createObjectURL = (object) => {
    const url = createObjectURL.call(URL, object);
    watch.blobs.set(url, object);
    return url;
  };
  document.addEventListener('click', (event) => {
    const link = event.target.closest?.('a[download]');
    if (!link) return;
    event.preventDefault();
    watch.downloads.push({name: link.download, href: link.href, blob: watch.blobs.get(link.href)});
  }, true);
}

// The bytes of the last download link clicked, as base64, or null.
async function takeDownload() {
  const download = window.zenotaTestWatch.downloads.shift();
  if (!download) return null;
  let bytes;
  if (download.blob) {
    bytes = new Uint8Array(await download.blob.arrayBuffer());
  } else if (download.href.startsWith('data:')) {
    const [head, data] = download.href.split(',', 2);
    bytes = /;base64$/.test(head) ? Uint8Array.from(atob(data), (c) => c.charCodeAt(0)) :
                                    new TextEncoder().encode(decodeURIComponent(data));
  } else {
    throw new Error(`a download of ${download.href}, neither a Blob nor data:`);
  }
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return {name: download.name, base64: btoa(binary)};
}

// ---- A page ----------------------------------------------------------------------

async function newPage(browser, options) {
  const {width, height, colorScheme, geolocation, permissions, locale, timezoneId} =
      pageOptions(options);
  if (locale) throw new Unsupported('webkit', 'no locale but the process\'s (MiniBrowser)');
  const position = permissions.includes('geolocation') ? (geolocation ?? null) : undefined;
  const driver = await startDriver(browser.driver, browser.display);
  const args = ['--automation', `--proxy=http://127.0.0.1:${browser.proxy.port}`];
  if (colorScheme === 'dark') args.push('--dark-mode');
  // The clipboard, which WebKit otherwise opens to a page only on a
  // person's gesture, by WebKit's setting for it.
  if (permissions.some((permission) => permission.startsWith('clipboard-'))) {
    args.push('--javascript-can-access-clipboard=true');
  }
  if (timezoneId) args.push(`--time-zone=${timezoneId}`);
  let session;
  try {
    session = await command(driver.base, 'POST', '/session', {
      capabilities:
          {alwaysMatch: {'webkitgtk:browserOptions': {binary: browser.miniBrowser, args}}},
    });
  } catch (error) {
    driver.stop();
    throw error;
  }
  const route = `/session/${session.sessionId}`;
  const call = (method, where, body) => command(driver.base, method, route + where, body);

  const requests = [];
  const errors = [];
  const evaluate = (fn, arg) => typeof fn === 'function' ?
      call(
          'POST', '/execute/sync',
          {script: `return (${fn}).apply(null, arguments);`, args: [arg ?? null]}) :
      call('POST', '/execute/sync', {script: fn, args: []});
  const evaluateExpression = (text) =>
      call('POST', '/execute/sync', {script: `return ${text};`, args: []});
  const element = async (selector) => {
    const found = await call('POST', '/element', {using: 'css selector', value: selector});
    return found[kElement];
  };
  const takeErrors = async () => {
    errors.push(...await evaluate(() => window.zenotaTestWatch?.errors.splice(0) ?? []));
  };
  const load = async (navigate) => {
    await navigate();
    await evaluate(watchPage, position);
  };
  // The window's size for a viewport of width x height: the window's
  // frame measured once, on a large window. MiniBrowser's window has a
  // least width (a viewport of 447 px in WebKitGTK 2.50), so a narrower
  // viewport is refused.
  let frame = null;
  const setViewportSize = async ({width: w, height: h}) => {
    if (!frame) {
      await call('POST', '/window/rect', {width: 1280, height: 900});
      const inner = await evaluate(() => [window.innerWidth, window.innerHeight]);
      frame = [1280 - inner[0], 900 - inner[1]];
    }
    await call('POST', '/window/rect', {width: w + frame[0], height: h + frame[1]});
    const inner = await evaluate(() => [window.innerWidth, window.innerHeight]);
    if (inner[0] !== w || inner[1] !== h) {
      const [gotWidth, gotHeight] = inner;
      throw new Unsupported(
          'webkit',
          `no viewport of ${w} x ${h} px (MiniBrowser's window ` +
              `gives ${gotWidth} x ${gotHeight}, its least)`);
    }
  };
  let viewport = {width, height};
  try {
    await call('POST', '/timeouts', {script: 600000, pageLoad: 300000});
    await setViewportSize(viewport);
  } catch (error) {
    await call('DELETE', '', undefined).catch(() => {});
    driver.stop();
    throw error;
  }

  const page = {
    engine: 'webkit',
    requests,
    errors,
    goto: async (url) => {
      browser.proxy.allow(url);
      if (frame && (await evaluate(() => window.zenotaTestWatch !== undefined))) await takeErrors();
      await load(() => call('POST', '/url', {url}));
    },
    reload: async () => {
      await takeErrors();
      await load(() => call('POST', '/refresh', {}));
    },
    evaluate,
    waitForFunction: (fn, arg, options) => waitInPage(evaluateExpression, fn, arg, options),
    click: async (selector) => call('POST', `/element/${await element(selector)}/click`, {}),
    fill: (selector, text) => evaluate(fillInPage, [selector, text]),
    selectOption: (selector, value) => evaluate(fillInPage, [selector, value]),
    press: async (selector, key) => {
      const text = key.length === 1 ? key : kKeys[key];
      if (text === undefined) throw new Error(`press: no key ${key}`);
      await evaluate((s) => document.querySelector(s).focus(), selector);
      await call('POST', '/actions', {
        actions: [{
          type: 'key',
          id: 'keyboard',
          actions: [{type: 'keyDown', value: text}, {type: 'keyUp', value: text}],
        }]
      });
    },
    focus: (selector) => evaluate((s) => document.querySelector(s).focus(), selector),
    textContent: (selector) => evaluate((s) => document.querySelector(s).textContent, selector),
    getAttribute: (selector, name) =>
        evaluate(([s, n]) => document.querySelector(s).getAttribute(n), [selector, name]),
    inputValue: (selector) => evaluate((s) => document.querySelector(s).value, selector),
    screenshot: async ({path: file, fullPage = false}) => {
      const whole =
          fullPage &&
          await evaluate(
              () => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
      if (whole) await setViewportSize({width: viewport.width, height: Math.min(whole[1], 8000)});
      try {
        fs.writeFileSync(file, Buffer.from(await call('GET', '/screenshot'), 'base64'));
      } finally {
        if (whole) await setViewportSize(viewport);
      }
    },
    pdf: () => {
      throw new Unsupported('webkit', 'no printing over WebDriver (WebKitWebDriver)');
    },
    emulateMedia: () => {
      throw new Unsupported('webkit', 'no emulation of a media type over WebDriver');
    },
    download: async (selector) => {
      await call('POST', `/element/${await element(selector)}/click`, {});
      const deadline = Date.now() + 30000;
      for (;;) {
        const taken = await evaluate(takeDownload);
        if (taken)
          return {suggestedFilename: taken.name, bytes: Buffer.from(taken.base64, 'base64')};
        if (Date.now() > deadline) throw new Error(`download: no download link after ${selector}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    setViewportSize: async (size) => {
      viewport = size;
      await setViewportSize(size);
    },
    close: async () => {
      try {
        await takeErrors();
        await call('DELETE', '', undefined);
      } finally {
        driver.stop();
        browser.open.delete(page);
        requests.push(...browser.proxy.take());
      }
    },
  };
  browser.open.add(page);
  return page;
}

async function launch() {
  const driver = findExecutable(
      'ZENOTA_WEBKIT_DRIVER', ['WebKitWebDriver'],
      'WebKitWebDriver on PATH (Debian package webkit2gtk-driver)');
  const miniBrowser = findExecutable(
      'ZENOTA_MINIBROWSER',
      [
        '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
        ...fs.readdirSync('/usr/lib').map((dir) => `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`)
      ],
      'MiniBrowser of WebKitGTK (Debian package libwebkit2gtk-4.1-0)');
  const xvfb = await startXvfb();
  const proxy = await startRefusingProxy();
  // The pages still open, closed with the browser.
  const open = new Set();
  const browser = {driver, miniBrowser, display: xvfb.display, proxy, open};
  const version =
      childProcess
          .execFileSync(miniBrowser, ['--version'], {env: {...process.env, DISPLAY: xvfb.display}})
          .toString()
          .trim();
  return {
    engine: 'webkit',
    version,
    newPage: (options) => newPage(browser, options),
    close: async () => {
      for (const page of [...open]) await page.close().catch(() => {});
      await proxy.close();
      xvfb.stop();
    },
  };
}

module.exports = {launch};
