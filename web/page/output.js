// The panel "Вывод", as in the window: each run starts with a line naming its time, each
// message is a line with its statement's line number (a click, or Enter, puts the cursor on
// that statement), a fault is a red line "Строка N: текст" with what it means under it, and
// the result comes last. It keeps the last `keep` lines and says how many earlier ones it
// dropped. Lines are drawn a few milliseconds' worth a frame, so that a run that prints
// millions of them never holds up the page: what a flood pushes past `keep` before it is
// drawn is never drawn at all.
import { grouped, lineText, panelText, runStartText } from './texts.js';

const kDrawMsPerFrame = 8;

export class OutputPanel {
  constructor({ list, dropped, keep, onPick }) {
    this.list = list;
    this.droppedLabel = dropped;
    this.keep = keep;
    this.onPick = onPick;
    this.pending = [];   // lines not drawn yet, the latest `keep` at most
    this.total = 0;      // lines ever added since the panel was cleared
    this.scheduled = false;
    this.drawn = [];     // what waits for every pending line to be drawn
    list.addEventListener('click', (event) => this.pick(event.target.closest('.message')));
    list.addEventListener('keydown', (event) => this.key(event));
  }

  clear() {
    this.pending = [];
    this.total = 0;
    this.list.replaceChildren();
    this.showDropped();
  }

  runStarted() { this.add({ kind: 'run-start', text: runStartText(new Date()) }); }

  // [[text, line, offset, length], ...] as the worker sends them, and how many it dropped.
  messages(batch, dropped) {
    this.total += dropped;
    for (const [text, line, offset, length] of batch) this.add({ kind: 'message', text: panelText(text, length), line, offset });
  }

  fault(fault) {
    this.add({ kind: 'fault', text: lineText(fault.line, fault.text) });
    if (fault.explanation) this.add({ kind: 'explanation', text: fault.explanation });
  }

  note(text) { this.add({ kind: 'fault', text }); }

  result(value) { this.add({ kind: 'result', text: `Результат = ${panelText(value.text, value.text.length)}` }); }

  add(entry) {
    this.pending.push(entry);
    ++this.total;
    if (this.pending.length >= 2 * this.keep) this.pending = this.pending.slice(-this.keep);
    this.schedule();
  }

  // `callback` once everything added so far is drawn.
  whenDrawn(callback) {
    this.drawn.push(callback);
    this.schedule();
  }

  schedule() {
    if (this.scheduled) return;
    this.scheduled = true;
    requestAnimationFrame(() => this.draw());
  }

  // As many pending lines as fit in the frame's time, the earliest dropped past `keep`.
  draw() {
    this.scheduled = false;
    if (this.pending.length > this.keep) this.pending = this.pending.slice(-this.keep);
    if (this.pending.length === this.keep) this.list.textContent = ''; // all of it goes
    const atEnd = this.list.scrollTop + this.list.clientHeight >= this.list.scrollHeight - 4;
    const deadline = performance.now() + kDrawMsPerFrame;
    const fragment = document.createDocumentFragment();
    let taken = 0;
    while (taken < this.pending.length && (taken % 256 !== 0 || performance.now() < deadline)) {
      fragment.appendChild(this.lineElement(this.pending[taken++]));
    }
    this.pending = this.pending.slice(taken);
    this.list.appendChild(fragment);
    const extra = this.list.childElementCount + this.pending.length - this.keep;
    if (extra > 0) {
      const range = document.createRange();
      range.setStartBefore(this.list.firstElementChild);
      range.setEndAfter(this.list.children[Math.min(extra, this.list.childElementCount) - 1]);
      range.deleteContents();
    }
    this.showDropped();
    if (atEnd) this.list.scrollTop = this.list.scrollHeight;
    if (this.pending.length > 0) this.schedule();
    else for (const callback of this.drawn.splice(0)) callback();
  }

  lineElement(entry) {
    const div = document.createElement('div');
    div.className = `line ${entry.kind}`;
    div.tabIndex = -1;
    const number = document.createElement('span');
    number.className = 'number';
    if (entry.kind === 'message') {
      number.textContent = entry.line;
      div.dataset.offset = entry.offset;
      div.title = `Строка ${entry.line}: щелчок ставит курсор на этот оператор`;
    }
    const text = document.createElement('span');
    text.className = 'text';
    text.textContent = entry.text;
    div.append(number, text);
    return div;
  }

  showDropped() {
    const dropped = this.total - this.list.childElementCount - this.pending.length;
    this.droppedLabel.textContent = dropped > 0 ? `ранние строки не показаны: ${grouped(dropped)}` : '';
  }

  pick(line) {
    if (line && line.dataset.offset !== undefined) this.onPick(Number(line.dataset.offset));
  }

  // Arrows go from line to line, Enter goes to a message's statement.
  key(event) {
    const current = document.activeElement && document.activeElement.parentElement === this.list ? document.activeElement : null;
    let target = null;
    if (event.key === 'ArrowDown') target = current ? current.nextElementSibling : this.list.firstElementChild;
    else if (event.key === 'ArrowUp') target = current ? current.previousElementSibling : this.list.lastElementChild;
    else if (event.key === 'Home') target = this.list.firstElementChild;
    else if (event.key === 'End') target = this.list.lastElementChild;
    else if (event.key === 'Enter' && current) { this.pick(current); event.preventDefault(); return; }
    else return;
    event.preventDefault();
    if (target) target.focus();
  }
}
