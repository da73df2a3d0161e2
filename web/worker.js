// One run of a program, in a worker of its own: the page starts a worker before it is needed,
// sends it one text to run, and ends it (terminate) to stop the run. While the run goes on the
// worker's thread is busy in the interpreter, so the messages and the progress are sent from
// within the module's calls, gathered and sent at most every 50 ms: a program that prints
// millions of lines costs the page one message per 50 ms. The page keeps only the last
// `keepLines` messages, so a batch keeps no more either and counts the ones it dropped.
//
// To the page: {type: 'ready'}; {type: 'batch', messages: [[text, line, offset, length], ...],
// dropped, steps, ms}; {type: 'end', outcome} (outcome: web/api.cpp's rs_run, or {refused}).
importScripts('module.js', 'ruscript.js');

const kBatchMs = 50;
const kPollEvery = 10000; // steps between the module's calls with the progress

let interpreter = null;
RuScriptModule().then((M) => {
  interpreter = M;
  postMessage({ type: 'ready' });
});

onmessage = ({ data }) => {
  if (data.type === 'run') run(data);
};

function run({ text, keepLines, longestMessage, nestingText }) {
  const start = performance.now();
  let batch = [], dropped = 0, steps = 0, sent = start;
  const send = (now) => {
    if (batch.length > keepLines) {
      dropped += batch.length - keepLines;
      batch = batch.slice(-keepLines);
    }
    postMessage({ type: 'batch', messages: batch, dropped, steps, ms: now - start });
    batch = [];
    dropped = 0;
    sent = now;
  };
  const maybeSend = () => {
    const now = performance.now();
    if (now - sent >= kBatchMs) send(now);
  };
  interpreter.onMessage = (message, line, offset, length) => {
    batch.push([message, line, offset, length]);
    if (batch.length >= 2 * keepLines) {
      dropped += batch.length - keepLines;
      batch = batch.slice(-keepLines);
    }
    maybeSend();
  };
  interpreter.onProgress = (count) => {
    steps = count;
    maybeSend();
  };
  let outcome;
  try {
    outcome = RuScriptApi.run(interpreter, text, { pollEvery: kPollEvery, longestMessage });
  } catch (error) {
    // The engine's own stack ran out before the interpreter's bound: the module is dead, and
    // the page replaces this worker anyway.
    if (!(error instanceof RangeError)) throw error;
    outcome = {
      result: null,
      fault: { code: null, runtimeError: 7, line: null, text: nestingText, from: null, to: null, explanation: '' },
      steps, interrupted: false, interruptedBy: null, timeMs: performance.now() - start, stackOverflow: true,
    };
  }
  steps = outcome.steps ?? steps;
  send(performance.now());
  postMessage({ type: 'end', outcome });
}
