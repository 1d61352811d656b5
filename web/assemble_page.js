// Puts the page together: web/page.html with its style, its scripts and the
// WebAssembly module written into it, one file that needs nothing else.
//
//   node web/assemble_page.js WEB_DIR GLUE_JS MODULE_WASM VERSION OUT_HTML
//
// The template's markers {{style}}, {{runner}}, {{core}}, {{glue}},
// {{script}}, {{module}} and {{version}} are replaced by web/page.css,
// web/run_zenota.js, web/zenota_core.js, emscripten's glue,
// web/observer_input.js with web/page.js, the module in base64 and the
// version.

'use strict';

const fs = require('fs');
const path = require('path');

const [webDir, gluePath, modulePath, version, outPath] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: assemble_page.js WEB_DIR GLUE_JS MODULE_WASM VERSION OUT_HTML');
  process.exit(2);
}

const read = (name) => fs.readFileSync(name, 'utf8');
// Inside <script> only "</script" would end the element early.
const inline = (text) => text.replace(/<\/(script)/gi, '<\\/$1');

// The core's module (zenota_core.js): the clock and the transits.
function readCore() {
  const corePath = path.join(webDir, 'zenota_core.js');
  return fs.existsSync(corePath) ? read(corePath) : '';
}

const parts = {
  style: read(path.join(webDir, 'page.css')),
  runner: inline(read(path.join(webDir, 'run_zenota.js'))),
  glue: inline(read(gluePath)),
  core: inline(readCore()),
  script: inline(
      read(path.join(webDir, 'observer_input.js')) + '\n' + read(path.join(webDir, 'page.js'))),
  module: fs.readFileSync(modulePath).toString('base64'),
  version,
};

let page = read(path.join(webDir, 'page.html'));
for (const [name, text] of Object.entries(parts)) {
  const marker = '{{' + name + '}}';
  if (!page.includes(marker)) {
    console.error(`assemble_page.js: no ${marker} in page.html`);
    process.exit(1);
  }
  // split and join take "$" in the text as it is, as replace would not.
  page = page.split(marker).join(text);
}
fs.mkdirSync(path.dirname(outPath), {recursive: true});
fs.writeFileSync(outPath, page);
