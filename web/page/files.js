// The program's file as the page has it: opened from the computer, saved as a download in the
// encoding and with the line breaks it came with (a new text: UTF-8 with LF), and the unsaved
// text kept in the browser's storage as it is typed, so that it can be offered back after the
// tab is closed.
import { fileFailure } from './texts.js';

export const kNewFile = { name: 'программа.txt', encoding: 'utf-8', lineBreak: '\n' };

const kStoreKey = 'ruscript.unsaved';
// The browser keeps some 5 million characters a site; a longer text is not copied.
const kLongestCopy = 4 * 1024 * 1024;

// Reads a File by the runner's rule: {text, file: {name, encoding, lineBreak}} or {error}.
export async function openFile(file, checker, maxText) {
  const failed = (cause) => ({ error: fileFailure('открыть', file.name, cause) });
  if (file.size > maxText * 4) return failed('текст программы слишком длинный');
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return failed('его не удалось прочитать');
  }
  const answer = await checker.decode(bytes);
  if (answer.refused) return failed(answer.refused);
  return { text: answer.text, file: { name: file.name, encoding: answer.encoding, lineBreak: answer.lineBreak } };
}

// The text as the file's bytes, handed to the browser as a download: null, or the error.
export async function saveFile(text, file, checker) {
  const answer = await checker.encode(text, file.encoding, file.lineBreak);
  if (answer.refused) return fileFailure('записать', file.name, answer.refused);
  const url = URL.createObjectURL(new Blob([answer.bytes], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = file.name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  return null;
}

// The copy of the unsaved text in the browser's storage.
export const unsaved = {
  // {text, file, time}, null when none is kept, or {damaged: true} for an entry that is no
  // copy (the storage changed by hand, or cut short).
  read() {
    let kept;
    try {
      kept = localStorage.getItem(kStoreKey);
    } catch {
      return null; // storage closed: nothing kept
    }
    if (kept === null) return null;
    try {
      const copy = JSON.parse(kept);
      if (copy && typeof copy.text === 'string') {
        const file = copy.file && typeof copy.file === 'object' && typeof copy.file.name === 'string' ? copy.file : null;
        return { text: copy.text, file, time: Number(copy.time) || Date.now() };
      }
    } catch { /* damaged */ }
    return { damaged: true };
  },
  // null, or why the copy could not be kept.
  write(text, file) {
    if (text.length > kLongestCopy) {
      this.forget();
      return 'текст слишком длинный для хранилища браузера';
    }
    try {
      localStorage.setItem(kStoreKey, JSON.stringify({ text, file, time: Date.now() }));
      return null;
    } catch {
      this.forget();
      return 'хранилище браузера переполнено или закрыто';
    }
  },
  forget() {
    try { localStorage.removeItem(kStoreKey); } catch { /* storage closed: nothing kept */ }
  },
};
