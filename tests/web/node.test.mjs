// The interpreter's WebAssembly module (web/api.cpp, through web/module.js as the page's
// workers call it) against ruscript-run --json, field by field: the examples, the help's
// programs, the bench programs cut short by a step limit, and a table of faults; the number
// text's cases; files read and written by the runner's rule; and the page's highlighter
// against the lexer's own scan.
//   node --test tests/web/      (RUSCRIPT_WEB_BUILD: the web build, default build-web;
//                                RUSCRIPT_RUN: the runner, default build/cli/ruscript-run)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { root, api, M, info, scratch, runInModule, runNative, inWorker } from './support.mjs';

const { scanToken } = await import(path.join(root, 'web/editor/lexer.js'));

const kFields = ['messages', 'result', 'fault', 'steps', 'interrupted', 'interruptedBy'];
const kFaultFields = ['code', 'runtimeError', 'line', 'text'];

function assertSame(name, web, native) {
  for (const field of kFields) {
    if (field === 'fault' && native.fault && web.fault) {
      for (const f of kFaultFields) assert.deepEqual(web.fault[f], native.fault[f], `${name}: fault.${f}`);
    } else {
      assert.deepEqual(web[field], native[field], `${name}: ${field}`);
    }
  }
}

// A program given as the editor's text: written as UTF-8 for the runner.
function compareText(name, text, stepLimit = 0) {
  const file = path.join(scratch, 'program.txt');
  fs.writeFileSync(file, text);
  assertSame(name, runInModule(text, stepLimit), runNative(file, stepLimit));
}

// A file as the page opens it (the runner's rule) and as the runner reads it.
function compareFile(file, stepLimit = 0) {
  const opened = api.decode(M, new Uint8Array(fs.readFileSync(file)));
  assert.equal(opened.refused, undefined, file);
  assertSame(path.basename(file), runInModule(opened.text, stepLimit), runNative(file, stepLimit));
}

test('the examples run as ruscript-run runs them', () => {
  const dir = path.join(root, 'examples');
  const files = fs.readdirSync(dir).filter((f) => f.endsWith('.txt'));
  assert.ok(files.length > 10);
  for (const f of files) compareFile(path.join(dir, f));
});

test("the help's programs run as ruscript-run runs them", () => {
  const help = fs.readFileSync(path.join(root, 'app/help/language.txt'), 'utf8');
  const programs = [];
  let block = null, form = false; // the lines of an example, or of a form of writing (not run)
  for (const line of help.split('\n')) {
    if (block === null && line.startsWith('```')) [block, form] = [[], line !== '```'];
    else if (block !== null && line === '```') {
      if (!form) programs.push(block.join('\n'));
      block = null;
    } else if (block !== null) block.push(line);
  }
  assert.ok(programs.length > 30, `${programs.length} programs`);
  programs.forEach((program, i) => compareText(`help program ${i + 1}`, program, 1000000));
});

test('the bench programs, cut short by a step limit, run as ruscript-run runs them', () => {
  const dir = path.join(root, 'bench/programs');
  for (const f of fs.readdirSync(dir).filter((f) => f.endsWith('.rus'))) compareFile(path.join(dir, f), 300000);
});

test('faults are the same, with their lines, places and explanations', () => {
  const rows = [
    // [program, fault text, line]
    ['x = 1 +', 'Ожидается выражение', 1],
    ["x = 'abc", 'Пропущен конец строки', 1],
    ['{ open', 'Пропущен конец комментария', 1],
    ['x = 1\ny = (2 + 3\n', 'Ожидается закрывающая скобка', 3],
    ['x = 1\n\nСООБЩИТЬ y', 'Неизвестная переменная', 3],
    ['ЕСЛИ 1 ТОГДА x = 1', 'В условном операторе нет зарезервированного слова "КОНЕЦЕСЛИ"', 1],
    ['ПОКА 1 x = 1 КОНЕЦЦИКЛА', 'В операторе цикла нет зарезервированного слова "ЦИКЛ"', 1],
    ['x = 1 / 0', 'Деление на ноль', 1],
    ["x = 'a' * 2", "'a' не является числом", 1],
    ['x = ЦЕЛ(3000000000)', 'Значение 3000000000 вне диапазона целых чисел', 1],
    ['x = (-8) ^ 0.5', 'Дробная степень отрицательного числа', 1],
    ["ЕСЛИ 'да' ТОГДА x = 1 КОНЕЦЕСЛИ", "'да' не является логическим значением", 1],
    ['x = 10 ^ 400', 'Переполнение при вычислении', 1],
    ['имя = 1', 'Неожиданный оператор', 1],
    ['x = @', 'Неожиданый символ', 1],
    ['РЕЗУЛЬТАТ = 5 )', 'Неожиданный оператор', 1],
  ];
  for (const [program, text, line] of rows) {
    compareText(program, program);
    const { fault } = runInModule(program);
    assert.ok(fault.text.startsWith(text), `${program}: ${fault.text}`);
    assert.equal(fault.line, line, program);
    assert.ok(fault.from <= fault.to && fault.to <= program.length, `${program}: place`);
    assert.ok(fault.explanation.length > 10, `${program}: explanation`);
  }
  // The place of a fault is the editor's offset of the token it names, lines before it counted.
  const { fault } = runInModule('a = 1\n\nb = a / 0');
  assert.deepEqual([fault.from, fault.to], [13, 14]); // the "/"
});

test("nesting: the page's bound, reached as the same fault", () => {
  const bound = info.nesting;
  const nest = (n) => `x = ${'('.repeat(n)}1${')'.repeat(n)}`;
  assert.equal(runInModule(nest(bound - 2)).fault, null);
  const { fault } = runInModule(nest(bound - 1));
  assert.equal(fault.runtimeError, 7);
  assert.equal(fault.text, info.nestingText);
  assert.match(fault.explanation, new RegExp(String(bound).replace(/\B(?=(\d{3})+$)/g, '\u00A0')));
  const ifs = (n) => 'ЕСЛИ 1 ТОГДА '.repeat(n) + 'x = 1' + ' КОНЕЦЕСЛИ'.repeat(n);
  assert.equal(runInModule(ifs(bound / 2 - 2)).fault, null);
  assert.equal(runInModule(ifs(bound)).fault.runtimeError, 7);
  // The check marks it too, in the same words.
  const marks = api.check(M, nest(bound)).marks;
  assert.ok(marks.some((m) => m.text === info.nestingText), JSON.stringify(marks));
});

test('reals are written as the language writes them', () => {
  const cases = [
    [64, '64'], [-4, '-4'], [0, '0'], [-0, '0'], [0.1, '0.1'], [1 / 3, '0.333333333333333'],
    [8.00000000554518, '8.00000000554518'], [0.00001, '0.00001'], [1e-6, '1E-6'], [1.5e20, '1.5E20'],
    [1e15, '1E15'], [1 + 0.2, '1.2'], [0.1 + 0.2, '0.3'], [2 ** -1024, '5.562684646268E-309'],
    [123456789012345.6, '123456789012346'], [-1e-5, '-0.00001'], [99999999999999.9, '99999999999999.9'],
    [5e-324, '4.94065645841247E-324'], [1.7976931348623157e308, '1.79769313486232E308'],
    [0.5, '0.5'], [2.5e-5, '0.000025'], [1e14, '100000000000000'], [123.456, '123.456'],
  ];
  for (const [value, text] of cases) assert.equal(api.numberText(M, value), text, String(value));
  // Numbers read from text, as a run reads them.
  const reads = ["'5.'", "'.5'", "' 7 '", "'1e3'", "'1E-2'", "'1.2.3'", "'1,5'", "''", "'abc'", "'1' + 0"];
  for (const r of reads) compareText(r, `x = ${r} * 1\nРЕЗУЛЬТАТ = x`);
  compareText('subnormal', "РЕЗУЛЬТАТ = '1e-310' * 1");
  compareText('underflow', "РЕЗУЛЬТАТ = '1e-400' * 1");
  compareText('overflow', "РЕЗУЛЬТАТ = '1e400' * 1");
});

test('files are read and written by the runner\'s rule', () => {
  const cp1251 = Uint8Array.from([0xcf, 0xd0, 0xc8, 0xc2, 0xc5, 0xd2, 0x0d, 0x0a, 0x98, 0x0d, 0x0a]);
  const opened = api.decode(M, cp1251);
  assert.deepEqual(opened, { text: 'ПРИВЕТ\n\u0098\n', encoding: 'cp1251', lineBreak: '\r\n' });
  assert.deepEqual(api.encode(M, opened.text, opened.encoding, opened.lineBreak).bytes, cp1251);
  const utf8 = new TextEncoder().encode('\uFEFFа\rб');
  const back = api.decode(M, utf8);
  assert.deepEqual([back.encoding, back.lineBreak], ['utf-8-bom', '\r']);
  assert.deepEqual(api.encode(M, back.text, back.encoding, back.lineBreak).bytes, utf8);
  const utf16 = Uint8Array.from([0xff, 0xfe, 0x30, 0x04, 0x0a, 0x00]);
  assert.deepEqual(api.decode(M, utf16), { text: 'а\n', encoding: 'utf-16le', lineBreak: '\n' });
  assert.match(api.decode(M, Uint8Array.from([0x61, 0, 0, 0, 0x62, 0, 0, 0])).refused, /UTF-32/);
  assert.match(api.decode(M, Uint8Array.from([0x41, 0x00, 0x42, 0x43, 0x44])).refused, /не текст/);
  assert.match(api.encode(M, 'x = 1\nСООБЩИТЬ \'中\'', 'cp1251', '\n').refused, /U\+4E2D.*строке 2/);
  assert.match(api.run(M, 'x = 1\nСООБЩИТЬ \'中\'').refused, /U\+4E2D.*строке 2/);
});

// A CodeMirror stream over one line, as much of it as the lexer's highlighter uses.
class LineStream {
  constructor(string) { this.string = string; this.pos = 0; }
  eol() { return this.pos >= this.string.length; }
  next() { return this.pos < this.string.length ? this.string[this.pos++] : undefined; }
  match(text) {
    if (!this.string.startsWith(text, this.pos)) return false;
    this.pos += text.length;
    return true;
  }
  eatWhile(test) {
    const start = this.pos;
    while (!this.eol() && (test instanceof RegExp ? test.test(this.string[this.pos]) : test(this.string[this.pos]))) ++this.pos;
    return this.pos > start;
  }
  skipToEnd() { this.pos = this.string.length; }
}

// The highlighter's tokens of a text as [class, from, to], comments and all.
function highlighterTokens(text) {
  const tokens = [];
  const state = { inBrace: false };
  let offset = 0;
  for (const line of text.split('\n')) {
    const stream = new LineStream(line);
    while (!stream.eol()) {
      const start = stream.pos, wasInBrace = state.inBrace;
      const kind = scanToken(stream, state, info.keywords);
      if (kind === null) continue;
      const last = tokens[tokens.length - 1];
      if (wasInBrace && last && last[0] === 'comment') last[2] = offset + stream.pos; // one comment over lines
      else tokens.push([kind, offset + start, offset + stream.pos]);
    }
    offset += line.length + 1;
  }
  return tokens;
}

const kClassOf = (code) => {
  if (code === 0) return 'name';
  if (code === 1) return 'string';
  if (code === 2) return 'number';
  if (code === 30) return 'comment';
  return /[А-Я]/.test(info.keywords[code - 3][0]) ? 'keyword' : 'operator';
};

test("the page's highlighter reads keywords and tokens as the lexer does", () => {
  const texts = [
    'ИМЯ = ИЛИЯ + НЕТ ПОКАЗ если ЕСЛИX1 СЧЕТЕСЛИ Сумма_2 a=b =< >< 1.2.3 1e5 a / b a // b',
    'индекс = 1 { комментарий\n на двух строках } иначеИЛИ ИначеИ  цел(абс(-2))',
    "s = 'строка { // }' + 'x'; ёлка = 1",
    ...fs.readdirSync(path.join(root, 'examples')).map((f) => api.decode(M, new Uint8Array(fs.readFileSync(path.join(root, 'examples', f)))).text),
  ];
  for (const text of texts) {
    const lexer = api.tokens(M, text);
    const fault = lexer.length && lexer[lexer.length - 1][0] === -1 ? lexer.pop() : null;
    const expected = lexer.map(([code, from, to]) => [kClassOf(code), from, to]);
    let got = highlighterTokens(text);
    if (fault) {
      assert.equal(got[expected.length][0], 'invalid', `${text}: the fault`);
      got = got.slice(0, expected.length);
    }
    assert.deepEqual(got, expected, text.slice(0, 60));
  }
});

// The page's worker as the page runs it, in a node whose stack is too small for the bound: the
// engine's stack runs out first, and the worker reports the nesting fault in its own words
// instead of dying.
const inWorkerWithStack = (text, stackKb) => inWorker({ text, nestingText: info.nestingText }, stackKb);

test('the worker batches messages and ends with the outcome', () => {
  const said = inWorkerWithStack("n = 0\nПОКА n < 250 ЦИКЛ\nСООБЩИТЬ n\nn = n + 1\nКОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = n");
  assert.equal(said[0].type, 'ready');
  // The lines the page ends with: each batch's after those before it, or in their place.
  let panel = [];
  for (const batch of said.filter((m) => m.type === 'batch')) {
    if (batch.replace) panel = [];
    assert.equal(batch.before, batch.replace ? 250 - 100 : panel.length, 'the lines before the batch');
    panel.push(...batch.texts);
  }
  assert.deepEqual(panel, Array.from({ length: 100 }, (_, i) => String(150 + i))); // keepLines of the host
  assert.deepEqual(said[said.length - 1].outcome.result, { kind: 'real', text: '250' });
});

test("a stack that runs out before the bound ends the run with the nesting fault", () => {
  const deep = `x = ${'('.repeat(info.nesting - 2)}1${')'.repeat(info.nesting - 2)}`;
  assert.equal(inWorkerWithStack(deep).pop().outcome.fault, null); // a normal stack holds it
  const end = inWorkerWithStack(deep, 60).pop();
  assert.equal(end.type, 'end');
  assert.equal(end.outcome.stackOverflow, true);
  assert.equal(end.outcome.fault.runtimeError, 7);
  assert.equal(end.outcome.fault.text, info.nestingText);
});

test('a text past the size bound is refused, run or opened, in the runner\'s words', () => {
  const long = 'x'.repeat(info.maxText + 1);
  assert.deepEqual(api.run(M, long), { refused: 'текст программы слишком длинный' });
  assert.deepEqual(api.decode(M, new Uint8Array(info.maxText + 1).fill(0x20)), { refused: 'текст программы слишком длинный' });
  assert.equal(api.decode(M, new Uint8Array(1000).fill(0x20)).text.length, 1000);
});
