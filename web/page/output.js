// The panel "Вывод", as in the window: each run starts with a line naming its time, each
// message is a line with its statement's line number (a click, or Enter, puts the cursor on
// that statement), a fault is a red line "Строка N: текст" with what it means under it, and
// the result comes last. It keeps the last `keep` lines and says how many earlier ones it
// dropped. Lines are drawn once a frame, so a run that prints millions of them costs the page
// one redraw a frame, of at most `keep` lines.
import { grouped, lineText, panelText, runStartText } from './texts.js';

export class OutputPanel {
  constructor({ list, dropped, keep, onPick }) {
    this.list = list;
    this.droppedLabel = dropped;
    this.keep = keep;
    this.onPick = onPick;
    this.pending = [];
    this.dropped = 0;
    this.scheduled = false;
    list.addEventListener('click', (event) => this.pick(event.target.closest('.message')));
    list.addEventListener('keydown', (event) => this.key(event));
  }

  clear() {
    this.pending = [];
    this.dropped = 0;
    this.list.replaceChildren();
    this.showDropped();
  }

  runStarted() { this.add({ kind: 'run-start', text: runStartText(new Date()) }); }

  // [[text, line, offset, length], ...] as the worker sends them, and how many it dropped.
  messages(batch, dropped) {
    this.dropped += dropped;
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
    if (this.pending.length >= 2 * this.keep) {
      this.dropped += this.pending.length - this.keep;
      this.pending = this.pending.slice(-this.keep);
    }
    if (!this.scheduled) {
      this.scheduled = true;
      requestAnimationFrame(() => this.draw());
    }
  }

  // Whatever came since the last frame, the earliest lines dropped past `keep`.
  draw() {
    this.scheduled = false;
    let entries = this.pending;
    this.pending = [];
    const atEnd = this.list.scrollTop + this.list.clientHeight >= this.list.scrollHeight - 4;
    if (entries.length >= this.keep) {
      this.dropped += this.list.childElementCount + entries.length - this.keep;
      entries = entries.slice(-this.keep);
      this.list.replaceChildren();
    }
    const fragment = document.createDocumentFragment();
    for (const entry of entries) fragment.appendChild(this.lineElement(entry));
    this.list.appendChild(fragment);
    let extra = this.list.childElementCount - this.keep;
    if (extra > 0) this.dropped += extra;
    while (extra-- > 0) this.list.firstElementChild.remove();
    this.showDropped();
    if (atEnd) this.list.scrollTop = this.list.scrollHeight;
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
    this.droppedLabel.textContent = this.dropped > 0 ? `ранние строки не показаны: ${grouped(this.dropped)}` : '';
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
