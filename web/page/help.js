// The help pane, as the window's: the page's own part and the language's reference (made from
// app/help/language.txt when the site is built, web/site.js), a table of contents, a search
// that keeps the entries that speak of the query and selects its next occurrence, and an entry
// opened by its anchor (F1 on a word, "Подробнее" on a fault).
export class HelpPane {
  constructor({ dialog, contents, scroll, search, found, index }) {
    Object.assign(this, { dialog, contents, scroll, search, found });
    // What the search looks in, by anchor: the reference's entries, and the page's own part.
    this.texts = new Map(index.map((e) => [e.anchor, e.text.toLocaleLowerCase('ru')]));
    const own = scroll.querySelector('#help-page');
    if (own) this.texts.set('help-page', own.textContent.toLocaleLowerCase('ru'));
    this.current = null; // the occurrence found last
    contents.addEventListener('click', (event) => {
      const link = event.target.closest('a[data-anchor]');
      if (!link) return;
      event.preventDefault();
      this.showAnchor(link.dataset.anchor);
    });
    search.addEventListener('input', () => this.filter());
    search.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') { event.preventDefault(); this.findNext(); }
    });
  }

  // Opens the pane at an entry (none or unknown: where it was).
  open(anchor) {
    if (!this.dialog.open) this.dialog.showModal();
    if (anchor) this.showAnchor(anchor);
  }

  showAnchor(anchor) {
    const target = this.scroll.querySelector(`a[name="${CSS.escape(anchor)}"], #${CSS.escape(anchor)}`);
    if (!target) return;
    target.scrollIntoView({ block: 'start' });
    for (const link of this.contents.querySelectorAll('[aria-current]')) link.removeAttribute('aria-current');
    this.contents.querySelector(`a[data-anchor="${CSS.escape(anchor)}"]`)?.setAttribute('aria-current', 'true');
    this.dialog.dataset.shown = anchor; // a sign for the tests
  }

  // The contents keep the entries that speak of the query, and their sections.
  filter() {
    const wanted = this.search.value.trim().toLocaleLowerCase('ru');
    let section = null, sectionShown = false;
    const finishSection = () => { if (section) section.hidden = !sectionShown; };
    for (const item of this.contents.querySelectorAll('li')) {
      const text = this.texts.get(item.firstElementChild.dataset.anchor) ?? '';
      const shown = wanted === '' || text.includes(wanted);
      if (item.classList.contains('section')) {
        finishSection();
        section = item;
        sectionShown = shown;
      } else {
        item.hidden = !shown;
        sectionShown ||= shown;
      }
    }
    finishSection();
    this.found.textContent = '';
    this.current = null;
    this.mark(null);
    if (wanted) this.findNext();
  }

  // The occurrence found is marked as a highlight (the selection would take the focus from the
  // search field while it is typed in).
  mark(range) {
    this.current = range;
    if (!window.CSS || !CSS.highlights) return;
    if (range) CSS.highlights.set('help-found', new Highlight(range));
    else CSS.highlights.delete('help-found');
  }

  // The next occurrence of the query after the selection, from the beginning again at the end.
  findNext() {
    const wanted = this.search.value.trim().toLocaleLowerCase('ru');
    if (!wanted) return;
    const range = this.find(wanted, this.current) || this.find(wanted, null);
    this.found.textContent = range ? '' : 'Не найдено';
    this.mark(range);
    if (range) range.startContainer.parentElement.scrollIntoView({ block: 'center' });
  }

  find(wanted, after) {
    const walker = document.createTreeWalker(this.scroll, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      let from = 0;
      if (after) {
        const order = after.endContainer.compareDocumentPosition(node);
        if (node === after.endContainer) from = after.endOffset;
        else if (!(order & Node.DOCUMENT_POSITION_FOLLOWING)) continue;
      }
      const at = node.textContent.toLocaleLowerCase('ru').indexOf(wanted, from);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + wanted.length);
      return range;
    }
    return null;
  }
}
