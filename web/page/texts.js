// The texts in which the page tells of a run, in the window's words.

// A number with its thousands apart, as Russian writes it: "1 234 567" (no-break spaces).
export function grouped(number) {
  return String(number).replace(/\B(?=(\d{3})+(?!\d))/g, '\u00A0');
}

// The form of a noun after `count`: 1 шаг, 2 шага, 5 шагов, 21 шаг.
export function counted(count, one, few, many) {
  const last = count % 10, lastTwo = count % 100;
  if (last === 1 && lastTwo !== 11) return one;
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return few;
  return many;
}

// "Выполняется… 1 234 567 шагов, 2,1 с"
export function progressText(steps, ms) {
  const seconds = (ms / 1000).toFixed(1).replace('.', ',');
  return `Выполняется… ${grouped(steps)} ${counted(steps, 'шаг', 'шага', 'шагов')}, ${seconds} с`;
}

// "Строка N: text", as the output panel and the line under the editor write a fault.
export function lineText(line, text) {
  return line ? `Строка ${line}: ${text}` : text;
}

// " (всего 10 485 760 символов)": a cut text's whole length.
export function lengthNote(length) {
  return ` (всего ${grouped(length)} ${counted(length, 'символ', 'символа', 'символов')})`;
}

// A text of `length` characters, of which `text` holds at least the first `longest`: cut there,
// with its length, when it is longer.
export function cutText(text, length, longest) {
  return length <= longest ? text : `${text.slice(0, longest)}…${lengthNote(length)}`;
}

// A message as the panel shows it: cut after 1,000 characters, with its length.
export const kLongestLine = 1000;
export function panelText(text, length) {
  return cutText(text, length, kLongestLine);
}

// "Записывается… 1 234 567 шагов, 2,1 с": a recorded run's steps so far, and its time.
export function recordingText(steps, ms) {
  return progressText(steps, ms).replace('Выполняется…', 'Записывается…');
}

// "——— Запуск в 12:34:56 ———"
export function runStartText(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `——— Запуск в ${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())} ———`;
}

// "Не удалось открыть файл NAME: cause"
export function fileFailure(action, name, cause) {
  return `Не удалось ${action} файл ${name}: ${cause}`;
}
