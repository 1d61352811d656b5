// Debian's Chromium for the page's tests and figures (browsers.js has the
// interface): the chromium on PATH, or the one that ZENOTA_CHROMIUM names,
// started headless by playwright-core with none of Chromium's own traffic
// (updates, sync, lookups of Google's hosts), so that every request seen is
// the page's. playwright passes --no-sandbox itself. Every request but the
// page's own document is refused by playwright's routing.

'use strict';

const fs = require('node:fs');

const {chromium} = require('playwright-core');

const {findExecutable, pageOptions} = require('./browsers.js');

const findChromium = () => findExecutable(
    'ZENOTA_CHROMIUM', ['chromium', 'chromium-browser'],
    'chromium on PATH (Debian package chromium)');

const kChromiumFlags = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-features=Translate,OptimizationHints,MediaRouter',
];

async function newPage(browser, options) {
  const {width, height, colorScheme, geolocation, permissions, locale, timezoneId} =
      pageOptions(options);
  const context = await browser.newContext({
    viewport: {width, height},
    colorScheme,
    geolocation,
    locale,
    timezoneId,
    acceptDownloads: true,
  });
  await context.grantPermissions(permissions);
  // The page's own document is the one of the last goto.
  let documentUrl = null;
  await context.route('**/*', (route) => {
    if (route.request().url() === documentUrl) return route.continue();
    return route.abort('blockedbyclient');
  });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (request) => {
    const requested = request.url();
    if (requested !== documentUrl && !requested.startsWith('blob:')) requests.push(requested);
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  return {
    engine: 'chromium',
    requests,
    errors,
    goto: async (url) => {
      documentUrl = url;
      await page.goto(url);
    },
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitForFunction: (fn, arg, {timeout = 30000} = {}) =>
        page.waitForFunction(fn, arg, {timeout, polling: 'raf'}),
    click: (selector) => page.click(selector),
    fill: (selector, text) => page.fill(selector, text),
    selectOption: (selector, value) => page.selectOption(selector, value).then(() => undefined),
    press: (selector, key) => page.press(selector, key),
    focus: (selector) => page.focus(selector),
    textContent: (selector) => page.textContent(selector),
    getAttribute: (selector, name) => page.getAttribute(selector, name),
    inputValue: (selector) => page.inputValue(selector),
    screenshot: ({path: file, fullPage = false}) => page.screenshot({path: file, fullPage}),
    pdf: ({path: file}) => page.pdf({path: file}),
    emulateMedia: ({media}) => page.emulateMedia({media}),
    download: async (selector) => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
      return {
        suggestedFilename: download.suggestedFilename(),
        bytes: fs.readFileSync(await download.path())
      };
    },
    setViewportSize: (size) => page.setViewportSize(size),
    close: () => context.close(),
  };
}

async function launch() {
  const browser =
      await chromium.launch({executablePath: findChromium(), headless: true, args: kChromiumFlags});
  return {
    engine: 'chromium',
    version: browser.version(),
    newPage: (options) => newPage(browser, options),
    close: () => browser.close(),
  };
}

module.exports = {launch};
