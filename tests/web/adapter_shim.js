// The browser adapter of the page's tests (browsers.js) where this tree has
// none yet: Chromium alone, through playwright-core, with the same names
// and the same subset of a page's methods. The tests load it through
// loadBrowsers() below, which prefers browsers.js.

'use strict';

const fs = require('node:fs');
const path = require('node:path');

const {launchChromium} = require('./chromium.js');

function loadBrowsers() {
  const adapter = path.join(__dirname, 'browsers.js');
  return fs.existsSync(adapter) ? require(adapter) : {launchBrowser};
}

async function launchBrowser(engine) {
  if (engine !== 'chromium') throw new Error(`unsupported engine ${engine}`);
  const browser = await launchChromium();
  return {
    engine,
    async newPage({
      width = 1280,
      height = 900,
      colorScheme,
      geolocation,
      permissions = [],
      locale,
      timezoneId
    } = {}) {
      const context = await browser.newContext({
        viewport: {width, height},
        acceptDownloads: true,
        colorScheme,
        geolocation,
        locale,
        timezoneId,
      });
      await context.grantPermissions(permissions);
      let own = null;
      const requests = [];
      await context.route('**/*', (route) => {
        if (route.request().url() === own) return route.continue();
        return route.abort('blockedbyclient');
      });
      const page = await context.newPage();
      page.on('request', (request) => {
        const url = request.url();
        if (url !== own && !url.startsWith('blob:')) requests.push(url);
      });
      return {
        requests,
        goto: (url) => {
          own = url;
          return page.goto(url);
        },
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        waitForFunction: (fn, arg, options) => page.waitForFunction(fn, arg, options),
        click: (selector) => page.click(selector),
        fill: (selector, text) => page.fill(selector, text),
        selectOption: (selector, value) => page.selectOption(selector, value),
        press: (selector, key) => page.press(selector, key),
        textContent: (selector) => page.textContent(selector),
        getAttribute: (selector, name) => page.getAttribute(selector, name),
        screenshot: (options) => page.screenshot(options),
        pdf: (options) => page.pdf(options),
        async download(selector) {
          const [download] =
              await Promise.all([page.waitForEvent('download'), page.click(selector)]);
          return {
            suggestedFilename: download.suggestedFilename(),
            bytes: fs.readFileSync(await download.path())
          };
        },
        setViewportSize: (size) => page.setViewportSize(size),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

module.exports = {
  loadBrowsers,
  launchBrowser
};
