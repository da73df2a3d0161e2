// What the node tests of the page share: the WebAssembly module (web/module.js as the page's
// workers call it), a run through it and a run of ruscript-run --json.
//   RUSCRIPT_WEB_BUILD: the web build (default build-web); RUSCRIPT_RUN: the runner (default
//   build/cli/ruscript-run)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(import.meta.url);
export const build = path.resolve(root, process.env.RUSCRIPT_WEB_BUILD || 'build-web', 'wasm/web');
export const runner = path.resolve(root, process.env.RUSCRIPT_RUN || 'build/cli/ruscript-run');
export const api = require(path.join(root, 'web/module.js'));

const RuScriptModule = require(path.join(build, 'ruscript.js'));
export const M = await RuScriptModule({ wasmBinary: fs.readFileSync(path.join(build, 'ruscript.wasm')) });
export const info = api.info(M);
export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ruscript-web-'));

// A run through the module, as the page's worker makes it, with its messages.
export function runInModule(text, stepLimit = 0) {
  const messages = [];
  M.onMessage = (message, line) => messages.push({ text: message, line });
  M.onProgress = () => false;
  return { messages, ...api.run(M, text, { stepLimit }) };
}

// The runner's --json outcome of a file, with extra options (written before the file).
export function runNative(file, stepLimit = 0, options = []) {
  const args = ['--json', ...options, ...(stepLimit ? ['--steps', String(stepLimit)] : []), file];
  let out;
  try {
    out = execFileSync(runner, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
  } catch (error) {
    out = error.stdout; // a fault is exit status 1, its outcome written all the same
  }
  return JSON.parse(out);
}

// The page's run worker (web/worker.js) in node (worker-host.cjs), given `request` once it is
// ready (a run, or a recording and then the questions in `request.asks`), with the stack of
// `stackKb` KB when given: what it sends, in order.
export function inWorker(request, stackKb = 0) {
  const out = execFileSync(process.execPath, [...(stackKb ? [`--stack-size=${stackKb}`] : []),
    path.join(root, 'tests/web/worker-host.cjs'), path.join(root, 'web'), build],
  { input: JSON.stringify(request), encoding: 'utf8', maxBuffer: 1 << 28 });
  return out.trim().split('\n').map((line) => JSON.parse(line));
}
