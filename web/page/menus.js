// The page's menus, as the window's: a button opens its list of commands under it; Esc, a
// click elsewhere or a command closes it; the arrows go from item to item. `onCommand(item)`
// for the item chosen.
export function menu(button, list, onCommand) {
  const items = () => [...list.querySelectorAll('[role^="menuitem"]')];
  const close = (focus) => {
    list.hidden = true;
    button.setAttribute('aria-expanded', 'false');
    if (focus) button.focus();
  };
  button.addEventListener('click', () => {
    if (!list.hidden) return close(false);
    const box = button.getBoundingClientRect();
    list.style.left = `${Math.max(0, Math.min(box.left, window.innerWidth - 320))}px`;
    list.style.top = `${box.bottom + 2}px`;
    list.hidden = false;
    button.setAttribute('aria-expanded', 'true');
    items()[0].focus();
  });
  list.addEventListener('click', (event) => {
    const item = event.target.closest('[role^="menuitem"]');
    if (!item) return;
    close(false);
    onCommand(item);
  });
  list.addEventListener('keydown', (event) => {
    const all = items();
    const at = all.indexOf(document.activeElement);
    if (event.key === 'Escape') { event.preventDefault(); event.stopPropagation(); close(true); }
    else if (event.key === 'ArrowDown') { event.preventDefault(); all[(at + 1) % all.length].focus(); }
    else if (event.key === 'ArrowUp') { event.preventDefault(); all[(at - 1 + all.length) % all.length].focus(); }
    else if (event.key === 'Tab') close(false);
  });
  document.addEventListener('pointerdown', (event) => {
    if (!list.hidden && !list.contains(event.target) && !button.contains(event.target)) close(false);
  });
}
