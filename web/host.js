// What the interpreter's module calls in the page's script (web/api.cpp): each message of a
// run and its progress go to the handlers that the worker (or a test) sets on the module; the
// progress's handler answers whether the run is to stop.
mergeInto(LibraryManager.library, {
  rs_host_message: function (text, length, line, offset, fullLength) {
    Module.onMessage(UTF8ToString(text, length), line, offset, fullLength);
  },
  rs_host_progress: function (steps) {
    return Module.onProgress(steps) ? 1 : 0;
  },
});
