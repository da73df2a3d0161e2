// Printing (Ctrl+P, or "Печать…"): the program with its line numbers, highlighted as in the
// editor, in the light colours whatever the look (print CSS). The editor draws only the lines in
// sight, so the whole text is laid out for the paper just before the browser prints it, and
// let go afterwards.
import { scanToken } from '../editor/lexer.js';

// One line as spans of the highlighter's classes; `state` carries a brace comment across lines.
function lineElement(number, text, keywords, state) {
  const row = document.createElement('div');
  row.className = 'print-line';
  row.dataset.line = number;
  const stream = {
    string: text, pos: 0,
    eol() { return this.pos >= this.string.length; },
    next() { return this.string[this.pos++]; },
    eatWhile(pattern) {
      const start = this.pos;
      while (this.pos < this.string.length && (typeof pattern === 'function' ? pattern(this.string[this.pos]) : pattern.test(this.string[this.pos]))) ++this.pos;
      return this.pos > start;
    },
    match(prefix) {
      if (!this.string.startsWith(prefix, this.pos)) return false;
      this.pos += prefix.length;
      return true;
    },
    skipToEnd() { this.pos = this.string.length; },
  };
  while (!stream.eol()) {
    const start = stream.pos;
    const kind = scanToken(stream, state, keywords);
    if (stream.pos === start) ++stream.pos; // never stands still
    const piece = text.slice(start, stream.pos);
    if (!kind) {
      row.append(piece);
      continue;
    }
    const span = document.createElement('span');
    span.className = `tok-${kind === 'name' ? 'variableName' : kind}`;
    span.textContent = piece;
    row.appendChild(span);
  }
  if (!text) row.append('\u200b'); // an empty line keeps its height
  return row;
}

export function preparePrint(container, { text, name, keywords }) {
  const title = document.createElement('h1');
  title.className = 'print-title';
  title.textContent = name;
  const body = document.createElement('div');
  body.className = 'print-body';
  const state = { inBrace: false };
  text.split('\n').forEach((line, i) => body.appendChild(lineElement(i + 1, line, keywords, state)));
  container.replaceChildren(title, body);
}

export function printDone(container) {
  container.replaceChildren();
}
