// The panel "Переменные", as the window's: the variables at the place shown (Имя, Значение, Тип),
// in order of their creation, names as the program first writes them; the one the step before
// changed stands out. A click on a row, or Enter, opens its history.
import { panelText } from './texts.js';

const kKinds = { integer: 'целое', real: 'число', boolean: 'логическое', string: 'строка', empty: '' };

export function kindText(kind) { return kKinds[kind] ?? ''; }

export class VariablesPanel {
  constructor({ pane, table, onPick }) {
    this.pane = pane;
    this.body = table.tBodies[0];
    this.onPick = onPick;
    this.vars = [];
    this.body.addEventListener('click', (event) => this.pick(event.target.closest('tr')));
    this.body.addEventListener('keydown', (event) => this.key(event));
  }

  show(vars, changed) {
    this.pane.hidden = false;
    this.vars = vars;
    const rows = this.body.rows;
    while (rows.length > vars.length) this.body.deleteRow(-1);
    for (let i = 0; i < vars.length; ++i) {
      const row = i < rows.length ? rows[i] : this.newRow();
      const v = vars[i];
      const cells = [v.name, panelText(v.text, v.length), kindText(v.kind)];
      for (let c = 0; c < 3; ++c) if (row.cells[c].textContent !== cells[c]) row.cells[c].textContent = cells[c];
      row.classList.toggle('changed', i === changed);
      row.dataset.index = i;
    }
    if (rows.length > 0 && !this.body.querySelector('tr[tabindex="0"]')) rows[0].tabIndex = 0;
  }

  newRow() {
    const row = this.body.insertRow();
    row.tabIndex = -1;
    row.title = 'Щелчок или Enter — история переменной';
    for (let c = 0; c < 3; ++c) row.insertCell();
    return row;
  }

  hide() {
    this.pane.hidden = true;
    this.body.replaceChildren();
    this.vars = [];
  }

  pick(row) {
    if (row && row.dataset.index !== undefined) this.onPick(this.vars[Number(row.dataset.index)]);
  }

  // Arrows go from row to row (one of them at a time takes the Tab), Enter opens the history.
  key(event) {
    const row = event.target.closest('tr');
    if (!row) return;
    let target = null;
    if (event.key === 'ArrowDown') target = row.nextElementSibling;
    else if (event.key === 'ArrowUp') target = row.previousElementSibling;
    else if (event.key === 'Enter' || event.key === ' ') { this.pick(row); event.preventDefault(); return; }
    else return;
    event.preventDefault();
    if (!target) return;
    row.tabIndex = -1;
    target.tabIndex = 0;
    target.focus();
  }
}
