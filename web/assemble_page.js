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
// The page's own scripts and style without their comments and indentation,
// which are for their readers here (7,319 bytes of the page, 2,021 gzipped). A
// script's line that is a comment goes whole (none of them is inside a
// string); the rest keep their line breaks.
const compactScript = (text) =>
    text.split('\n').map((line) => line.trim()).filter((line) => line && !line.startsWith('//'))
        .join('\n');
const compactStyle = (text) => text.replace(/\/\*[\s\S]*?\*\//g, '').split('\n')
                                   .map((line) => line.trim()).filter((line) => line).join('\n');
// Inside <script> only "</script" would end the element early.
const inline = (text) => text.replace(/<\/(script)/gi, '<\\/$1');

const parts = {
  style: compactStyle(read(path.join(webDir, 'page.css'))),
  runner: inline(compactScript(read(path.join(webDir, 'run_zenota.js')))),
  glue: inline(read(gluePath)),
  core: inline(compactScript(read(path.join(webDir, 'zenota_core.js')))),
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
