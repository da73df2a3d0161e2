// The runs of the page: one worker a run (web/worker.js), started before it is needed so that a
// run starts at once, and ended to stop its run. Events of a run go to the handlers given to
// run() or record(): onBatch({messages, dropped, steps, ms}) as the worker sends them, then
// onEnd(outcome) once, whether the run ended, was stopped (outcome.stopped) or its worker died.
//
// A recorded run's worker stays once the run has ended, with its recording, to answer ask()
// until the recording is let go (drop(), or the next run). Its "Стоп" revokes the address the
// run looks for (web/worker.js); a run that does not stop at once (one statement that takes
// long) is ended with its worker after kStopWaitMs, and its recording is lost.
const kStopWaitMs = 1500;

export class Runner {
  constructor({ keepLines, longestMessage, nestingText, onReady, assets }) {
    this.options = { keepLines, longestMessage, nestingText };
    this.assets = assets; // the folder of the workers' scripts
    this.onReady = onReady;
    this.spare = null;
    this.current = null;
    this.recorded = null; // {worker, questions: Map id -> resolve, next}
    this.prepare();
  }

  // A worker that has loaded the module and waits for a text.
  prepare() {
    const worker = new Worker(`${this.assets}worker.js`);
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
  get hasRecording() { return this.recorded !== null; }

  run(text, handlers) { this.start({ type: 'run', text }, handlers); }

  // The text run recorded, up to `bound` steps.
  record(text, bound, handlers) {
    const stopUrl = URL.createObjectURL(new Blob(['']));
    this.start({ type: 'record', text, bound, stopUrl }, handlers, stopUrl);
  }

  start(request, { onBatch, onEnd }, stopUrl = null) {
    this.drop();
    const { worker } = this.spare;
    const run = { worker, onEnd, started: performance.now(), stopUrl, recorded: request.type === 'record' };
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
    worker.postMessage({ ...request, ...this.options });
    this.prepare();
  }

  stop() {
    const run = this.current;
    if (!run) return;
    if (!run.stopUrl) {
      this.finish(run, { stopped: true, timeMs: performance.now() - run.started });
      return;
    }
    if (run.stopping) return;
    run.stopping = true;
    URL.revokeObjectURL(run.stopUrl);
    run.stopTimer = setTimeout(() => this.finish(run, { stopped: true, lost: true, timeMs: performance.now() - run.started }), kStopWaitMs);
  }

  finish(run, outcome) {
    if (this.current !== run) return;
    this.current = null;
    clearTimeout(run.stopTimer);
    if (run.stopUrl) URL.revokeObjectURL(run.stopUrl);
    if (run.recorded && outcome.recording && !outcome.stackOverflow) {
      this.keep(run.worker);
    } else {
      run.worker.terminate(); // one run a worker, and a module whose stack ran out is dead
    }
    run.onEnd(outcome);
  }

  // The worker of a recorded run, kept for the questions about its recording.
  keep(worker) {
    const recorded = { worker, questions: new Map(), next: 1 };
    worker.onmessage = ({ data }) => {
      if (data.type !== 'answer') return;
      const resolve = recorded.questions.get(data.id);
      recorded.questions.delete(data.id);
      if (resolve) resolve(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      this.drop();
    };
    this.recorded = recorded;
  }

  // A question about the recording: {answer, ms} (ms: the worker's time for it), or null once
  // the recording is gone.
  ask(what, request = {}) {
    const recorded = this.recorded;
    if (!recorded) return Promise.resolve(null);
    const id = recorded.next++;
    return new Promise((resolve) => {
      recorded.questions.set(id, resolve);
      recorded.worker.postMessage({ type: 'ask', id, what, request });
    });
  }

  // Lets go of the recording and its worker.
  drop() {
    const recorded = this.recorded;
    if (!recorded) return;
    this.recorded = null;
    recorded.worker.terminate();
    for (const resolve of recorded.questions.values()) resolve(null);
  }
}
