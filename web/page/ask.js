// Questions, as the window's boxes: a text and its buttons ([value, label], the first one
// focused), and a read-only field to copy from when given; the answer is the value of the
// button pressed ('' for Esc).
const $ = (id) => document.getElementById(id);
const dialog = $('ask');

export function ask(text, buttons, field = null) {
  $('ask-text').textContent = text;
  const input = $('ask-field');
  input.hidden = field === null;
  input.value = field ?? '';
  const row = $('ask-buttons');
  row.replaceChildren(...buttons.map(([value, label]) => {
    const button = document.createElement('button');
    button.value = value;
    button.textContent = label;
    return button;
  }));
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true });
    dialog.returnValue = '';
    dialog.showModal();
    if (field !== null) input.select();
    else row.firstElementChild.focus();
  });
}
