// One run of a program, in a worker of its own: the page starts a worker before it is needed,
// sends it one text to run, and ends it (terminate) to stop the run. While the run goes on the
// worker's thread is busy in the interpreter, so the messages and the progress are sent from
// within the module's calls, gathered and sent at most every 50 ms. The page keeps only the
// last `keepLines` messages, and so does the worker: while a flood prints more than that
// between two sends, the worker sends only its progress, every 250 ms the latest 1,000 lines
// in place of all before them (`replace`), and at the end the latest `keepLines`, so that a
// program that prints millions of lines costs the page little and it still ends with the
// same lines as the window.
//
// A recorded run ('record') is the same run with its recording kept (web/Travel.cpp), and the
// worker then stays to answer the page's questions about it ('ask'). Its "Стоп" cannot end the
// worker, whose recording is wanted, and a busy worker reads no message: the page gives it the
// address of a blob of its own (`stopUrl`) and revokes it to stop the run; the run looks for it
// every 100 ms with a synchronous request, which fails once it is gone.
//
// To the page: {type: 'ready'}; {type: 'batch', texts, lines, offsets, lengths, replace,
// before (this run's messages before the batch's first), steps, ms}; {type: 'end', outcome}
// (outcome: web/api.cpp's rs_run or web/Travel.cpp's rs_record, or {refused}); {type:
// 'answer', id, answer, ms} to an 'ask' {id, what, request}.
importScripts('module.js', 'ruscript.js');

const kBatchMs = 50;
const kFloodMs = 250;
const kFloodLines = 1000;
const kPollEvery = 4096;   // steps between the module's calls with the progress
const kStopLookMs = 100;   // between two looks for a recorded run's stop

// Run once before the worker says it is ready: the engine compiles the module quickly at first
// and its hot functions well only once they have run for a while, so a short program in a
// fresh worker would run at the first code's speed (strings.rus, 10 ms natively, took twice as
// long as it does once warm). Some 20 ms, while the page waits for nothing.
const kWarmUp = `s = '' i = 0
ПОКА i < 20000 ЦИКЛ
  ЕСЛИ i - ЦЕЛ(i / 2) * 2 = 0 И НЕ i < 0 ТОГДА s = s + i + '*' ИНАЧЕ s = s + 'ab' КОНЕЦЕСЛИ
  i = i + 1
КОНЕЦЦИКЛА`;

let interpreter = null;
RuScriptModule().then((M) => {
  interpreter = M;
  M.onMessage = () => {};
  M.onProgress = () => {};
  RuScriptApi.run(M, kWarmUp);
  postMessage({ type: 'ready' });
});

onmessage = ({ data }) => {
  if (data.type === 'run' || data.type === 'record') run(data);
  else if (data.type === 'ask') answer(data);
};

// Whether the page has revoked the run's stop address.
function stopAsked(stopUrl) {
  try {
    const request = new XMLHttpRequest();
    request.open('GET', stopUrl, false);
    request.send();
    return false;
  } catch {
    return true;
  }
}

const questions = {
  travel: (request) => RuScriptApi.travel(interpreter, request),
  history: (request) => RuScriptApi.history(interpreter, request),
  historyNear: (request) => RuScriptApi.historyNear(interpreter, request),
  plot: (request) => RuScriptApi.plot(interpreter, request),
  lineCounts: () => RuScriptApi.lineCounts(interpreter),
};

function answer({ id, what, request }) {
  const start = performance.now();
  const result = questions[what](request);
  postMessage({ type: 'answer', id, answer: result, ms: performance.now() - start });
}

// The run's latest `keep` messages, as columns.
class Recent {
  constructor(keep) {
    this.keep = keep;
    this.texts = [];
    this.lines = [];
    this.offsets = [];
    this.lengths = [];
  }
  add(text, line, offset, length) {
    this.texts.push(text);
    this.lines.push(line);
    this.offsets.push(offset);
    this.lengths.push(length);
    if (this.texts.length >= 2 * this.keep) this.trim();
  }
  trim() {
    const extra = this.texts.length - this.keep;
    if (extra <= 0) return;
    for (const column of ['texts', 'lines', 'offsets', 'lengths']) this[column] = this[column].slice(extra);
  }
  get length() { return Math.min(this.texts.length, this.keep); }
  // The last `n` of them.
  last(n) {
    const from = this.texts.length - n;
    return {
      texts: this.texts.slice(from), lines: this.lines.slice(from),
      offsets: this.offsets.slice(from), lengths: this.lengths.slice(from),
    };
  }
}

function run({ type, text, keepLines, longestMessage, nestingText, bound, stopUrl }) {
  const start = performance.now();
  const recent = new Recent(keepLines);
  let steps = 0, count = 0, sentCount = 0, sent = start, replaced = start, cut = false;
  const post = (now, lines, replace) => postMessage({
    type: 'batch', ...lines, replace, before: count - lines.texts.length, steps, ms: now - start,
  });
  // What came since the last send: all of it while the run keeps it; in a flood, which has
  // dropped some unsent, every kFloodMs the latest kFloodLines in place of all before them,
  // and at the end the latest `keepLines`.
  const send = (now, final) => {
    const fresh = count - sentCount;
    if (fresh <= recent.length && !(final && cut)) {
      post(now, recent.last(fresh), false);
    } else if (final || now - replaced >= kFloodMs) {
      const n = final ? recent.length : Math.min(kFloodLines, recent.length);
      cut = n < recent.length;
      post(now, recent.last(n), true);
      replaced = now;
    } else {
      post(now, recent.last(0), false); // the progress only
      sent = now;
      return;
    }
    sentCount = count;
    sent = now;
  };
  const maybeSend = () => {
    const now = performance.now();
    if (now - sent >= kBatchMs) send(now, false);
  };
  interpreter.onMessage = (message, line, offset, length) => {
    recent.add(message, line, offset, length);
    ++count;
    maybeSend();
  };
  let looked = start;
  interpreter.onProgress = (count) => {
    steps = count;
    maybeSend();
    if (!stopUrl) return false;
    const now = performance.now();
    if (now - looked < kStopLookMs) return false;
    looked = now;
    return stopAsked(stopUrl);
  };
  let outcome;
  try {
    const options = { pollEvery: kPollEvery, longestMessage };
    outcome = type === 'record'
      ? RuScriptApi.record(interpreter, text, { ...options, bound })
      : RuScriptApi.run(interpreter, text, options);
  } catch (error) {
    // The engine's own stack ran out before the interpreter's bound (Chromium's RangeError,
    // Firefox's InternalError "too much recursion"): the module is dead, and the page
    // replaces this worker anyway.
    if (!RuScriptApi.isStackOverflow(error)) throw error;
    outcome = {
      result: null,
      fault: { code: null, runtimeError: 7, line: null, text: nestingText, from: null, to: null, explanation: '' },
      steps, interrupted: false, interruptedBy: null, timeMs: performance.now() - start, stackOverflow: true,
    };
  }
  steps = outcome.recording?.steps ?? outcome.steps ?? steps; // a recording counts its own steps
  send(performance.now(), true);
  postMessage({ type: 'end', outcome });
}
