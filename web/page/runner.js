// The runs of the page: one worker a run (web/worker.js), started before it is needed so that a
// run starts at once, and ended to stop its run. Events of a run go to the handlers given to
// run(): onBatch({messages, dropped, steps, ms}) as the worker sends them, then onEnd(outcome)
// once, whether the run ended, was stopped (outcome.stopped) or its worker died.
export class Runner {
  constructor({ keepLines, longestMessage, nestingText, onReady }) {
    this.options = { keepLines, longestMessage, nestingText };
    this.onReady = onReady;
    this.spare = null;
    this.current = null;
    this.prepare();
  }

  // A worker that has loaded the module and waits for a text.
  prepare() {
    const worker = new Worker('worker.js');
    const spare = { worker, ready: false };
    worker.onmessage = ({ data }) => {
      if (data.type !== 'ready') return;
      spare.ready = true;
      if (this.onReady) this.onReady();
    };
    this.spare = spare;
  }

  get ready() { return this.spare !== null && this.spare.ready; }
  get running() { return this.current !== null; }

  run(text, { onBatch, onEnd }) {
    const { worker } = this.spare;
    const run = { worker, onEnd, started: performance.now() };
    this.current = run;
    this.spare = null;
    worker.onmessage = ({ data }) => {
      if (data.type === 'batch') onBatch(data);
      else if (data.type === 'end') this.finish(run, data.outcome);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      this.finish(run, { crashed: true, error: String(event.message || '') });
    };
    worker.postMessage({ type: 'run', text, ...this.options });
    this.prepare();
  }

  stop() {
    if (this.current) this.finish(this.current, { stopped: true, timeMs: performance.now() - this.current.started });
  }

  finish(run, outcome) {
    if (this.current !== run) return;
    this.current = null;
    run.worker.terminate(); // one run a worker, and a module whose stack ran out is dead
    run.onEnd(outcome);
  }
}
