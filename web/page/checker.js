// The page's long-lived worker (web/check-worker.js): the check of the text as it is typed,
// files read and written by the runner's rule, the help's entry for a word. A worker that dies (a check deeper
// than the engine's stack) is replaced; what it was asked is answered with a refusal.
export class Checker {
  constructor({ onReady, assets }) {
    this.onReady = onReady;
    this.assets = assets; // the folder of the worker's script
    this.next = 1;
    this.pending = new Map();
    this.start();
  }

  start() {
    this.worker = new Worker(`${this.assets}check-worker.js`);
    this.worker.onmessage = ({ data }) => {
      if (data.type === 'ready') {
        this.info = data.info;
        if (this.onReady) this.onReady(data.info);
        this.onReady = null;
        return;
      }
      const resolve = this.pending.get(data.id);
      this.pending.delete(data.id);
      if (data.dead) this.restart();
      if (resolve) resolve(data.answer);
    };
  }

  restart() {
    this.worker.terminate();
    for (const resolve of this.pending.values()) resolve({ refused: 'stack' });
    this.pending.clear();
    this.start();
  }

  ask(type, data = {}, transfer = []) {
    const id = this.next++;
    return new Promise((resolve) => {
      this.pending.set(id, resolve);
      this.worker.postMessage({ id, type, ...data }, transfer);
    });
  }

  check(text) { return this.ask('check', { text }); }
  decode(bytes) { return this.ask('decode', { bytes }, [bytes.buffer]); }
  encode(text, encoding, lineBreak) { return this.ask('encode', { text, encoding, lineBreak }); }
  async helpAnchor(text, offset) { return (await this.ask('anchor', { text, offset })).anchor || ''; }
}
