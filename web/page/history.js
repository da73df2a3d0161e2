// A variable's history, as the window's history dialog: how many times it changed, each change
// (Шаг, Строка, Значение) a page of kPageRows at a time, and its numbers plotted (plot.js), read
// from the recording a stretch at a time while the page stays free. A click on a row, or on
// the plot (the change nearest the point), goes to the step after the change, where the
// variable has its new value. It stands beside the variables, open while the page goes through
// the recording, and its plot follows the step shown.
import { Plot } from './plot.js';
import { grouped, panelText } from './texts.js';

const kPageRows = 100;
const kPlotRows = 65536; // changes read for the plot a stretch

export class HistoryPane {
  constructor({ pane, runner, onStep }) {
    this.pane = pane;
    this.runner = runner;
    this.onStep = onStep; // (step of a change)
    const $ = (selector) => pane.querySelector(selector);
    this.title = $('.history-title');
    this.summary = $('.history-summary');
    this.body = $('tbody');
    this.pageLabel = $('.history-page');
    this.buttons = { first: $('.history-first'), previous: $('.history-previous'), next: $('.history-next'), last: $('.history-last') };
    this.plot = new Plot($('canvas'));
    this.variable = null;
    this.size = 0;
    this.first = 0;
    this.rows = [];
    this.chosen = null; // the row chosen last
    this.generation = 0; // a new history makes the answers for the one before late
    $('.history-close').addEventListener('click', () => this.close());
    pane.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') { event.preventDefault(); event.stopPropagation(); this.close(); }
    });
    this.buttons.first.addEventListener('click', () => this.showPage(0));
    this.buttons.previous.addEventListener('click', () => this.showPage(this.first - kPageRows));
    this.buttons.next.addEventListener('click', () => this.showPage(this.first + kPageRows));
    this.buttons.last.addEventListener('click', () => this.showPage(Math.floor((this.size - 1) / kPageRows) * kPageRows));
    this.body.addEventListener('click', (event) => this.choose(event.target.closest('tr')));
    this.body.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') this.choose(event.target.closest('tr'));
    });
    const canvas = this.plot.canvas;
    canvas.addEventListener('click', (event) => this.plotClicked(event.clientX - canvas.getBoundingClientRect().left));
  }

  get open() { return !this.pane.hidden; }

  // The history of `variable` ({key, name}) in the recording of the page's latest run.
  async show(variable, step) {
    const generation = ++this.generation;
    this.variable = variable;
    this.title.textContent = `История: ${variable.name}`;
    this.summary.textContent = 'Читается история…';
    this.body.replaceChildren();
    this.pane.hidden = false;
    this.plot.reset();
    this.plot.setCurrent(step);
    const reply = await this.runner.ask('history', { key: variable.key, first: 0, count: kPageRows });
    if (!reply || generation !== this.generation) return;
    this.size = reply.answer.size;
    this.summary.textContent = `изменений: ${grouped(this.size)}`;
    this.fill(0, reply.answer.rows);
    this.body.rows[0]?.focus();
    this.readPlot(generation);
  }

  async readPlot(generation) {
    for (;;) {
      const reply = await this.runner.ask('plot', { key: this.variable.key, rows: kPlotRows });
      if (!reply || generation !== this.generation || !this.open) return;
      this.plot.add(reply.answer);
      if (reply.answer.complete) break;
    }
    this.pane.dataset.plotted = String(this.generation); // a sign for the tests
  }

  async showPage(first, chosen = null) {
    first = Math.max(0, Math.min(first, Math.max(0, this.size - 1)));
    const generation = this.generation;
    const reply = await this.runner.ask('history', { key: this.variable.key, first, count: kPageRows });
    if (!reply || generation !== this.generation) return;
    this.fill(first, reply.answer.rows, chosen);
  }

  fill(first, rows, chosen = null) {
    this.first = first;
    this.rows = rows;
    this.body.replaceChildren(...rows.map((row, i) => {
      const tr = document.createElement('tr');
      tr.tabIndex = 0;
      tr.dataset.row = first + i;
      for (const text of [grouped(row.step), String(row.line), panelText(row.text, row.length)]) {
        const td = document.createElement('td');
        td.textContent = text;
        tr.appendChild(td);
      }
      if (first + i === chosen) tr.classList.add('chosen');
      return tr;
    }));
    const last = first + rows.length;
    this.pageLabel.textContent = this.size ? `${grouped(first + 1)}–${grouped(last)} из ${grouped(this.size)}` : '';
    this.buttons.first.disabled = this.buttons.previous.disabled = first === 0;
    this.buttons.next.disabled = this.buttons.last.disabled = last >= this.size;
    if (chosen !== null) this.body.querySelector('.chosen')?.scrollIntoView({ block: 'nearest' });
  }

  choose(tr) {
    if (!tr) return;
    const row = this.rows[Number(tr.dataset.row) - this.first];
    for (const other of this.body.querySelectorAll('.chosen')) other.classList.remove('chosen');
    tr.classList.add('chosen');
    if (row) this.onStep(row.step);
  }

  async plotClicked(x) {
    const step = this.plot.stepAt(x);
    if (step === null || !this.variable) return;
    const reply = await this.runner.ask('historyNear', { key: this.variable.key, step });
    const row = reply?.answer.row;
    if (row === null || row === undefined) return;
    await this.showPage(Math.floor(row / kPageRows) * kPageRows, row);
    const chosen = this.rows[row - this.first];
    if (chosen) this.onStep(chosen.step);
  }

  setStep(step) {
    if (this.open) this.plot.setCurrent(step);
  }

  close() {
    ++this.generation;
    this.pane.hidden = true;
    delete this.pane.dataset.plotted;
  }
}
