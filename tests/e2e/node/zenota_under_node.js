// The web build of zenota under node, as the end-to-end tests run a
// program: the module run as the page runs it (web/run_zenota.js), with the
// command line's arguments, then what it printed written to standard output,
// the zenota.txt it wrote (if it wrote one) into the current directory, and
// its exit status as this process's.
//
//   node zenota_under_node.js RUNNER GLUE MODULE [ARGUMENT...]
//
// RUNNER is web/run_zenota.js, GLUE and MODULE emscripten's zenota.js and
// zenota.wasm. The program's file system is in memory, as in the page, and
// empty at the start: zenota.txt here is replaced only when the run created
// one, and a run that fails before leaves it alone.

'use strict';

const fs = require('fs');

const [runnerPath, gluePath, modulePath, ...args] = process.argv.slice(2);
const {compileZenota, runZenota} = require(runnerPath);
const createZenota = require(gluePath);

// Like the program's own console writes: an error (a reader that has gone)
// ends the writing, not the run.
function writeStandardOutput(bytes) {
  let done = 0;
  try {
    while (done < bytes.length) done += fs.writeSync(1, bytes, done, bytes.length - done);
  } catch (error) {
    if (error.code !== 'EPIPE') throw error;
  }
}

(async () => {
  const compiled = await compileZenota(fs.readFileSync(modulePath));
  const result = await runZenota(createZenota, compiled, args);
  writeStandardOutput(result.output);
  if (result.table !== null) fs.writeFileSync('zenota.txt', result.table);
  process.exitCode = result.status;
})().catch((error) => {
  console.error(`zenota_under_node.js: ${error.stack ?? error}`);
  process.exitCode = 125;
});
