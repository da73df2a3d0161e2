// Travel through a recorded run, as the window goes through its recording: the window's commands
// asked of the worker that keeps the recording (web/Travel.cpp), one after another from the
// place the one before reached, and each place shown as a pause there shows it: the
// statement's span marked in the editor, the line under it ("Строка N: следующий оператор", or
// the text that produced a value and the value), the variables at the place with the one the
// step before changed standing out, the run's output after the place greyed, the timeline.
import { cutText, lengthNote, lineText } from './texts.js';

const kLongestShown = 200; // of a value's text and of the text that made it, under the editor

// A value as a pause shows it: a string in quotes, so that its blanks, or its emptiness, show.
export function shownValueText({ text, length, kind }) {
  if (kind !== 'string') return cutText(text, length, kLongestShown);
  if (length <= kLongestShown) return `'${text}'`;
  return `'${text.slice(0, kLongestShown)}…'${lengthNote(length)}`;
}

export class Travel {
  constructor({ runner, editor, output, timeline, variables, setStatus, onShown }) {
    Object.assign(this, { runner, editor, output, timeline, variables, setStatus, onShown });
    this.info = null;
    this.chain = Promise.resolve();
    this.wanted = null; // the latest step the slider asks for, while one is asked
    this.sliding = false;
  }

  get active() { return this.info !== null; }
  get atEnd() { return this.view ? this.view.atEnd : false; }

  // A recorded run has ended: its recording (outcome.recording), its fault, and the text it ran.
  begin(info, fault, text, stopNote) {
    this.info = info;
    this.fault = fault;
    this.text = text;
    this.stopNote = stopNote;
    this.place = { step: 1, value: 0 };
    this.view = null;
    this.timeline.show(info.steps, info.note);
  }

  // A command from the place the one before reached (web/Travel.cpp's rs_travel): the view
  // shown, {none} when the command goes nowhere, or null once the recording is gone.
  go(command, extra = {}) {
    const job = this.chain.then(() => this.ask(command, extra));
    this.chain = job.catch(() => {});
    return job;
  }

  async ask(command, extra) {
    if (!this.info) return null;
    const request = { command, ...this.place, breakpoints: this.editor.breakpoints(), ...extra };
    const reply = await this.runner.ask('travel', request);
    if (!reply || !this.info) return null;
    const view = reply.answer;
    if (view.none || view.refused) return view;
    this.lastMs = reply.ms;
    this.show(view);
    return view;
  }

  // The slider's step: only the latest one asked while one is on its way.
  showStep(step) {
    this.wanted = step;
    if (this.sliding) return;
    this.sliding = true;
    const next = () => {
      const wanted = this.wanted;
      this.wanted = null;
      this.go('show', { step: wanted, value: 0 }).then(() => {
        if (this.wanted !== null && this.info) next();
        else this.sliding = false;
      });
    };
    next();
  }

  show(view) {
    this.view = view;
    this.place = { step: view.step, value: view.value };
    let status;
    if (view.atEnd) {
      this.editor.setStep(null);
      if (view.atFault && this.fault) {
        if (this.fault.from !== null) this.editor.moveCursor(this.fault.from);
        status = lineText(this.fault.line, this.fault.text) + (this.stopNote ? `. ${this.stopNote}` : '');
      } else {
        status = 'Конец выполнения';
      }
    } else {
      this.editor.setStep({ from: view.from, to: view.to });
      if (view.kind === 'statement') {
        status = lineText(view.line, 'следующий оператор');
      } else {
        const span = this.text.slice(view.from, view.to);
        status = `${cutText(span.slice(0, kLongestShown), span.length, kLongestShown)} → ${shownValueText(view.shown)}`;
      }
    }
    this.variables.show(view.vars, view.changed);
    this.output.showUpTo(view.atEnd ? null : view.messages);
    this.timeline.showStep(view.step);
    this.setStatus(status, view.atEnd && view.atFault);
    this.onShown(view);
  }

  // The recording is let go (an edit, a new run): nothing of it stays shown.
  end() {
    if (!this.info) return;
    this.info = null;
    this.view = null;
    this.wanted = null;
    this.editor.setStep(null);
    this.variables.hide();
    this.output.showUpTo(null);
    this.timeline.hide();
  }
}
