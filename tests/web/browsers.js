// The browsers that the page's tests and figures drive, behind one small
// interface, so that a test is written once and runs in every engine:
//
//   const browser = await launchBrowser('firefox');
//   const page = await browser.newPage({width: 360, height: 740});
//   await page.goto(url);
//   await page.fill('#den', '20');
//   await page.click('#generate');
//   ...
//   await page.close();
//   await browser.close();
//
// The engines: 'chromium' (Debian's chromium through playwright-core,
// chromium.js), 'firefox' (Debian's firefox-esr through puppeteer-core over
// WebDriver BiDi, firefox.js) and 'webkit' (WebKitGTK's MiniBrowser through
// WebKitWebDriver, W3C WebDriver, webkit.js). No browser is downloaded.
// kEngine is the one that ZENOTA_ENGINE names, Chromium without it.
//
// newPage(options) opens a fresh context (its own storage, permissions and
// downloads) with these options, each optional:
//   width, height          the viewport in CSS pixels (1280 x 900)
//   colorScheme            'light' or 'dark' (prefers-color-scheme)
//   geolocation            {latitude, longitude, accuracy}
//   permissions            of 'geolocation', 'clipboard-read', 'clipboard-write'
//   locale                 a BCP 47 tag, as navigator.language and Intl's default
//   timezoneId             an IANA zone, as the Date and Intl of the page
// An option that the engine cannot give is refused with an Unsupported
// error (isUnsupported(error)), so that the test can skip with its reason.
//
// The page object has a Playwright-like subset, the same in every engine:
//   goto(url), reload()           load and wait for the load event
//   evaluate(fn, arg)             fn run in the page with arg (JSON), its
//                                 result (JSON, a promise awaited); fn may
//                                 be a script's text instead
//   waitForFunction(fn, arg, {timeout})   until fn(arg) is truthy (30 s)
//   click(selector), fill(selector, text), selectOption(selector, value),
//   press(selector, key)          key as Playwright names it: 'Enter', 'End',
//                                 'Tab', 'Escape', 'Backspace', or a character
//   focus(selector), textContent(selector), getAttribute(selector, name),
//   inputValue(selector)
//   screenshot({path, fullPage})  a PNG
//   pdf({path})                   the printout; Unsupported in WebKit
//   emulateMedia({media})         'print' or 'screen'; Chromium only
//   download(selector)            clicks and returns {suggestedFilename, bytes}
//   setViewportSize({width, height}), close()
//   requests                      every network request the page made but
//                                 its own document; each one is refused
//   errors                        the page's uncaught errors and console errors
// A selector is a CSS selector.

'use strict';

const fs = require('node:fs');
const path = require('node:path');

const kEngines = ['chromium', 'firefox', 'webkit'];
const kEngine = process.env.ZENOTA_ENGINE || 'chromium';

// What an engine cannot do; the test skips with error.message.
class Unsupported extends Error {
  constructor(engine, what) {
    super(`${engine}: ${what}`);
    this.name = 'Unsupported';
    this.unsupported = true;
  }
}

const isUnsupported = (error) => error?.unsupported === true;

const kDefaultOptions = {
  width: 1280,
  height: 900,
  colorScheme: 'light',
  permissions: []
};
const kPermissions = ['geolocation', 'clipboard-read', 'clipboard-write'];

// The options with their defaults, an unknown name refused.
function pageOptions(options = {}) {
  for (const name of Object.keys(options)) {
    if (!['width', 'height', 'colorScheme', 'geolocation', 'permissions', 'locale', 'timezoneId']
             .includes(name)) {
      throw new Error(`newPage: no option ${name}`);
    }
  }
  const chosen = {...kDefaultOptions, ...options};
  for (const permission of chosen.permissions) {
    if (!kPermissions.includes(permission)) throw new Error(`newPage: no permission ${permission}`);
  }
  return chosen;
}

function launchBrowser(engine = kEngine) {
  if (!kEngines.includes(engine)) {
    throw new Error(`no engine ${engine}: ZENOTA_ENGINE is one of ${kEngines.join(', ')}`);
  }
  return require(`./${engine}.js`).launch();
}

// The executable that the environment variable names, or the first of
// the candidates that is one: a bare name is looked for on PATH.
function findExecutable(variable, candidates, what) {
  if (process.env[variable]) return process.env[variable];
  const dirs = (process.env.PATH ?? '').split(path.delimiter);
  for (const candidate of candidates) {
    const places =
        path.isAbsolute(candidate) ? [candidate] : dirs.map((dir) => path.join(dir, candidate));
    for (const place of places) {
      try {
        fs.accessSync(place, fs.constants.X_OK);
        return place;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error(`no ${what}, and ${variable} unset`);
}

// fill in the page, for the drivers without one of their own: the field
// focused, its text selected and replaced as by typing or pasting (the
// input event of an edit), or, for a field without text to edit (date,
// time, range, select), its value set with input and change events.
function fillInPage([selector, text]) {
  const field = document.querySelector(selector);
  if (!field) throw new Error(`fill: no element ${selector}`);
  field.focus();
  const editable = field instanceof HTMLTextAreaElement ||
      (field instanceof HTMLInputElement &&
       ['text', 'search', 'tel', 'url', 'email', 'password'].includes(field.type));
  if (editable) {
    field.select();
    if (document.execCommand(text === '' ? 'delete' : 'insertText', false, text) &&
        field.value === text) {
      return;
    }
  }
  field.value = text;
  field.dispatchEvent(new Event('input', {bubbles: true}));
  field.dispatchEvent(new Event('change', {bubbles: true}));
}

// waitForFunction for the drivers without one of their own: fn(arg) tried
// in the page at each frame, a quarter of a second a call, until it is
// truthy or the timeout has passed. evaluateExpression(text) evaluates an
// expression's text in the page as the driver does (not the page's eval,
// which the page's security policy forbids) and awaits its promise.
async function waitInPage(evaluateExpression, fn, arg, {timeout = 30000} = {}) {
  const deadline = Date.now() + timeout;
  const test = typeof fn === 'function' ? fn.toString() : `() => (${fn})`;
  const expression = `new Promise((resolve) => {
    const test = (${test});
    const until = performance.now() + 250;
    const attempt = () => {
      if (test(${JSON.stringify(arg) ?? 'undefined'})) return resolve(true);
      if (performance.now() > until) return resolve(false);
      requestAnimationFrame(attempt);
    };
    attempt();
  })`;
  for (;;) {
    if (await evaluateExpression(expression)) return;
    if (Date.now() > deadline) throw new Error(`waitForFunction: not met within ${timeout} ms`);
  }
}

module.exports = {
  kEngine,
  kEngines,
  Unsupported,
  isUnsupported,
  launchBrowser,
  pageOptions,
  findExecutable,
  fillInPage,
  waitInPage,
};
