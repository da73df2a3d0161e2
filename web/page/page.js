// The page, as the window: the editor and its marks, "Выполнить" and "Стоп", the panel "Вывод",
// "Открыть" and "Сохранить", the examples, the help, and the unsaved text kept in the browser.
// The interpreter runs in workers (runner.js, checker.js); this script only shows and wires.
import { createEditor } from '../editor/editor.js';
import { Checker } from './checker.js';
import { Runner } from './runner.js';
import { OutputPanel } from './output.js';
import { openFile, saveFile, unsaved, kNewFile } from './files.js';
import { grouped, lineText, progressText, kLongestLine } from './texts.js';

const kKeepLines = 10000;     // lines of the panel
const kCheckDelay = 300;      // ms after typing stops: the check, and the copy in the storage
const kIndicatorDelay = 500;  // ms of a run before its steps and time are shown

const $ = (id) => document.getElementById(id);
const ui = {
  run: $('run'), stop: $('stop'), open: $('open'), save: $('save'), examples: $('examples'),
  help: $('help-button'), file: $('file'), status: $('status'), announce: $('announce'),
  helpDialog: $('help'), helpLanguage: $('help-language'), ask: $('ask'),
};

// Long tasks of the page's thread and the times of the runs, for the tests and the benchmark:
// the longest task while a run goes is what a user feels as a freeze.
window.ruscriptLongTasks = [];
window.ruscriptRuns = [];
if (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes?.includes('longtask')) {
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.ruscriptLongTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask' });
}

const page = {
  info: null,       // what the module says of itself (web/api.cpp rs_info)
  file: { ...kNewFile },
  modified: false,
  note: '',         // what the line under the editor says when nothing else is to be said
  cursorMarks: [],
  run: null,        // the run in progress: {steps, started, timer}
  checkVersion: 0,  // edits so far; a check's answer counts only for the text it was asked for
  checking: false,
  checkTimer: 0,
};

const editor = createEditor({
  parent: $('editor'),
  label: 'Текст программы',
  keys: [],
  onChange: edited,
  onCursor: (marks) => { page.cursorMarks = marks; showStatus(); },
});

const output = new OutputPanel({
  list: $('output'), dropped: $('dropped'), keep: kKeepLines,
  onPick: (offset) => editor.placeCursor(offset),
});

let runner = null;
const checker = new Checker({ onReady: moduleReady });

function moduleReady(info) {
  page.info = info;
  editor.setKeywords(info.keywords);
  $('nesting-bound').textContent = grouped(info.nesting);
  $('max-text').textContent = grouped(info.maxText);
  runner = new Runner({
    keepLines: kKeepLines, longestMessage: kLongestLine + 1, nestingText: info.nestingText,
    onReady: runnerReady,
  });
  scheduleCheck(0);
}

function runnerReady() {
  if (!page.run) ui.run.disabled = false;
  if (document.body.dataset.ready) return;
  document.body.dataset.ready = '1';
  performance.mark('ruscript-ready');
  setNote('Готово');
}

// The line under the editor: the run's progress, else the mark at the cursor, else the note.
function showStatus() {
  let text = page.note, fault = false;
  if (page.run && page.run.shown) {
    text = progressText(page.run.steps, performance.now() - page.run.started);
  } else if (page.cursorMarks.length > 0) {
    const mark = page.cursorMarks[0];
    text = lineText(mark.line, (mark.kind === 'warning' ? 'Внимание: ' : '') + mark.text);
    fault = mark.kind === 'error';
  }
  if (ui.status.textContent !== text) ui.status.textContent = text;
  ui.status.classList.toggle('fault', fault);
}

function setNote(text) {
  page.note = text;
  showStatus();
}

function announce(text) {
  ui.announce.textContent = '';
  requestAnimationFrame(() => { ui.announce.textContent = text; });
}

// ---- Editing: the check and the copy in the storage, a moment after typing stops.

function edited() {
  page.modified = true;
  ++page.checkVersion;
  scheduleCheck(kCheckDelay);
}

function scheduleCheck(delay) {
  clearTimeout(page.checkTimer);
  page.checkTimer = setTimeout(() => {
    keepCopy();
    checkNow();
  }, delay);
}

function keepCopy() {
  if (!page.modified) return;
  const failure = unsaved.write(editor.text(), page.file);
  if (failure) setNote(`Копия несохранённого текста не записана: ${failure}`);
}

async function checkNow() {
  if (!page.info) return;
  if (page.checking) { page.recheck = true; return; }
  page.checking = true;
  const version = page.checkVersion;
  const answer = await checker.check(editor.text());
  page.checking = false;
  if (version === page.checkVersion) {
    editor.setMarks(answer.marks || []);
    page.checkedVersion = version;
  }
  if (page.recheck || version !== page.checkVersion) {
    page.recheck = false;
    scheduleCheck(kCheckDelay);
  }
}

// ---- Running.

function runProgram() {
  if (!runner || !runner.ready || page.run) return;
  const text = editor.text();
  editor.setFault(null);
  output.runStarted();
  if (text.length > page.info.maxText) {
    output.note('текст программы слишком длинный');
    return;
  }
  const run = { steps: 0, started: performance.now(), shown: false };
  window.ruscriptRuns.push({ start: run.started, end: null });
  run.timer = setInterval(() => {
    run.shown = performance.now() - run.started >= kIndicatorDelay;
    showStatus();
  }, 100);
  page.run = run;
  ui.status.setAttribute('aria-live', 'off'); // its steps, ten times a second, are not read out
  ui.run.disabled = true;
  ui.stop.disabled = false;
  document.body.dataset.running = '1';
  runner.run(text, {
    onBatch: (batch) => {
      output.messages(batch);
      run.steps = batch.steps;
    },
    onEnd: runEnded,
  });
}

function runEnded(outcome) {
  clearInterval(page.run.timer);
  window.ruscriptRuns[window.ruscriptRuns.length - 1].end = performance.now();
  page.run = null;
  ui.status.setAttribute('aria-live', 'polite');
  ui.stop.disabled = true;
  ui.run.disabled = !runner.ready;
  delete document.body.dataset.running;
  let said;
  if (outcome.stopped) {
    said = page.info.interruptedText;
    output.fault({ line: null, text: said });
  } else if (outcome.crashed) {
    said = `${page.info.interruptedText}: ${outcome.error || 'сбой страницы'}`;
    output.note(said);
  } else if (outcome.refused) {
    said = outcome.refused;
    output.note(said);
  } else {
    if (outcome.fault) {
      output.fault(outcome.fault);
      if (outcome.fault.from !== null) editor.setFault(outcome.fault);
      said = lineText(outcome.fault.line, outcome.fault.text);
    }
    if (outcome.result) {
      output.result(outcome.result);
      said = (said ? `${said}. ` : '') + `Результат = ${outcome.result.text.slice(0, 200)}`;
    }
  }
  setNote(said || 'Готово');
  announce(said || 'Готово');
  // A sign for the tests that the run's end is shown.
  output.whenDrawn(() => { document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1); });
}

function stopProgram() {
  if (runner && page.run) runner.stop();
}

// ---- Files.

// "Сохранить изменения?" before the text is replaced: true when the caller may go on.
async function maySave() {
  if (!page.modified || editor.length() === 0) return true;
  const answer = await ask('Сохранить изменения?', [['save', 'Сохранить'], ['drop', 'Не сохранять'], ['', 'Отмена']]);
  if (answer === 'save') return saveText();
  return answer === 'drop';
}

async function saveText() {
  const error = await saveFile(editor.text(), page.file, checker);
  if (error) {
    await ask(error, [['', 'OK']]);
    return false;
  }
  page.modified = false;
  unsaved.forget();
  setNote(`Сохранено: ${page.file.name}`);
  return true;
}

function replaceText(text, file) {
  editor.setText(text);
  page.file = file;
  page.modified = false;
  unsaved.forget();
  editor.focus();
}

async function openChosen() {
  const chosen = ui.file.files[0];
  ui.file.value = '';
  if (!chosen) return;
  const opened = await openFile(chosen, checker, page.info ? page.info.maxText : Infinity);
  if (opened.error) {
    await ask(opened.error, [['', 'OK']]);
    return;
  }
  replaceText(opened.text, opened.file);
  setNote(`Открыт файл ${opened.file.name}`);
}

async function openExample() {
  const name = ui.examples.value;
  ui.examples.value = '';
  if (!name || !(await maySave())) return;
  const response = await fetch(`examples/${encodeURIComponent(name)}`);
  const answer = await checker.decode(new Uint8Array(await response.arrayBuffer()));
  if (answer.refused) return;
  replaceText(answer.text, { ...kNewFile });
  setNote(`Пример ${name}`);
}

async function loadExamples() {
  try {
    const list = await (await fetch('examples/index.json')).json();
    for (const { file, title } of list) {
      const option = document.createElement('option');
      option.value = file;
      option.textContent = title;
      ui.examples.appendChild(option);
    }
  } catch { /* a site without its examples: the list stays empty */ }
}

// ---- Questions, as the window's boxes: a text and its buttons; the answer is a button's value.

function ask(text, buttons) {
  $('ask-text').textContent = text;
  const row = $('ask-buttons');
  row.replaceChildren(...buttons.map(([value, label]) => {
    const button = document.createElement('button');
    button.value = value;
    button.textContent = label;
    return button;
  }));
  return new Promise((resolve) => {
    ui.ask.addEventListener('close', () => resolve(ui.ask.returnValue), { once: true });
    ui.ask.returnValue = '';
    ui.ask.showModal();
    row.firstElementChild.focus();
  });
}

async function showHelp() {
  if (!ui.helpLanguage.dataset.loaded && page.info) {
    ui.helpLanguage.innerHTML = await checker.help(); // our own help text, made by web/api.cpp
    ui.helpLanguage.dataset.loaded = '1';
  }
  ui.helpDialog.showModal();
}

// A click on an example of the help opens it in the editor as a new text, as in the window.
async function helpClicked(event) {
  const link = event.target.closest('a[href^="example:"]');
  if (!link) return;
  event.preventDefault();
  const href = link.getAttribute('href');
  const code = [...ui.helpLanguage.querySelectorAll(`pre a[href="${href}"]`)].map((a) => a.textContent).join('\n');
  ui.helpDialog.close();
  if (!(await maySave())) return;
  replaceText(`${code}\n`, { ...kNewFile });
  setNote('Пример из справки');
}

// ---- Wiring.

ui.run.addEventListener('click', runProgram);
ui.stop.addEventListener('click', stopProgram);
ui.open.addEventListener('click', async () => { if (await maySave()) ui.file.click(); });
ui.save.addEventListener('click', saveText);
ui.file.addEventListener('change', openChosen);
ui.examples.addEventListener('change', openExample);
ui.help.addEventListener('click', showHelp);
ui.helpLanguage.addEventListener('click', helpClicked);
$('clear').addEventListener('click', () => output.clear());

document.addEventListener('keydown', (event) => {
  const modal = ui.ask.open || ui.helpDialog.open;
  const ctrl = event.ctrlKey || event.metaKey;
  let action = null;
  if (event.key === 'F5' || (ctrl && event.key === 'Enter')) action = runProgram;
  else if (event.key === 'Escape' && page.run && !modal) action = stopProgram;
  else if (ctrl && !event.shiftKey && (event.key === 'o' || event.key === 'щ' || event.code === 'KeyO')) action = () => ui.open.click();
  else if (ctrl && !event.shiftKey && (event.key === 's' || event.key === 'ы' || event.code === 'KeyS')) action = saveText;
  else if (event.key === 'F1') action = showHelp;
  if (!action || (modal && action !== stopProgram && event.key !== 'F5')) return;
  event.preventDefault();
  event.stopPropagation();
  if (!modal) action();
}, true);

// The copy of an unsaved text from before the tab was closed.
async function offerCopy() {
  const copy = unsaved.read();
  if (!copy || copy.text === '') return;
  const when = new Date(copy.time).toLocaleString('ru-RU');
  const answer = await ask(`Восстановить несохранённый текст?\n\n${copy.file?.name || kNewFile.name}, копия от ${when}`,
    [['yes', 'Восстановить'], ['', 'Не восстанавливать']]);
  if (answer === 'yes') {
    editor.setText(copy.text);
    page.file = copy.file || { ...kNewFile };
    page.modified = true;
    setNote('Текст восстановлен');
  } else {
    unsaved.forget();
  }
  editor.focus();
}

window.addEventListener('beforeunload', keepCopy);
loadExamples();
offerCopy();
editor.focus();

// For the browser test and the benchmark: the editor, and what the module says of itself.
// `checked()`: whether the marks are those of the text as it stands.
window.ruscriptPage = { editor, get info() { return page.info; }, checked: () => page.checkedVersion === page.checkVersion };
