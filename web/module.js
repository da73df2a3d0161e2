// Calls into the interpreter's module (web/api.cpp) with texts: shared by the page's workers
// (importScripts) and the node tests (require). Each call copies its text into the module's
// memory, calls, frees it, and reads the answer (JSON unless said).
(function (root) {
  function withText(M, text, call) {
    const size = M.lengthBytesUTF8(text) + 1;
    const pointer = M._malloc(size);
    if (!pointer) throw new RangeError('out of memory');
    try {
      M.stringToUTF8(text, pointer, size);
      return call(pointer);
    } finally {
      M._free(pointer);
    }
  }

  // A call with a text first and numbers after, answered in JSON.
  const ask = (M, call, text, ...numbers) => JSON.parse(withText(M, text, (p) => M.UTF8ToString(call(p, ...numbers))));

  const api = {
    // Whether a call ended because the JavaScript engine's stack ran out: Chromium's
    // RangeError, Firefox's InternalError ("too much recursion").
    isStackOverflow: (error) => error instanceof RangeError || (error && error.name === 'InternalError'),
    info: (M) => JSON.parse(M.UTF8ToString(M._rs_info())),
    // The outcome of a run; messages and progress go to M.onMessage and M.onProgress.
    run: (M, text, { stepLimit = 0, pollEvery = 0, longestMessage = 0 } = {}) =>
      JSON.parse(withText(M, text, (p) => M.UTF8ToString(M._rs_run(p, stepLimit, pollEvery, longestMessage)))),
    // A run recorded up to `bound` steps, kept in the module for the calls below.
    record: (M, text, { bound, pollEvery = 0, longestMessage = 0 }) =>
      JSON.parse(withText(M, text, (p) => M.UTF8ToString(M._rs_record(p, bound, pollEvery, longestMessage)))),
    // The kept recording: a command of the travel through it, a variable's history (its
    // changes, the change nearest a step, its numbers for a plot), the line counts.
    travel: (M, { command, step = 1, value = 0, breakpoints = [], index = 0 }) => JSON.parse(withText(M, command,
      (c) => withText(M, breakpoints.join(','), (b) => M.UTF8ToString(M._rs_travel(c, step, value, b, index))))),
    history: (M, { key, first = 0, count = 100 }) => ask(M, M._rs_history, key, first, count),
    historyNear: (M, { key, step }) => ask(M, M._rs_history_near, key, step),
    plot: (M, { key, rows }) => ask(M, M._rs_plot, key, rows),
    lineCounts: (M) => JSON.parse(M.UTF8ToString(M._rs_line_counts())),
    helpAnchor: (M, text, offset) => JSON.parse(withText(M, text, (p) => M.UTF8ToString(M._rs_help_anchor(p, offset)))).anchor,
    check: (M, text) => JSON.parse(withText(M, text, (p) => M.UTF8ToString(M._rs_check(p)))),
    tokens: (M, text) => JSON.parse(withText(M, text, (p) => M.UTF8ToString(M._rs_tokens(p)))),
    help: (M) => JSON.parse(M.UTF8ToString(M._rs_help())),
    numberText: (M, value) => M.UTF8ToString(M._rs_number_text(value)),
    // A file's bytes (Uint8Array) as {text, encoding, lineBreak} or {refused}.
    decode(M, bytes) {
      const pointer = M._malloc(Math.max(bytes.length, 1));
      if (!pointer) return { refused: 'недостаточно памяти' };
      try {
        M.HEAPU8.set(bytes, pointer);
        return JSON.parse(M.UTF8ToString(M._rs_decode(pointer, bytes.length)));
      } finally {
        M._free(pointer);
      }
    },
    // The text as a file's bytes: {bytes: Uint8Array} or {refused}.
    encode(M, text, encoding, lineBreak) {
      const answer = withText(M, text, (t) => withText(M, encoding, (e) => withText(M, lineBreak, (b) => M.UTF8ToString(M._rs_encode(t, e, b)))));
      if (answer) return JSON.parse(answer);
      const start = M._rs_bytes();
      return { bytes: M.HEAPU8.slice(start, start + M._rs_bytes_length()) };
    },
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.RuScriptApi = api;
})(this);
