// One run of the zenota program built to WebAssembly, as the page and the
// node wrapper of the end-to-end tests make it.
//
// The module is compiled once (compileZenota); every run instantiates it
// afresh (runZenota), because a run that fails ends by _exit, which in
// WebAssembly skips the destructors: an instance used for a second run would
// still hold the first run's open file and its pending output.
//
// Each run has a file system of its own in memory, with an empty current
// directory where the program creates zenota.txt; its standard output is
// collected byte for byte (it is never a screen, so the program does not
// clear one). The result holds the bytes as the program wrote them.

'use strict';

// The folder the program runs in.
const kRunDirectory = '/zenota';
const kTableName = 'zenota.txt';

function compileZenota(wasmBytes) {
  return WebAssembly.compile(wasmBytes);
}

// -> Promise of {status, output: Uint8Array, table: Uint8Array or null}:
// the exit status, what the program wrote to standard output, and the
// bytes of zenota.txt when the run created it.
async function runZenota(createZenota, compiledModule, args) {
  const output = [];
  let status = null;
  const instance = await createZenota({
    noInitialRun: true,
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(compiledModule, imports).then(
          (created) => receiveInstance(created, compiledModule));
      return {};
    },
    preRun: [(module) => {
      module.FS.init(() => null, (byte) => output.push(byte), () => {});
      module.FS.mkdir(kRunDirectory);
      module.FS.chdir(kRunDirectory);
    }],
    print() {},
    printErr() {},
    // The program's exit: the status kept, and the exception that unwinds
    // the instance thrown as emscripten's own quit throws it; callMain
    // catches it.
    quit(code, toThrow) {
      if (status === null) status = code;
      throw toThrow;
    },
  });
  try {
    const returned = instance.callMain(args.slice());
    if (status === null) status = returned;
  } catch (thrown) {
    if (status === null) throw thrown;
  }
  let table = null;
  const path = kRunDirectory + '/' + kTableName;
  if (instance.FS.analyzePath(path).exists) table = instance.FS.readFile(path);
  return {status, output: Uint8Array.from(output), table};
}

if (typeof module === 'object' && module.exports) {
  module.exports = {compileZenota, runZenota};
}
