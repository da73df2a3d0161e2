// The panel "Вывод", as in the window: each run starts with a line naming its time, each
// message is a line with its statement's line number (a click, or Enter, puts the cursor on
// that statement), a fault is a red line "Строка N: текст" with what it means under it, and
// the result comes last. It keeps the last `keep` lines and says how many earlier ones it
// dropped. Lines are drawn a few milliseconds' worth a frame, so that a run that prints
// millions of them never holds up the page: what a flood pushes past `keep` before it is
// drawn is never drawn at all. They stand in blocks of kBlockLines, which the browser lays out
// only when they come into sight, and a line is one element, its number drawn by the style.
// While an earlier place of a recorded run is shown, the run's lines after it are greyed: the
// first of them is marked, and the style greys it and every line after it.
import { grouped, lineText, panelText, runStartText } from './texts.js';

const kDrawMsPerFrame = 6;
const kBlockLines = 200;
// While a flood replaces every line between two frames, it is drawn this seldom.
const kFloodDrawMs = 250;

export class OutputPanel {
  constructor({ list, dropped, keep, onPick, onDetails }) {
    this.list = list;
    this.droppedLabel = dropped;
    this.keep = keep;
    this.onPick = onPick;       // ({kind, offset, run, index}) of a line clicked or entered
    this.onDetails = onDetails; // (anchor) of a fault's "Подробнее"
    this.runNumber = 0;         // of the latest run
    this.upTo = null;           // the latest run's messages shown before the place shown
    this.pending = [];   // lines not drawn yet, the latest `keep` at most
    this.total = 0;      // lines ever added since the panel was cleared
    this.count = 0;      // lines drawn, in the blocks that are the list's children
    this.scheduled = false;
    this.drawn = [];     // what waits for every pending line to be drawn
    list.addEventListener('click', (event) => {
      const details = event.target.closest('.details');
      if (details) this.onDetails(details.dataset.anchor);
      else this.pick(event.target.closest('.line'));
    });
    // A message's hint, given when the mouse comes to it rather than to each of 10,000 lines.
    list.addEventListener('mouseover', (event) => {
      const line = event.target.closest('.message');
      if (line && !line.title) line.title = `Строка ${line.dataset.line}: щелчок ставит курсор на этот оператор`;
    });
    list.addEventListener('keydown', (event) => this.key(event));
  }

  clear() {
    this.pending = [];
    this.total = 0;
    this.empty();
    this.showDropped();
  }

  empty() {
    this.list.textContent = '';
    this.count = 0;
  }

  runStarted() {
    ++this.runNumber;
    this.upTo = null;
    this.add({ kind: 'run-start', text: runStartText(new Date()) });
    this.runBase = this.total; // the lines before this run's first message
  }

  // A batch of messages as the worker sends them (web/worker.js): with `replace`, its lines
  // take the place of every earlier one, `before` of the run's messages coming before them.
  messages({ texts, lines, offsets, lengths, replace, before }) {
    if (replace) {
      this.total = this.runBase + before;
      this.pending = [];
      this.empty();
    }
    for (let i = 0; i < texts.length; ++i) {
      this.add({ kind: 'message', text: panelText(texts[i], lengths[i]), line: lines[i], offset: offsets[i], index: before + i });
    }
  }

  // The fault in red and, under it, what it means (or `note`) with "Подробнее" for its entry.
  fault(fault, note) {
    this.add({ kind: 'fault', text: lineText(fault.line, fault.text) });
    const explanation = note || fault.explanation;
    if (explanation) this.add({ kind: 'explanation', text: explanation, anchor: note ? null : fault.anchor });
  }

  note(text) { this.add({ kind: 'fault', text }); }

  result(value) { this.add({ kind: 'result', text: `Результат = ${panelText(value.text, value.text.length)}` }); }

  add(entry) {
    entry.run = this.runNumber;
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
    const flood = this.pending.length >= this.keep && this.drawn.length === 0;
    const wait = flood ? Math.max(0, (this.lastFlood || 0) + kFloodDrawMs - performance.now()) : 0;
    if (wait > 0) setTimeout(() => requestAnimationFrame(() => this.draw()), wait);
    else requestAnimationFrame(() => this.draw());
  }

  // As many pending lines as fit in the frame's time, the earliest dropped past `keep`.
  draw() {
    this.scheduled = false;
    if (this.pending.length > this.keep) this.pending = this.pending.slice(-this.keep);
    if (this.pending.length === this.keep) { // all of it goes
      this.empty();
      this.lastFlood = performance.now();
    }
    const atEnd = this.list.scrollTop + this.list.clientHeight >= this.list.scrollHeight - 4;
    const deadline = performance.now() + kDrawMsPerFrame;
    let taken = 0;
    while (taken < this.pending.length && (taken % 128 !== 0 || performance.now() < deadline)) {
      this.lastBlock().appendChild(this.lineElement(this.pending[taken++]));
      ++this.count;
    }
    this.pending = this.pending.slice(taken);
    this.dropEarliest(this.count + this.pending.length - this.keep);
    this.showDropped();
    if (this.upTo !== null) this.markLater();
    if (atEnd) this.list.scrollTop = this.list.scrollHeight;
    if (this.pending.length > 0) this.schedule();
    else for (const callback of this.drawn.splice(0)) callback();
  }

  lastBlock() {
    const last = this.list.lastElementChild;
    if (last && last.childElementCount < kBlockLines) return last;
    const block = document.createElement('div');
    block.className = 'block';
    this.list.appendChild(block);
    return block;
  }

  dropEarliest(lines) {
    while (lines > 0 && this.list.firstElementChild) {
      const block = this.list.firstElementChild;
      if (block.childElementCount <= lines) {
        lines -= block.childElementCount;
        this.count -= block.childElementCount;
        block.remove();
        continue;
      }
      const range = document.createRange();
      range.setStartBefore(block.firstElementChild);
      range.setEndAfter(block.children[lines - 1]);
      range.deleteContents();
      this.count -= lines;
      lines = 0;
    }
  }

  lineElement(entry) {
    const div = document.createElement('div');
    div.className = `line ${entry.kind}`;
    div.tabIndex = -1;
    div.dataset.run = entry.run;
    if (entry.kind === 'message') {
      div.dataset.line = entry.line;
      div.dataset.offset = entry.offset;
      div.dataset.index = entry.index;
    }
    div.textContent = entry.text;
    if (entry.anchor) {
      const details = document.createElement('button');
      details.type = 'button';
      details.className = 'details small';
      details.dataset.anchor = entry.anchor;
      details.textContent = 'Подробнее';
      div.append(' ', details);
    }
    return div;
  }

  // Greys the latest run's lines after its first `messages` messages (null: none).
  showUpTo(messages) {
    this.upTo = messages;
    this.markLater();
  }

  markLater() {
    for (const marked of this.list.querySelectorAll('.first-later, .has-later')) marked.classList.remove('first-later', 'has-later');
    if (this.upTo === null) return;
    const run = `[data-run="${this.runNumber}"]`;
    let first = this.list.querySelector(`.message${run}[data-index="${this.upTo}"]`);
    if (!first) {
      const earliest = this.list.querySelector(`.message${run}`);
      first = earliest && Number(earliest.dataset.index) > this.upTo
        ? earliest : this.list.querySelector(`.line${run}:not(.message):not(.run-start)`);
    }
    if (!first) return;
    first.classList.add('first-later');
    first.parentElement.classList.add('has-later');
    // The last line shown before the place, or the first after it, comes into sight.
    const before = first.previousElementSibling || first.parentElement.previousElementSibling?.lastElementChild;
    const list = this.list.getBoundingClientRect(), line = (before || first).getBoundingClientRect();
    if (line.top < list.top || line.bottom > list.bottom) this.list.scrollTop += line.top - list.top - list.height / 2;
  }

  showDropped() {
    const dropped = this.total - this.count - this.pending.length;
    this.droppedLabel.textContent = dropped > 0 ? `ранние строки не показаны: ${grouped(dropped)}` : '';
  }

  pick(line) {
    if (!line) return;
    const { offset, run, index } = line.dataset;
    const kind = line.classList.contains('message') ? 'message' : line.classList.contains('fault') ? 'fault' : 'other';
    if (kind === 'other') return;
    this.onPick({ kind, offset: offset === undefined ? null : Number(offset), run: Number(run), index: index === undefined ? null : Number(index) });
  }

  // Arrows go from line to line, Enter goes to a message's statement.
  key(event) {
    const active = document.activeElement;
    const current = active && active.parentElement && active.parentElement.parentElement === this.list ? active : null;
    const first = () => this.list.firstElementChild?.firstElementChild;
    const last = () => this.list.lastElementChild?.lastElementChild;
    let target = null;
    if (event.key === 'ArrowDown') target = current ? current.nextElementSibling || current.parentElement.nextElementSibling?.firstElementChild : first();
    else if (event.key === 'ArrowUp') target = current ? current.previousElementSibling || current.parentElement.previousElementSibling?.lastElementChild : last();
    else if (event.key === 'Home') target = first();
    else if (event.key === 'End') target = last();
    else if (event.key === 'Enter' && current) { this.pick(current); event.preventDefault(); return; }
    else return;
    event.preventDefault();
    if (target) target.focus();
  }
}
