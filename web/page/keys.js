// A key as the page's table of keys names it: the modifiers held, in the order Ctrl, Shift,
// Alt, then the key ("Ctrl Shift F7", "Alt Home"); Ctrl+O and Ctrl+S by the key's place,
// whatever the keyboard's layout.
const kLetters = { KeyO: 'o', KeyS: 's' };

export function keyName(event) {
  const ctrl = event.ctrlKey || event.metaKey;
  const key = kLetters[event.code] && ctrl ? kLetters[event.code] : event.key;
  return [ctrl && 'Ctrl', event.shiftKey && 'Shift', event.altKey && 'Alt', key].filter(Boolean).join(' ');
}
