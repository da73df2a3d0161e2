// The page's editor: CodeMirror 6 with line numbers, the language's highlighting (keywords read
// as the lexer reads them, by prefix and in table order: "И" of "ИМЯ" is a keyword), the check's
// marks with their tooltips, the fault of the latest run marked at its token, the step of a
// recorded run that is shown, breakpoints (a click on a line's number), and how often each
// line ran.
import { EditorState, StateEffect, StateField, Compartment, RangeSet, RangeSetBuilder } from '@codemirror/state';
import {
  EditorView, Decoration, WidgetType, GutterMarker, keymap, lineNumbers, gutter,
  highlightActiveLine, highlightActiveLineGutter, drawSelection, hoverTooltip,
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
const stepMark = markField('cm-step', true);

// Breakpoints: a red dot before a line's number, moved with its line as the text is edited.
class BreakpointMarker extends GutterMarker {
  toDOM() {
    const dot = document.createElement('span');
    dot.className = 'cm-breakpoint-dot';
    dot.textContent = '●';
    dot.setAttribute('aria-hidden', 'true');
    return dot;
  }
}
const breakpointMarker = new BreakpointMarker();
const setBreakpoint = StateEffect.define(); // {at: a line's start, on}
const breakpointField = StateField.define({
  create: () => RangeSet.empty,
  update(set, tr) {
    set = set.map(tr.changes);
    for (const effect of tr.effects) {
      if (!effect.is(setBreakpoint)) continue;
      const { at, on } = effect.value;
      set = set.update({ filter: (from) => tr.state.doc.lineAt(from).number !== tr.state.doc.lineAt(at).number });
      if (on) set = set.update({ add: [breakpointMarker.range(at)] });
    }
    return set;
  },
});

// The breakpoints' lines, each once, in order.
function breakpointLines(state) {
  const lines = new Set();
  for (let it = state.field(breakpointField).iter(); it.value; it.next()) lines.add(state.doc.lineAt(it.from).number);
  return [...lines].sort((a, b) => a - b);
}

// Line counts: a cell after the line's number with how often the line ran, shaded by it (five
// shades, from the least to the most, as the window's).
const setCounts = StateEffect.define(); // Map line -> count, or null
const countsField = StateField.define({
  create: () => null,
  update(counts, tr) {
    for (const effect of tr.effects) if (effect.is(setCounts)) return effect.value;
    return tr.docChanged ? null : counts;
  },
});
const kHeats = 5;
class CountMarker extends GutterMarker {
  constructor(count, heat) { super(); this.count = count; this.heat = heat; this.elementClass = `cm-heat cm-heat-${heat}`; }
  eq(other) { return other.count === this.count && other.heat === this.heat; }
  toDOM() { return document.createTextNode(String(this.count)); }
}
const countsGutter = gutter({
  class: 'cm-counts',
  lineMarker(view, line) {
    const counts = view.state.field(countsField);
    if (!counts) return null;
    const count = counts.map.get(view.state.doc.lineAt(line.from).number);
    if (!count) return null;
    const heat = Math.min(kHeats, Math.max(1, Math.ceil((Math.min(count, counts.most) * kHeats) / counts.most)));
    return new CountMarker(count, heat);
  },
  lineMarkerChange: (update) => update.startState.field(countsField) !== update.state.field(countsField),
  initialSpacer: () => new CountMarker(99999, 1),
  updateSpacer: (spacer, update) => {
    const counts = update.state.field(countsField);
    return counts ? new CountMarker(counts.most, 1) : spacer;
  },
});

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
export function createEditor({ parent, label, onChange, onCursor, onBreakpointClick, keys = [] }) {
  const languageSlot = new Compartment();
  const countsSlot = new Compartment();
  // A click on a line's number, or beside it, toggles the line's breakpoint.
  const toggleOnClick = {
    mousedown(view, line) {
      onBreakpointClick(view.state.doc.lineAt(line.from).number);
      return true;
    },
  };
  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        breakpointField,
        gutter({
          class: 'cm-breakpoints',
          markers: (view) => view.state.field(breakpointField),
          initialSpacer: () => breakpointMarker,
          domEventHandlers: toggleOnClick,
        }),
        lineNumbers({ domEventHandlers: toggleOnClick }),
        countsField,
        countsSlot.of([]),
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
        stepMark.field,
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
        effects: [checkMarks.set.of([]), faultMark.set.of([]), stepMark.set.of([])],
      });
    },
    // The place of a recorded run that is shown: its span marked and scrolled to, the cursor
    // at its start; null lets go of it.
    setStep(span) {
      if (!span) {
        view.dispatch({ effects: stepMark.set.of([]) });
        return;
      }
      const at = Math.min(span.from, view.state.doc.length);
      view.dispatch({
        effects: [stepMark.set.of([{ from: span.from, to: span.to, kind: 'mark' }]), EditorView.scrollIntoView(at, { y: 'nearest', yMargin: 40 })],
        selection: { anchor: at },
      });
    },
    breakpoints: () => breakpointLines(view.state),
    // Sets or clears the breakpoint of line `line` (1 is the first).
    setBreakpoint(line, on) {
      const at = view.state.doc.line(Math.min(Math.max(line, 1), view.state.doc.lines)).from;
      view.dispatch({ effects: setBreakpoint.of({ at, on }) });
    },
    cursorLine: () => view.state.doc.lineAt(view.state.selection.main.head).number,
    cursor: () => view.state.selection.main.head,
    // How often each line ran ([[line, count], ...]), or null to hide the counts.
    setLineCounts(counts) {
      const value = counts ? { map: new Map(counts), most: counts.reduce((most, [, n]) => Math.max(most, n), 1) } : null;
      view.dispatch({ effects: [setCounts.of(value), countsSlot.reconfigure(value ? countsGutter : [])] });
    },
    setMarks(marks) { view.dispatch({ effects: checkMarks.set.of(marks) }); },
    setFault(fault) {
      const effects = [faultMark.set.of(fault ? [{ ...fault, kind: 'error' }] : [])];
      if (fault) {
        const at = Math.min(fault.from, view.state.doc.length);
        view.dispatch({ effects, selection: { anchor: at }, scrollIntoView: true });
      } else view.dispatch({ effects });
    },
    // The cursor at `offset`, in sight, the focus where it was.
    moveCursor(offset) {
      view.dispatch({ selection: { anchor: Math.min(offset, view.state.doc.length) }, scrollIntoView: true });
    },
    placeCursor(offset) {
      const at = Math.min(offset, view.state.doc.length);
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
      view.focus();
    },
    focus: () => view.focus(),
  };
}
