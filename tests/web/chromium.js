// Debian's Chromium for the page's test and its figures (bench/): the
// chromium on PATH, or the one that ZENOTA_CHROMIUM names, started headless
// by playwright-core with none of Chromium's own traffic (updates, sync,
// lookups of Google's hosts), so that every request seen is the page's.
// playwright passes --no-sandbox itself.

'use strict';

const fs = require('node:fs');
const path = require('node:path');

const {chromium} = require('playwright-core');

function findChromium() {
  if (process.env.ZENOTA_CHROMIUM) return process.env.ZENOTA_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium), and ZENOTA_CHROMIUM unset');
}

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

function launchChromium() {
  return chromium.launch({executablePath: findChromium(), headless: true, args: kChromiumFlags});
}

module.exports = {launchChromium};
