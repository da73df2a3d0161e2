// Runs the page's run worker (web/worker.js) in node as a browser would, for the node test:
// importScripts, postMessage and onmessage as a worker has them, the module given its wasm, a
// synchronous request that fails for an address starting "blob:revoked" (a revoked stop
// address). Usage: node [--stack-size=N] worker-host.cjs WEB_DIR WASM_DIR < {"text": ...,
// "type": "run" or "record", "asks": [{what, request}] asked once a recording has ended};
// prints the worker's messages, one JSON a line.
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [webDir, wasmDir] = process.argv.slice(2);
const request = JSON.parse(fs.readFileSync(0, 'utf8'));
const context = {
  console,
  performance,
  location: { href: `file://${path.resolve(webDir)}/worker.js` },
  TextDecoder,
  postMessage: (data) => {
    console.log(JSON.stringify(data));
    if (data.type === 'ready') context.onmessage({ data: { type: 'run', keepLines: 100, longestMessage: 1001, ...request } });
    if (data.type === 'end') {
      (request.asks || []).forEach(({ what, request: asked }, id) => context.onmessage({ data: { type: 'ask', id, what, request: asked } }));
    }
  },
  XMLHttpRequest: class {
    open(method, url) { this.url = url; }
    send() { if (this.url.startsWith('blob:revoked')) throw new Error('network error'); }
  },
};
context.self = context;
context.importScripts = (...files) => {
  for (const file of files) {
    const dir = file === 'ruscript.js' ? wasmDir : webDir;
    vm.runInContext(fs.readFileSync(path.join(dir, file), 'utf8'), context, { filename: file });
  }
  if (files.includes('ruscript.js')) {
    const make = context.RuScriptModule;
    const wasmBinary = fs.readFileSync(path.join(wasmDir, 'ruscript.wasm'));
    context.RuScriptModule = (options = {}) => make({ ...options, wasmBinary });
  }
};
vm.createContext(context);
vm.runInContext(fs.readFileSync(path.join(webDir, 'worker.js'), 'utf8'), context, { filename: 'worker.js' });
