// Debian's Firefox ESR for the page's tests and figures (browsers.js has the
// interface): the firefox-esr (or firefox) on PATH, or the one that
// ZENOTA_FIREFOX names, started headless by puppeteer-core over WebDriver
// BiDi, each in a fresh profile of puppeteer's with the preferences below:
// none of Firefox's own traffic (updates, telemetry, safe browsing, remote
// settings, captive portal and connectivity checks, DNS over HTTPS,
// prefetching), and every request through the refusing proxy
// (refusing_proxy.js), so that what reaches it is seen, whoever made it.
// The page's requests are also refused, and recorded, by puppeteer's
// interception. A context is a BiDi user context, its own storage; the
// time zone, locale, position and downloads are set for it by BiDi's
// commands. The colour scheme and the granted permissions are preferences
// of the whole browser: a page that asks for other values than the first
// browser's gets a browser of its own, started when first needed.

'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const puppeteer = require('puppeteer-core');

const {Unsupported, findExecutable, pageOptions, fillInPage, waitInPage} = require('./browsers.js');
const {startRefusingProxy} = require('./refusing_proxy.js');

const findFirefox = () => findExecutable(
    'ZENOTA_FIREFOX', ['firefox-esr', 'firefox'],
    'firefox-esr on PATH (Debian package firefox-esr)');

// Firefox's own traffic, off.
const kQuietPreferences = {
  'app.update.auto': false,
  'app.update.enabled': false,
  'app.normandy.enabled': false,
  'browser.aboutHomeSnippets.updateUrl': '',
  'browser.newtabpage.enabled': false,
  'browser.ping-centre.telemetry': false,
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.downloads.remote.enabled': false,
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  'browser.search.update': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'browser.startup.page': 0,
  'browser.topsites.contile.enabled': false,
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'dom.push.connection.enabled': false,
  'extensions.blocklist.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.systemAddon.update.enabled': false,
  'extensions.update.enabled': false,
  'geo.provider.network.url': '',
  'identity.fxaccounts.enabled': false,
  'media.gmp-manager.url': '',
  'messaging-system.rsexperimentloader.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.http.speculative-parallel-limit': 0,
  'network.prefetch-next': false,
  'network.trr.mode': 5,
  'security.OCSP.enabled': 0,
  'security.remote_settings.crlite_filters.enabled': false,
  'services.settings.server': 'http://127.0.0.1:9/',
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.server': '',
  'toolkit.telemetry.unified': false,
};

function proxyPreferences(port) {
  return {
    'network.proxy.type': 1,
    'network.proxy.http': '127.0.0.1',
    'network.proxy.http_port': port,
    'network.proxy.ssl': '127.0.0.1',
    'network.proxy.ssl_port': port,
    'network.proxy.share_proxy_settings': true,
    'network.proxy.no_proxies_on': '',
    'network.proxy.allow_hijacking_localhost': true,
  };
}

// The preferences that differ between the pages' options.
function optionPreferences({colorScheme, permissions}) {
  return {
    'layout.css.prefers-color-scheme.content-override': colorScheme === 'dark' ? 0 : 1,
    // The position is asked without a prompt, granted or refused.
    'geo.prompt.testing': true,
    'geo.prompt.testing.allow': permissions.includes('geolocation'),
    'dom.events.testing.asyncClipboard': permissions.includes('clipboard-read'),
  };
}

const kKeys = [
  'Enter', 'End', 'Home', 'Tab', 'Escape', 'Backspace', 'Delete', 'ArrowUp', 'ArrowDown',
  'ArrowLeft', 'ArrowRight'
];

async function newPage(browser, proxy, options) {
  const {width, height, geolocation, locale, timezoneId} = options;
  const context = await browser.createBrowserContext();
  const userContexts = [context.userContext.id];
  const send = (method, params) => browser.connection.send(method, params);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zenota-firefox-downloads-'));
  await send(
      'browser.setDownloadBehavior',
      {downloadBehavior: {type: 'allowed', destinationFolder: downloads}, userContexts});
  if (timezoneId) await send('emulation.setTimezoneOverride', {timezone: timezoneId, userContexts});
  if (locale) await send('emulation.setLocaleOverride', {locale, userContexts});
  if (geolocation) {
    const {latitude, longitude, accuracy = 10} = geolocation;
    await send(
        'emulation.setGeolocationOverride',
        {coordinates: {latitude, longitude, accuracy}, userContexts});
  }
  const page = await context.newPage();
  await page.setViewport({width, height});
  let documentUrl = null;
  const requests = [];
  const errors = [];
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    // What needs no network: a Blob of the page's, a data: URL of Firefox's own.
    const requested = request.url();
    if (requested === documentUrl || /^(blob|data):/.test(requested)) return request.continue();
    requests.push(requested);
    return request.abort('blockedbyclient');
  });
  // Firefox asks a page served over HTTP for /favicon.ico by itself, and
  // the page's security policy stops it: Firefox's request, not the page's.
  const ownFavicon = (text) => /\(img-src\) at \S+\/favicon\.ico /.test(text);
  page.on('pageerror', (error) => {
    if (!ownFavicon(String(error))) errors.push(String(error));
  });
  page.on('console', (message) => {
    if (message.type() === 'error' && !ownFavicon(message.text())) errors.push(message.text());
  });

  const element = async (selector) => {
    const handle = await page.waitForSelector(selector, {timeout: 30000});
    if (!handle) throw new Error(`no element ${selector}`);
    return handle;
  };
  const evaluate = (fn, arg) => page.evaluate(fn, arg);
  const setValue = (selector, value) => evaluate(([s, v]) => {
    const target = document.querySelector(s);
    target.value = v;
    target.dispatchEvent(new Event('input', {bubbles: true}));
    target.dispatchEvent(new Event('change', {bubbles: true}));
  }, [selector, value]);
  // A real click of the mouse at the element's centre, scrolled into view,
  // in one BiDi call (puppeteer's click takes several). Now and then, on a
  // loaded machine, Firefox lets such a click go by without a click event
  // (a form left unsubmitted, the focus nowhere): the click is tried again
  // until the element has had its click event, three times at the most
  // (a disabled element has none).
  const click = async (selector) => {
    for (let tries = 0; tries < 3; ++tries) {
      const handle = await page.evaluateHandle((s) => {
        const target = document.querySelector(s);
        if (!target) return null;
        target.scrollIntoView({block: 'nearest', inline: 'nearest'});
        window.zenotaTestClicked = false;
        target.addEventListener('click', () => {
          window.zenotaTestClicked = true;
        }, {once: true, capture: true});
        return target;
      }, selector);
      const {sharedId} = handle.remoteValue();
      if (!sharedId) throw new Error(`click: no element ${selector}`);
      await send('input.performActions', {
        context: page.mainFrame().browsingContext.id,
        actions: [{
          type: 'pointer',
          id: 'mouse',
          parameters: {pointerType: 'mouse'},
          actions: [
            {type: 'pointerMove', x: 0, y: 0, origin: {type: 'element', element: {sharedId}}},
            {type: 'pointerDown', button: 0},
            {type: 'pointerUp', button: 0},
          ],
        }],
      });
      await handle.dispose().catch(() => {});
      // A click that took the page elsewhere has had its event.
      const clicked = await evaluate(() => window.zenotaTestClicked !== false).catch(() => true);
      if (clicked) return;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  };
  const press = async (selector, key) => {
    if (key.length !== 1 && !kKeys.includes(key)) throw new Error(`press: no key ${key}`);
    await (await element(selector)).focus();
    await page.keyboard.press(key);
  };

  return {
    engine: 'firefox',
    requests,
    errors,
    goto: async (url) => {
      documentUrl = url;
      proxy.allow(url);
      await page.goto(url, {waitUntil: 'load'});
    },
    reload: () => page.reload({waitUntil: 'load'}).then(() => undefined),
    evaluate,
    waitForFunction: (fn, arg, options) =>
        waitInPage((expression) => page.evaluate(expression), fn, arg, options),
    click,
    fill: (selector, text) => evaluate(fillInPage, [selector, text]),
    selectOption: (selector, value) => setValue(selector, value),
    press,
    focus: async (selector) => (await element(selector)).focus(),
    textContent: async (selector) => (await element(selector)).evaluate((e) => e.textContent),
    getAttribute: async (selector, name) =>
        (await element(selector)).evaluate((e, n) => e.getAttribute(n), name),
    inputValue: async (selector) => (await element(selector)).evaluate((e) => e.value),
    screenshot: ({path: file, fullPage = false}) => page.screenshot({path: file, fullPage}),
    // Letter, as Chromium prints by default, given in units: puppeteer-core
    // 23 sends its default 8.5 x 11 inches to BiDi as centimetres, a page of
    // 241 x 312 points.
    pdf: ({path: file}) =>
        page.pdf({path: file, width: '8.5in', height: '11in'}).then(() => undefined),
    emulateMedia: () => {
      throw new Unsupported('firefox', 'no emulation of a media type over WebDriver BiDi');
    },
    // The file that Firefox saved into this context's download folder.
    download: async (selector) => {
      for (const name of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, name));
      await click(selector);
      const deadline = Date.now() + 30000;
      for (;;) {
        const names = fs.readdirSync(downloads);
        const done = names.filter((name) => !name.endsWith('.part'));
        if (done.length > 0 && names.length === done.length) {
          return {
            suggestedFilename: done[0],
            bytes: fs.readFileSync(path.join(downloads, done[0]))
          };
        }
        if (Date.now() > deadline) throw new Error(`download: no file after ${selector}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    setViewportSize: (size) => page.setViewport(size),
    close: async () => {
      await context.close();
      requests.push(...proxy.take());
      fs.rmSync(downloads, {recursive: true, force: true});
    },
  };
}

async function launch() {
  const executablePath = findFirefox();
  const proxy = await startRefusingProxy();
  // A browser for each set of option preferences, started when first asked for.
  const browsers = new Map();
  const browserFor = (preferences) => {
    const key = JSON.stringify(preferences);
    if (!browsers.has(key)) {
      browsers.set(key, puppeteer.launch({
        browser: 'firefox',
        protocol: 'webDriverBiDi',
        executablePath,
        headless: true,
        extraPrefsFirefox: {...kQuietPreferences, ...proxyPreferences(proxy.port), ...preferences},
        // Without it, Firefox keeps its remote settings' server.
        env: {...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: '1'},
      }));
    }
    return browsers.get(key);
  };
  const first = await browserFor(optionPreferences(pageOptions()));
  return {
    engine: 'firefox',
    version: await first.version(),
    newPage: async (options) => {
      const chosen = pageOptions(options);
      return newPage(await browserFor(optionPreferences(chosen)), proxy, chosen);
    },
    close: async () => {
      for (const browser of browsers.values()) await (await browser).close();
      await proxy.close();
    },
  };
}

module.exports = {launch};
