// The recorded run in the WebAssembly module (web/Travel.cpp, web/VariableHistory.cpp) as the
// page's run worker asks for it: a recorded run reports what a plain one reports; going back
// through it shows at every place what going forward showed, and the places mark the right
// text; the page's bound of steps is kept to the step and a stop keeps what was recorded; the
// histories, the plot's reduction and the line counts (against ruscript-run --counts); the
// help's entry for the word at a place; the shared link's format, old links included.
//   node --test tests/web/
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { root, api, M, info, runInModule, runner, inWorker } from './support.mjs';

const { linkOf, programOf, kLongestLink } = await import(path.join(root, 'web/page/share.js'));

const kPollEvery = 4096; // as the page's worker polls

// A recorded run, its messages, and its progress told to `stop(steps, polls)`, which answers
// whether the run is to stop.
function record(text, { bound = 1000000, stop = () => false } = {}) {
  const messages = [];
  M.onMessage = (message, line) => messages.push({ text: message, line });
  let polls = 0;
  M.onProgress = (steps) => stop(steps, ++polls);
  return { messages, ...api.record(M, text, { bound, pollEvery: kPollEvery }) };
}

const go = (command, place = {}, extra = {}) => api.travel(M, { command, ...place, ...extra });
const placeOf = (view) => ({ step: view.step, value: view.value });

const kPrograms = [
  'а = 1\nб = а + 2 * 3\nа = б - а\nРЕЗУЛЬТАТ = а',
  'i = 0\nс = 0\nПОКА i < 5 ЦИКЛ\n  i = i + 1\n  с = с + i * i\nКОНЕЦЦИКЛА',
  "i = 0\nПОКА i < 4 ЦИКЛ\n  ЕСЛИ i / 2 = ЦЕЛ(i / 2) ТОГДА\n    СООБЩИТЬ 'чёт ' + i\n  ИНАЧЕ\n    СООБЩИТЬ 'нечет ' + i\n  КОНЕЦЕСЛИ\n  i = i + 1\nКОНЕЦЦИКЛА",
  "с = ''\ni = 0\nПОКА i < 6 ЦИКЛ с = с + 'ab'; i = i + 1 КОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = с + '!'",
  "а = 1 < 2\nб = 2.5\nв = 'x'\nг = а И НЕ (б > 3)\nд = АБС(-7) + ЦЕЛ(б)",
  'а = 5\nПОКА а > -1 ЦИКЛ\n  б = 10 / а\n  а = а - 1\nКОНЕЦЦИКЛА',
  'а = 1\nКОНЕЦЦИКЛА\nа = 2',
  'ЕСЛИ 1 ТОГДА\n  а = 2\n',
  "'открыта",
  '',
];

function examples() {
  const dir = path.join(root, 'examples');
  return fs.readdirSync(dir).filter((f) => f.endsWith('.txt')).map((f) => api.decode(M, new Uint8Array(fs.readFileSync(path.join(dir, f)))).text);
}

test('a recorded run reports what a plain run reports', () => {
  for (const text of [...kPrograms, ...examples()]) {
    const recorded = record(text);
    const plain = runInModule(text);
    for (const field of ['messages', 'result', 'fault', 'interrupted']) assert.deepEqual(recorded[field], plain[field], `${text.slice(0, 40)}: ${field}`);
  }
});

// Every place forward by the values (the finest command) and by statements, then back by each,
// shows the same views in reverse.
test('going back shows at every place what going forward showed', () => {
  for (const text of [...kPrograms, ...examples().slice(0, 6)]) {
    const recorded = record(text);
    if (!recorded.recording || recorded.recording.steps === 0) continue;
    for (const [forward, back] of [['value', 'backValue'], ['statement', 'back']]) {
      const views = [go('start')];
      while (!views[views.length - 1].atEnd && views.length < 3000) views.push(go(forward, placeOf(views[views.length - 1])));
      if (views.length >= 3000) continue;
      const backs = [views[views.length - 1]];
      while (backs.length < views.length) backs.push(go(back, placeOf(backs[backs.length - 1])));
      assert.deepEqual(backs.reverse(), views, `${text.slice(0, 40)}: ${forward} and ${back}`);
    }
  }
});

test('a place marks its statement or the text of its value, with the variables at it', () => {
  const text = 'а = 1\nб = а + 2\nСООБЩИТЬ б';
  record(text);
  const rows = [
    // [place, kind, marked text, shown value, changed variable]
    [{ step: 1 }, 'statement', 'а = 1', null, null],
    [{ step: 2 }, 'statement', 'б = а + 2', null, 'а'],
    [{ step: 2, value: 1 }, 'value', 'а', '1', 'а'],
    [{ step: 2, value: 3 }, 'value', 'а + 2', '3', 'а'],
    [{ step: 3 }, 'statement', 'СООБЩИТЬ б', null, 'б'],
  ];
  for (const [place, kind, marked, value, changed] of rows) {
    const view = go('show', place);
    assert.equal(view.kind, kind, JSON.stringify(place));
    assert.equal(text.slice(view.from, view.to), marked, JSON.stringify(place));
    assert.equal(view.shown && view.shown.text, value, JSON.stringify(place));
    assert.equal(view.changed >= 0 ? view.vars[view.changed].name : null, changed, JSON.stringify(place));
  }
  const end = go('end');
  assert.ok(end.atEnd && !end.atFault);
  assert.deepEqual(end.vars.map((v) => [v.name, v.text, v.kind]), [['РЕЗУЛЬТАТ', '', 'string'], ['а', '1', 'real'], ['б', '3', 'real']]);
  assert.equal(end.messages, 1);
  // A name shows as the program first writes it; its history is asked by the table's name.
  record('Сумма = 1\nсумма = СУММА + 1');
  assert.deepEqual(go('end').vars.map((v) => [v.name, v.key]), [['РЕЗУЛЬТАТ', 'РЕЗУЛЬТАТ'], ['Сумма', 'СУММА']]);
});

test("the page's bound of steps is kept to the step, and the run stopped there can be walked back", () => {
  const endless = 'n = 0\nПОКА 1 ЦИКЛ\n  n = n + 1\n  СООБЩИТЬ n\nКОНЕЦЦИКЛА';
  for (const bound of [2, 3, 5, 100, kPollEvery - 1, kPollEvery + 3, 3 * kPollEvery, 100000]) {
    const recorded = record(endless, { bound });
    assert.equal(recorded.recording.steps, bound, `bound ${bound}`);
    assert.equal(recorded.interruptedBy, 'steps');
    assert.equal(recorded.fault.runtimeError, 8);
    assert.match(recorded.recording.note, /больше страница не записывает/);
    const end = go('end');
    assert.ok(end.atEnd && end.atFault && end.step === bound);
    assert.equal(end.messages, recorded.messages.length);
    // Every step before the end ran; the one past the bound was not taken.
    const ran = api.lineCounts(M).counts.reduce((sum, [, count]) => sum + count, 0);
    assert.equal(ran, bound - 1, `bound ${bound}: the statements that ran`);
    const back = go('back', placeOf(end));
    assert.equal(back.step, bound - 1);
  }
  const ends = record('n = 0\nПОКА n < 10 ЦИКЛ n = n + 1 КОНЕЦЦИКЛА', { bound: 100 });
  assert.equal(ends.interrupted, false);
  assert.equal(ends.recording.steps, 23);
  assert.equal(ends.recording.note, '');
});

// A string that grows each step: its snapshots outgrow the recording's memory, which then
// keeps the early steps only every so often and says so (the timeline's "⚠").
test("a recording past its memory bound says so, and its early steps are reached at snapshots", () => {
  const recorded = record("s = ''\nПОКА 1 ЦИКЛ\n  s = s + 'ab'\nКОНЕЦЦИКЛА\n", { bound: 1000000 });
  assert.match(recorded.recording.note, /^Шаги 1–[\d\u00a0]+ доступны только через каждые [\d\u00a0]+ шагов: запись ограничена 64 МБ\./);
  const early = go('show', { step: 100 });
  assert.equal(early.step, 1); // the snapshot before it
  const late = go('show', { step: 999990 });
  assert.equal(late.step, 999990);
  assert.equal(late.vars[1].length, 2 * Math.floor((late.step - 2) / 2));
});

test('a stop keeps what was recorded up to it', () => {
  const recorded = record('n = 0\nПОКА 1 ЦИКЛ n = n + 1 КОНЕЦЦИКЛА', { bound: 1e9, stop: (steps, polls) => polls >= 3 });
  assert.equal(recorded.interruptedBy, 'stop');
  assert.equal(recorded.fault.runtimeError, 8);
  assert.equal(recorded.recording.note, '');
  const end = go('end');
  assert.ok(end.atFault && end.step === recorded.recording.steps && end.step > 2 * kPollEvery);
  const before = go('back', placeOf(end));
  assert.equal(before.vars[1].text, String(Math.floor(before.step / 2) - 1)); // n = 0, then each round two steps
});

test('breakpoints forward and back, messages and the fault go to their steps', () => {
  const text = 'i = 0\nПОКА i < 3 ЦИКЛ\n  i = i + 1\n  СООБЩИТЬ i\nКОНЕЦЦИКЛА\nа = 1 / 0';
  record(text);
  const breakpoints = [4];
  const forward = [go('firstBreakpoint', {}, { breakpoints })];
  while (!forward[forward.length - 1].atEnd) forward.push(go('continue', placeOf(forward[forward.length - 1]), { breakpoints }));
  assert.deepEqual(forward.map((v) => v.line), [4, 4, 4, 6]);
  const back = [forward[forward.length - 1]];
  while (back[back.length - 1].step !== 1) back.push(go('backContinue', placeOf(back[back.length - 1]), { breakpoints }));
  assert.deepEqual(back.map((v) => v.step), [...forward.map((v) => v.step).reverse(), 1]);
  // The first place on a breakpoint is the first step itself when its line has one.
  assert.equal(go('firstBreakpoint', {}, { breakpoints: [1] }).step, 1);
  assert.equal(go('firstBreakpoint', {}, { breakpoints: [] }).atEnd, true);
  // A message's step: its СООБЩИТЬ, just before it shows.
  for (const index of [0, 2]) {
    const view = go('message', {}, { index });
    assert.equal(view.line, 4);
    assert.equal(view.messages, index);
  }
  assert.deepEqual(go('message', {}, { index: 3 }), { none: true });
  const fault = go('fault');
  assert.ok(fault.atFault && fault.line === 6);
});

test('a history: its changes a page at a time, the change nearest a step', () => {
  record('i = 0\nПОКА i < 5 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА\ni = ЦЕЛ(i / 2)');
  const all = api.history(M, { key: 'I', first: 0, count: 100 });
  assert.equal(all.size, 7);
  assert.deepEqual(all.rows.map((r) => [r.step, r.line, r.text]),
    [[1, 1, '0'], [3, 3, '1'], [5, 3, '2'], [7, 3, '3'], [9, 3, '4'], [11, 3, '5'], [13, 5, '2']]);
  assert.deepEqual(api.history(M, { key: 'I', first: 5, count: 10 }).rows.map((r) => r.step), [11, 13]);
  assert.deepEqual(api.history(M, { key: 'НЕТ', first: 0, count: 10 }), { size: 0, rows: [] });
  for (const [step, row] of [[1, 0], [4, 1], [6, 2], [100, 6]]) assert.equal(api.historyNear(M, { key: 'I', step }).row, row, `step ${step}`);
  assert.deepEqual(api.historyNear(M, { key: 'НЕТ', step: 1 }), { row: null });
});

// A spike among 60,000 changes survives the reduction to buckets, read a stretch at a time as
// the page reads it or all at once.
test("a plot's buckets keep every change's smallest and largest value", () => {
  record('i = 0\nx = 0\nПОКА i < 60000 ЦИКЛ\n  i = i + 1\n  x = i - ЦЕЛ(i / 7) * 7\n  ЕСЛИ i = 31415 ТОГДА x = -1000 КОНЕЦЕСЛИ\nКОНЕЦЦИКЛА\nс = \'нет\'');
  const read = (rows) => {
    let buckets = [], answer;
    do {
      answer = api.plot(M, { key: 'X', rows });
      buckets = [...buckets.slice(0, answer.from), ...answer.buckets];
    } while (!answer.complete);
    return { answer, buckets };
  };
  const inStretches = read(5000);
  api.plot(M, { key: 'I', rows: 1 }); // another key: the next reading of X starts afresh
  const atOnce = read(1e9);
  assert.deepEqual(inStretches.buckets, atOnce.buckets);
  const { answer, buckets } = atOnce;
  assert.ok(buckets.length <= 8192 && buckets.length > 4000, `${buckets.length} buckets`);
  assert.equal(answer.points, 60002); // the first, each round's, the spike
  assert.equal(Math.min(...buckets.map((b) => b[4])), -1000);
  assert.equal(Math.max(...buckets.map((b) => b[5])), 6);
  // Buckets follow the steps, each within itself.
  for (let i = 0; i < buckets.length; ++i) {
    const [firstStep, lastStep, first, last, low, high] = buckets[i];
    assert.ok(firstStep <= lastStep && low <= Math.min(first, last) && high >= Math.max(first, last));
    if (i > 0) assert.ok(buckets[i - 1][1] < firstStep);
  }
  assert.equal(api.plot(M, { key: 'С', rows: 100 }).points, 0); // a string has no numbers to plot
});

test('line counts are those of ruscript-run --counts', () => {
  const dir = path.join(root, 'examples');
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.txt'))) {
    const text = api.decode(M, new Uint8Array(fs.readFileSync(path.join(dir, file)))).text;
    record(text);
    const native = spawnSync(runner, ['--counts', path.join(dir, file)], { encoding: 'utf8' }).stderr
      .split('\n').filter(Boolean).map((line) => line.slice(line.indexOf(':') + 1).split(': ').map(Number));
    assert.deepEqual(api.lineCounts(M).counts, native, file);
  }
});

test('a first-token fault is a recording of its end alone; without a recording questions are refused', () => {
  record('а = 1');
  assert.equal(go('end').step, 2);
  record("'открыта");
  const only = go('start');
  assert.ok(only.step === 1 && only.steps === 1 && only.atEnd && only.atFault);
  assert.ok(api.record(M, '中', { bound: 10 }).refused.includes('CP1251'));
  assert.deepEqual(go('end'), { refused: 'no recording' });
  assert.deepEqual(api.history(M, { key: 'А' }), { refused: 'no recording' });
});

test("F1: the help's entry for the word at a place", () => {
  const rows = [
    // [text, offset, anchor]
    ['ПОКА x < 1 ЦИКЛ КОНЕЦЦИКЛА', 1, 'while'],
    ['x = 1\nСООБЩИТЬ x', 8, 'message'],
    ['x = 1\nСООБЩИТЬ x', 15, 'names'],
    ['x = 1\nСООБЩИТЬ x', 5, 'numbers'],
    ["x = 'текст'", 7, 'strings'],
    ['индекс = 1', 2, 'prefix'],
    ['x = 1 // заметка', 12, 'comments'],
    ['x = 1 + 2', 6, 'arithmetic'],
    ['x = 1    ', 7, ''],
    ['x = 中', 1, ''],
  ];
  for (const [text, offset, anchor] of rows) assert.equal(api.helpAnchor(M, text, offset), anchor, `${text} at ${offset}`);
  const help = api.help(M);
  assert.ok(help.contents.length > 50);
  for (const entry of help.contents) assert.ok(help.html.includes(`name="${entry.anchor}"`), entry.anchor);
  assert.ok(help.contents.find((e) => e.anchor === 'E2').text.includes('Пропущен конец строки'));
});

// A link made by the first version of the format, kept as it was made: later versions open it.
const kFirstVersionLink = { hash: '#AXicATsAxP_QodCe0J7QkdCp0JjQotCsICfQv9GA0LjQstC10YInCtCg0JXQl9Cj0JvQrNCi0JDQoiA9IDEgKyAyCo9aIuc', text: "СООБЩИТЬ 'привет'\nРЕЗУЛЬТАТ = 1 + 2\n" };

test('a shared link gives back its program; a damaged one, or none of ours, says so', async () => {
  for (const text of ['', 'x = 1', "СООБЩИТЬ 'привет, мир'\n".repeat(100), 'ё中😀\n']) {
    const { link } = await linkOf(text, 'https://example.org/ruscript/?a=1#old');
    assert.ok(link.startsWith('https://example.org/ruscript/?a=1#') && link.length <= kLongestLink);
    assert.deepEqual(await programOf(new URL(link).hash, info.maxText), { text });
  }
  assert.deepEqual(await programOf(kFirstVersionLink.hash, info.maxText), { text: kFirstVersionLink.text });
  let random = '', seed = 1;
  while (random.length < 20000) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    random += String.fromCharCode(0x430 + (seed >> 16) % 32);
  }
  assert.ok((await linkOf(random, 'https://example.org/')).tooLong > kLongestLink);
  assert.equal(await programOf('', info.maxText), null);
  assert.equal(await programOf('#', info.maxText), null);
  const good = kFirstVersionLink.hash;
  const flipped = good.slice(0, 20) + (good[20] === 'A' ? 'B' : 'A') + good.slice(21);
  for (const hash of ['#привет', '#AQ', '#Ag' + good.slice(3), good.slice(0, good.length - 6), flipped, '#' + 'A'.repeat(41)]) {
    assert.deepEqual(await programOf(hash, info.maxText), { damaged: true }, hash);
  }
});

// The page's run worker (web/worker.js) in node as the page drives it: recorded, stopped at
// its first look for the stop address (worker-host.cjs has no such address), then asked about
// the recording it kept.
test('the worker records, stops when its address is gone, and answers about its recording', () => {
  const said = inWorker({
    type: 'record', text: 'n = 0\nПОКА 1 ЦИКЛ n = n + 1 КОНЕЦЦИКЛА', bound: 1e9, stopUrl: 'blob:revoked',
    asks: [{ what: 'travel', request: { command: 'end' } }, { what: 'lineCounts' }],
  });
  const end = said.find((m) => m.type === 'end').outcome;
  assert.equal(end.interruptedBy, 'stop');
  const answers = said.filter((m) => m.type === 'answer');
  assert.equal(answers[0].answer.step, end.recording.steps);
  assert.ok(answers[0].answer.atFault);
  assert.equal(answers[1].answer.counts[0][0], 1);
});
