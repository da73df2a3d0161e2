// The page, as the window: the editor and its marks, "Выполнить", "Шаг" and "Стоп", the travel
// through a recorded run (its timeline, the variables and their histories, the line counts),
// the panel "Вывод", "Открыть" and "Сохранить", a link that shares the program, the examples,
// the help, the look for a class, and the unsaved text kept in the browser. The interpreter
// runs in workers (runner.js, checker.js); this script only shows and wires.
import { createEditor } from '../editor/editor.js';
import { Checker } from './checker.js';
import { Runner } from './runner.js';
import { OutputPanel } from './output.js';
import { Travel } from './travel.js';
import { Timeline } from './timeline.js';
import { VariablesPanel } from './variables.js';
import { HistoryPane } from './history.js';
import { HelpPane } from './help.js';
import { linkOf, programOf } from './share.js';
import { settings } from './settings.js';
import { preparePrint, printDone } from './print.js';
import { menu } from './menus.js';
import { ask } from './ask.js';
import { keepOffline } from './offline.js';
import { keyName } from './keys.js';
import { openFile, saveFile, unsaved, kNewFile } from './files.js';
import { grouped, lineText, progressText, recordingText, kLongestLine } from './texts.js';

const kKeepLines = 10000;     // lines of the panel
const kCheckDelay = 300;      // ms after typing stops: the check, and the copy in the storage
const kIndicatorDelay = 500;  // ms of a run before its steps and time are shown
const kRecordBound = 10000000; // steps of a recorded run, at most

const $ = (id) => document.getElementById(id);
const ui = {
  run: $('run'), step: $('step'), stop: $('stop'), open: $('open'), save: $('save'), share: $('share'),
  examples: $('examples'), help: $('help-button'), file: $('file'), status: $('status'), announce: $('announce'),
  helpDialog: $('help'), helpLanguage: $('help-language'), ask: $('ask'),
  lineCounts: $('line-counts'), present: $('present'),
};
// Where the page's own files are: the folder of this script (web/site.js puts each version of
// the site in a folder of its own, so that a page never mixes its files with a newer version's).
const assets = new URL('.', document.currentScript.src).href;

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
  noteFault: false,
  cursorMarks: [],
  run: null,        // the run in progress: {steps, started, timer, recorded, then}
  checkVersion: 0,  // edits so far; a check's answer counts only for the text it was asked for
  checking: false,
  checkTimer: 0,
  statementLines: null, // where statements start, from the latest check
  link: null,       // the text of the link the page was opened with, while it is unchanged
  look: settings.read(),
};

const editor = createEditor({
  parent: $('editor'),
  label: 'Текст программы',
  keys: [],
  onChange: edited,
  onCursor: (marks) => { page.cursorMarks = marks; showStatus(); },
  onBreakpointClick: toggleBreakpoint,
});

const output = new OutputPanel({
  list: $('output'), dropped: $('dropped'), keep: kKeepLines,
  onPick: outputPicked,
  onDetails: (anchor) => help.open(anchor),
});

let runner = null;
const checker = new Checker({ onReady: moduleReady, assets });
const timeline = new Timeline({
  bar: $('timeline'), slider: $('timeline-slider'), label: $('timeline-label'),
  onStep: (step) => travel.showStep(step),
});
const variables = new VariablesPanel({ pane: $('variables-pane'), table: $('variables'), onPick: openHistory });
const travel = new Travel({
  runner: null, editor, output, timeline, variables,
  setStatus: (text, fault) => setNote(text, fault),
  onShown: stepShown,
});
const historyPane = new HistoryPane({
  pane: $('history'), runner: null,
  // A change shows from the step after it: there the variable has its new value.
  onStep: (step) => travel.showStep(Math.min(step + 1, travel.info ? travel.info.steps : step + 1)),
});
const help = new HelpPane({
  dialog: ui.helpDialog, contents: $('help-contents'), scroll: $('help-scroll'), search: $('help-search'),
  found: $('help-found'), index: JSON.parse($('help-index').textContent || '[]'),
});

function moduleReady(info) {
  page.info = info;
  editor.setKeywords(info.keywords);
  $('nesting-bound').textContent = grouped(info.nesting);
  $('max-text').textContent = grouped(info.maxText);
  $('record-bound').textContent = grouped(kRecordBound);
  runner = new Runner({
    keepLines: kKeepLines, longestMessage: kLongestLine + 1, nestingText: info.nestingText, onReady: runnerReady, assets,
  });
  travel.runner = runner;
  historyPane.runner = runner;
  scheduleCheck(0);
}

function runnerReady() {
  enableCommands();
  if (document.body.dataset.ready) return;
  document.body.dataset.ready = '1';
  performance.mark('ruscript-ready');
  if (!page.note) setNote('Готово');
}

function enableCommands() {
  const free = runner && runner.ready && !page.run;
  ui.run.disabled = !free;
  ui.step.disabled = !free;
}

// The line under the editor: the run's progress, else the mark at the cursor, else the note.
function showStatus() {
  let text = page.note, fault = page.noteFault;
  if (page.run && page.run.shown) {
    text = (page.run.recorded ? recordingText : progressText)(page.run.steps, performance.now() - page.run.started);
    fault = false;
  } else if (page.cursorMarks.length > 0 && !travel.active) {
    const mark = page.cursorMarks[0];
    text = lineText(mark.line, (mark.kind === 'warning' ? 'Внимание: ' : '') + mark.text);
    fault = mark.kind === 'error';
  }
  if (ui.status.textContent !== text) ui.status.textContent = text;
  ui.status.classList.toggle('fault', fault);
}

function setNote(text, fault = false) {
  page.note = text;
  page.noteFault = fault;
  showStatus();
}

function announce(text) {
  ui.announce.textContent = '';
  requestAnimationFrame(() => { ui.announce.textContent = text; });
}

// ---- Editing: the check and the copy in the storage, a moment after typing stops; an edit
// lets go of the recorded run, whose places are the old text's.

function edited() {
  page.modified = true;
  ++page.checkVersion;
  page.statementLines = null;
  dropRecording();
  if (page.link !== null && editor.text() !== page.link) forgetLink();
  scheduleCheck(kCheckDelay);
}

function scheduleCheck(delay) {
  clearTimeout(page.checkTimer);
  page.checkTimer = setTimeout(() => {
    keepCopy();
    checkNow();
  }, delay);
}

function keepCopy(text = null) {
  if (!page.modified) return;
  const failure = unsaved.write(text ?? editor.text(), page.file);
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
    page.statementLines = answer.statementLines || null;
    page.checkedVersion = version;
  }
  if (page.recheck || version !== page.checkVersion) {
    page.recheck = false;
    scheduleCheck(kCheckDelay);
  }
}

// ---- Running: a plain run, or a recorded one that the page then travels through.

// Starts a run of the editor's text (recorded, or not); `afterEnd(travels)` once its end is shown
// (`travels`: whether the page now travels through its recording).
function startRun(recorded, afterEnd = () => {}) {
  if (!runner || !runner.ready || page.run) return false;
  const text = editor.text();
  dropRecording();
  editor.setFault(null);
  output.runStarted();
  if (text.length > page.info.maxText) {
    output.note('текст программы слишком длинный');
    return false;
  }
  keepCopy(text); // a tab closed during the run loses nothing of the text
  const run = { steps: 0, started: performance.now(), shown: false, recorded, text, version: page.checkVersion, afterEnd };
  window.ruscriptRuns.push({ start: run.started, end: null });
  run.timer = setInterval(() => {
    run.shown = performance.now() - run.started >= kIndicatorDelay;
    showStatus();
  }, 100);
  page.run = run;
  ui.status.setAttribute('aria-live', 'off'); // its steps, ten times a second, are not read out
  enableCommands();
  ui.stop.disabled = false;
  document.body.dataset.running = '1';
  const handlers = {
    onBatch: (batch) => {
      output.messages(batch);
      run.steps = batch.steps;
    },
    onEnd: runEnded,
  };
  if (recorded) runner.record(text, kRecordBound, handlers);
  else runner.run(text, handlers);
  return true;
}

function runEnded(outcome) {
  const run = page.run;
  clearInterval(run.timer);
  window.ruscriptRuns[window.ruscriptRuns.length - 1].end = performance.now();
  page.run = null;
  ui.status.setAttribute('aria-live', 'polite');
  ui.stop.disabled = true;
  enableCommands();
  delete document.body.dataset.running;
  let said;
  const stopNote = outcome.interruptedBy === 'steps' && outcome.recording ? outcome.recording.note : null;
  if (outcome.stopped) {
    said = page.info.interruptedText;
    output.fault({ line: null, text: said });
    if (outcome.lost) output.note('Запись выполнения не сохранилась: оператор выполнялся слишком долго, и его пришлось прервать вместе с записью');
  } else if (outcome.crashed) {
    said = `${page.info.interruptedText}: ${outcome.error || 'сбой страницы'}`;
    output.note(said);
  } else if (outcome.refused) {
    said = outcome.refused;
    output.note(said);
  } else {
    if (outcome.fault) {
      output.fault(outcome.fault, stopNote);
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
  const travels = outcome.recording && runner.hasRecording && run.version === page.checkVersion;
  if (outcome.recording && !travels && runner.hasRecording) {
    runner.drop();
    output.note('Текст изменился во время записи: её шаги не показаны');
  }
  if (travels) {
    travel.begin(outcome.recording, outcome.fault, run.text, stopNote);
    if (page.look.lineCounts) showLineCounts();
  }
  // A sign for the tests that the run's end is shown.
  output.whenDrawn(() => { document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1); });
  run.afterEnd(travels);
}

function stopProgram() {
  if (runner && page.run) runner.stop();
}

// "Выполнить" (F5): through the recording to the next breakpoint while an earlier place is
// shown; else a new run, recorded when there are breakpoints to stop at.
function runProgram() {
  if (page.run) return;
  if (travel.active && !travel.atEnd) return goCommand('continue');
  if (editor.breakpoints().length > 0) return recordThen('firstBreakpoint');
  startRun(false);
}

// A stepping command as the window's: through the recording while there is one (from its end a
// step forward starts a new run, as the window does); else the program is recorded first, and
// the command starts from its first step or, going back, from its end.
const kForward = new Set(['statement', 'value', 'over', 'continue']);
const kFirstPlace = { statement: 'start', value: 'start', over: 'start', continue: 'firstBreakpoint', start: 'start', end: 'end' };

function travelCommand(command) {
  if (page.run) return;
  if (travel.active && !(travel.atEnd && kForward.has(command))) return goCommand(command);
  if (command === 'continue' && editor.breakpoints().length === 0) return startRun(false);
  recordThen(kFirstPlace[command] || 'end', kFirstPlace[command] ? null : command);
}

// Records the program, then shows the place `first` goes to, and goes on with `then`.
function recordThen(first, then = null) {
  startRun(true, async (travels) => {
    if (!travels) return;
    await goCommand(first);
    if (then) await goCommand(then);
  });
}

async function goCommand(command, extra) {
  const view = await travel.go(command, extra);
  if (view && view.none && command === 'message') setNote('Шаг этой строки не записан: запись хранит ранние шаги только через промежутки');
  return view;
}

function dropRecording() {
  if (!travel.active && !(runner && runner.hasRecording)) return;
  travel.end();
  historyPane.close();
  if (runner) runner.drop();
  editor.setLineCounts(null);
  delete document.body.dataset.shown;
}

function stepShown(view) {
  historyPane.setStep(view.step);
  document.body.dataset.shown = `${view.step}:${view.value}`; // a sign for the tests
  document.body.dataset.shownCount = String(Number(document.body.dataset.shownCount || 0) + 1);
}

// A line of the output: a message or the fault of the recorded run goes to its step; any other
// message puts the cursor on its statement.
function outputPicked({ kind, offset, run, index }) {
  if (travel.active && run === output.runNumber) {
    if (kind === 'message') return goCommand('message', { index });
    if (kind === 'fault') return goCommand('fault');
  }
  if (kind === 'message' && offset !== null) editor.placeCursor(offset);
}

function openHistory(variable) {
  if (!travel.active) return;
  historyPane.show(variable, travel.place.step);
}

// F9, or a click by a line's number: the line's breakpoint on or off. A line where no
// statement starts gives its breakpoint to the next line that has one, as the window does.
function toggleBreakpoint(line = editor.cursorLine()) {
  if (editor.breakpoints().includes(line)) {
    editor.setBreakpoint(line, false);
    return;
  }
  let place = line;
  if (page.statementLines) {
    place = page.statementLines.find((l) => l >= line);
    if (place === undefined) {
      setNote(`Точка останова не поставлена: начиная со строки ${line} нет ни одного оператора`);
      return;
    }
    if (place !== line) setNote(`Точка останова — на строке ${place}: на строке ${line} не начинается ни один оператор`);
  }
  if (!editor.breakpoints().includes(place)) editor.setBreakpoint(place, true);
}

async function showLineCounts() {
  if (!page.look.lineCounts || !travel.active) {
    editor.setLineCounts(null);
    return;
  }
  const reply = await runner.ask('lineCounts');
  if (reply && travel.active && page.look.lineCounts) editor.setLineCounts(reply.answer.counts);
}

// ---- The look: line counts, "Крупно для показа", printing.

function applyLook() {
  ui.lineCounts.setAttribute('aria-checked', String(page.look.lineCounts));
  ui.present.setAttribute('aria-checked', String(page.look.present));
  document.documentElement.classList.toggle('present', page.look.present);
}

function setLook(name, value) {
  page.look[name] = value;
  settings.write(page.look);
  applyLook();
  if (name === 'lineCounts') showLineCounts();
}

window.addEventListener('beforeprint', () => preparePrint($('print-view'), {
  text: editor.text(), name: page.file.name, keywords: page.info ? page.info.keywords : [],
}));
window.addEventListener('afterprint', () => printDone($('print-view')));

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
  const response = await fetch(`${assets}examples/${encodeURIComponent(name)}`);
  const answer = await checker.decode(new Uint8Array(await response.arrayBuffer()));
  if (answer.refused) return;
  replaceText(answer.text, { ...kNewFile });
  setNote(`Пример ${name}`);
}

async function loadExamples() {
  try {
    const list = await (await fetch(`${assets}examples/index.json`)).json();
    for (const { file, title } of list) {
      const option = document.createElement('option');
      option.value = file;
      option.textContent = title;
      ui.examples.appendChild(option);
    }
  } catch { /* a site without its examples: the list stays empty */ }
}

// ---- A link that shares the program.

async function shareProgram() {
  const text = editor.text();
  const made = await linkOf(text, location.href);
  if (made.tooLong) {
    await ask(`Программа слишком длинная, чтобы поделиться ею ссылкой: ссылка вышла бы в ${grouped(made.tooLong)} символов, а можно не больше 8 000. Сохраните её файлом.`, [['', 'OK']]);
    return;
  }
  window.history.replaceState(null, '', made.link);
  page.link = text;
  let copied = false;
  try {
    await navigator.clipboard.writeText(made.link);
    copied = true;
  } catch { /* no clipboard here: the link is shown to be copied by hand */ }
  setNote(copied ? 'Ссылка на программу скопирована: её можно вставить в чат или письмо' : 'Ссылка на программу — в адресе страницы');
  if (!copied) await ask('Ссылка на программу (она же — в адресе страницы):', [['', 'OK']], made.link);
}

function forgetLink() {
  page.link = null;
  if (location.hash) window.history.replaceState(null, '', location.href.split('#')[0]);
}

// The program of the address's link, if it has one: into the editor, never run. Returns
// whether the address had a link (good or damaged).
async function openLink() {
  const opened = await programOf(location.hash, page.info ? page.info.maxText : 1 << 26);
  if (!opened) return false;
  if (opened.damaged) {
    page.link = null;
    replaceText('', { ...kNewFile });
    forgetLink();
    setNote('Ссылка повреждена или сделана не этой страницей: программы в ней нет', true);
    await ask('Ссылка повреждена или сделана не этой страницей: программы в ней нет. Редактор пуст.', [['', 'OK']]);
    return true;
  }
  page.link = null; // the text it replaces was not this link's
  replaceText(opened.text, { ...kNewFile });
  page.link = opened.text;
  setNote('Программа из ссылки. Она не запускалась: F5 — выполнить, F7 — по шагам');
  return true;
}

// F1 opens the entry of the word at the cursor, as the window's; elsewhere the help as it was.
async function showHelp(atCursor) {
  const anchor = atCursor && page.info ? await checker.helpAnchor(editor.text(), editor.cursor()) : '';
  help.open(anchor);
}

// A click on an example of the help opens it in the editor as a new text, as in the window.
async function helpClicked(event) {
  const link = event.target.closest('a[href^="example:"]');
  if (link) {
    event.preventDefault();
    const href = link.getAttribute('href');
    const code = [...ui.helpLanguage.querySelectorAll(`pre a[href="${href}"]`)].map((a) => a.textContent).join('\n');
    ui.helpDialog.close();
    if (!(await maySave())) return;
    replaceText(`${code}\n`, { ...kNewFile });
    setNote('Пример из справки');
    return;
  }
  const inner = event.target.closest('a[href^="#"]');
  if (inner) {
    event.preventDefault();
    help.showAnchor(inner.getAttribute('href').slice(1));
  }
}

menu($('step-menu-button'), $('step-menu'), (item) => {
  const command = item.dataset.command;
  if (command === 'breakpoint') toggleBreakpoint();
  else travelCommand(command);
  editor.focus();
});
menu($('view-menu-button'), $('view-menu'), (item) => {
  if (item === ui.lineCounts) setLook('lineCounts', !page.look.lineCounts);
  else if (item === ui.present) setLook('present', !page.look.present);
  else if (item.id === 'print') window.print();
});

// ---- Wiring.

ui.run.addEventListener('click', runProgram);
ui.step.addEventListener('click', () => travelCommand('statement'));
ui.stop.addEventListener('click', stopProgram);
ui.open.addEventListener('click', async () => { if (await maySave()) ui.file.click(); });
ui.save.addEventListener('click', saveText);
ui.share.addEventListener('click', shareProgram);
ui.file.addEventListener('change', openChosen);
ui.examples.addEventListener('change', openExample);
ui.help.addEventListener('click', () => showHelp(false));
ui.helpLanguage.addEventListener('click', helpClicked);
$('help-page').addEventListener('click', helpClicked);
$('clear').addEventListener('click', () => output.clear());
$('to-start').addEventListener('click', () => travelCommand('start'));
$('back').addEventListener('click', () => travelCommand('back'));
$('forward').addEventListener('click', () => travelCommand('statement'));
$('to-end').addEventListener('click', () => travelCommand('end'));

// The keys of the window's commands, by the key and whether Ctrl, Shift and Alt are held.
const kKeys = {
  'F5': runProgram, 'Ctrl Enter': runProgram,
  'F7': () => travelCommand('statement'), 'Shift F7': () => travelCommand('value'), 'F8': () => travelCommand('over'),
  'Shift F8': () => travelCommand('back'), 'Ctrl Shift F7': () => travelCommand('backValue'),
  'Shift F5': () => travelCommand('backContinue'), 'Alt Home': () => travelCommand('start'), 'Alt End': () => travelCommand('end'),
  'F9': () => toggleBreakpoint(), 'F1': () => showHelp(true),
  'Ctrl o': () => ui.open.click(), 'Ctrl s': saveText,
};
document.addEventListener('keydown', (event) => {
  const modal = ui.ask.open || ui.helpDialog.open;
  if (event.key === 'Escape' && page.run && !modal) {
    event.preventDefault();
    stopProgram();
    return;
  }
  const action = kKeys[keyName(event)];
  if (!action) return;
  event.preventDefault(); // F5 is not a reload, F1 not the browser's help, Alt+Home not its home page
  event.stopPropagation();
  if (!modal) action();
}, true);

// The copy of an unsaved text from before the tab was closed; asked only when no link opened
// another program, unless the copy differs from it.
async function offerCopy(linkText) {
  const copy = unsaved.read();
  if (copy && copy.damaged) {
    unsaved.forget();
    setNote('Копия несохранённого текста в браузере повреждена: восстановить её нельзя', true);
    return;
  }
  if (!copy || copy.text === '' || (linkText !== null && copy.text === linkText)) return;
  const when = new Date(copy.time).toLocaleString('ru-RU');
  const buttons = linkText === null
    ? [['yes', 'Восстановить'], ['', 'Не восстанавливать']]
    : [['yes', 'Восстановить'], ['', 'Оставить программу из ссылки']];
  const answer = await ask(`Восстановить несохранённый текст?\n\n${copy.file?.name || kNewFile.name}, копия от ${when}`, buttons);
  if (answer === 'yes') {
    editor.setText(copy.text);
    page.file = copy.file ? { ...kNewFile, ...copy.file } : { ...kNewFile };
    page.modified = true;
    setNote('Текст восстановлен');
  } else if (linkText === null) {
    unsaved.forget();
  }
  editor.focus();
}

window.addEventListener('beforeunload', () => keepCopy());
window.addEventListener('hashchange', async () => {
  if (location.hash && location.hash.slice(1) !== '' && (await maySave())) openLink();
});
applyLook();
loadExamples();
keepOffline(() => setNote('Загружена новая версия страницы: она откроется при следующей загрузке'));
(async () => {
  const hadLink = await openLink();
  await offerCopy(hadLink ? page.link : null);
  editor.focus();
})();

// For the browser test and the benchmark: the editor, what the module says of itself, the
// travel, the runner. `checked()`: whether the marks are those of the text as it stands.
window.ruscriptPage = {
  editor, travel, get runner() { return runner; }, get info() { return page.info; },
  checked: () => page.checkedVersion === page.checkVersion,
};
