// The page's editor: CodeMirror 6 with line numbers, the language's highlighting (keywords read
// as the lexer reads them, by prefix and in table order: "И" of "ИМЯ" is a keyword), the check's
// marks with their tooltips, and the fault of the latest run marked at its token.
import { EditorState, StateEffect, StateField, Compartment, RangeSetBuilder } from '@codemirror/state';
import {
  EditorView, Decoration, WidgetType, keymap, lineNumbers, highlightActiveLine,
  highlightActiveLineGutter, drawSelection, hoverTooltip,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap, indentLess, indentMore } from '@codemirror/commands';
import { StreamLanguage, syntaxHighlighting, indentUnit } from '@codemirror/language';
import { classHighlighter } from '@lezer/highlight';
import { scanToken } from './lexer.js';

const highlightTags = { keyword: 'keyword', operator: 'operator', name: 'variableName', number: 'number', string: 'string', comment: 'comment', invalid: 'invalid' };

function language(keywords) {
  return StreamLanguage.define({
    name: 'ruscript',
    startState: () => ({ inBrace: false }),
    copyState: (state) => ({ inBrace: state.inBrace }),
    token: (stream, state) => {
      const kind = scanToken(stream, state, keywords);
      return kind && highlightTags[kind];
    },
    blankLine: () => {},
  });
}

// A mark at a place (a missing piece, the end of the text): a thin sign between characters.
class PlaceWidget extends WidgetType {
  constructor(kind) { super(); this.kind = kind; }
  eq(other) { return other.kind === this.kind; }
  toDOM() {
    const span = document.createElement('span');
    span.className = `cm-place cm-place-${this.kind}`;
    span.setAttribute('aria-hidden', 'true');
    return span;
  }
}

function markDecorations(doc, marks, classPrefix) {
  const builder = new RangeSetBuilder();
  const sorted = [...marks].sort((a, b) => a.from - b.from || a.to - b.to);
  for (const mark of sorted) {
    const from = Math.min(mark.from, doc.length), to = Math.min(Math.max(mark.to, from), doc.length);
    if (to > from) builder.add(from, to, Decoration.mark({ class: `${classPrefix}-${mark.kind}` }));
    else builder.add(from, from, Decoration.widget({ widget: new PlaceWidget(mark.kind), side: 1 }));
  }
  return builder.finish();
}

// A list of marks {kind, from, to, ...} with its decorations; replaced by its effect, dropped
// by an edit when `dropOnEdit`, moved with the text otherwise.
function markField(classPrefix, dropOnEdit) {
  const set = StateEffect.define();
  const field = StateField.define({
    create: () => ({ marks: [], decorations: Decoration.none }),
    update(value, tr) {
      for (const effect of tr.effects) {
        if (effect.is(set)) return { marks: effect.value, decorations: markDecorations(tr.state.doc, effect.value, classPrefix) };
      }
      if (!tr.docChanged) return value;
      if (dropOnEdit) return { marks: [], decorations: Decoration.none };
      const marks = value.marks.map((m) => ({ ...m, from: tr.changes.mapPos(m.from), to: tr.changes.mapPos(m.to) }));
      return { marks, decorations: value.decorations.map(tr.changes) };
    },
    provide: (f) => EditorView.decorations.from(f, (value) => value.decorations),
  });
  return { set, field };
}

const checkMarks = markField('cm-check', false);
const faultMark = markField('cm-fault', true);

// The marks at `pos`: those over it, and places right at it.
function marksAt(state, pos) {
  const found = [];
  for (const field of [faultMark.field, checkMarks.field]) {
    for (const mark of state.field(field).marks) {
      if ((mark.from <= pos && pos <= mark.to)) found.push(mark);
    }
  }
  return found;
}

function markTooltipText(mark) {
  const text = `Строка ${mark.line}: ${mark.kind === 'warning' ? 'Внимание: ' : ''}${mark.text}`;
  return mark.explanation ? `${text}\n${mark.explanation}` : text;
}

const markTooltips = hoverTooltip((view, pos) => {
  const marks = marksAt(view.state, pos);
  if (marks.length === 0) return null;
  return {
    pos: Math.min(...marks.map((m) => m.from)),
    end: Math.max(...marks.map((m) => m.to)),
    above: true,
    create() {
      const dom = document.createElement('div');
      dom.className = 'cm-mark-tooltip';
      dom.setAttribute('role', 'tooltip');
      for (const mark of marks) {
        const item = document.createElement('div');
        item.className = `cm-mark-tooltip-${mark.kind}`;
        item.textContent = markTooltipText(mark);
        dom.appendChild(item);
      }
      return { dom };
    },
  };
});

// The editor in `parent`. `onChange(view)` after each edit, `onCursor(marks)` with the marks
// at the cursor whenever it moves or they change; `keys` are extra bindings (the page's run
// and stop), before CodeMirror's own.
export function createEditor({ parent, label, onChange, onCursor, keys = [] }) {
  const languageSlot = new Compartment();
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightActiveLine(),
        drawSelection(),
        history(),
        indentUnit.of('    '),
        EditorState.tabSize.of(4),
        keymap.of([
          ...keys,
          { key: 'Mod-]', run: indentMore },
          { key: 'Mod-[', run: indentLess },
          ...defaultKeymap,
          ...historyKeymap,
        ]),
        languageSlot.of([]),
        syntaxHighlighting(classHighlighter),
        checkMarks.field,
        faultMark.field,
        markTooltips,
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({ 'aria-label': label, 'aria-multiline': 'true', spellcheck: 'false', autocapitalize: 'off', autocorrect: 'off' }),
        EditorView.updateListener.of((update) => {
          if (update.docChanged && onChange) onChange(update);
          if (onCursor && (update.selectionSet || update.docChanged || update.transactions.some((t) => t.effects.length > 0))) {
            onCursor(marksAt(update.state, update.state.selection.main.head));
          }
        }),
      ],
    }),
  });
  return {
    view,
    setKeywords(keywords) { view.dispatch({ effects: languageSlot.reconfigure(language(keywords)) }); },
    text: () => view.state.doc.toString(),
    length: () => view.state.doc.length,
    // A new text: the marks of the old one go with it.
    setText(text) {
      view.dispatch({
        changes: { from: 0, to: view.state.doc.length, insert: text }, selection: { anchor: 0 }, scrollIntoView: true,
        effects: [checkMarks.set.of([]), faultMark.set.of([])],
      });
    },
    setMarks(marks) { view.dispatch({ effects: checkMarks.set.of(marks) }); },
    setFault(fault) {
      const effects = [faultMark.set.of(fault ? [{ ...fault, kind: 'error' }] : [])];
      if (fault) {
        const at = Math.min(fault.from, view.state.doc.length);
        view.dispatch({ effects, selection: { anchor: at }, scrollIntoView: true });
      } else view.dispatch({ effects });
    },
    placeCursor(offset) {
      const at = Math.min(offset, view.state.doc.length);
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
      view.focus();
    },
    focus: () => view.focus(),
  };
}
