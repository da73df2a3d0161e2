// The timeline under the editor, as the window's: to the start, back, the slider over every
// step of the recorded run, forward, to the end, and "шаг 1 234 из 98 765" (with "⚠" when the
// recording could not keep every step, or the run was stopped early: its note is the hint).
// Dragging the slider asks for the steps it passes; only the latest one asked waits.
import { grouped } from './texts.js';

export function stepOfText(step, count) {
  return `шаг ${grouped(step)} из ${grouped(count)}`;
}

export class Timeline {
  constructor({ bar, slider, label, onStep }) {
    this.bar = bar;
    this.slider = slider;
    this.label = label;
    this.onStep = onStep;
    this.count = 0;
    this.note = '';
    slider.addEventListener('input', () => {
      const step = Number(slider.value);
      this.showText(step);
      this.onStep(step);
    });
  }

  show(count, note) {
    this.count = count;
    this.note = note;
    this.slider.max = String(Math.max(count, 1));
    this.slider.disabled = count <= 1;
    this.bar.hidden = false;
  }

  hide() {
    this.bar.hidden = true;
    this.count = 0;
  }

  showStep(step) {
    this.slider.value = String(step);
    this.showText(step);
  }

  showText(step) {
    const text = stepOfText(step, this.count) + (this.note ? ' ⚠' : '');
    this.label.textContent = text;
    this.label.title = this.note;
    this.slider.setAttribute('aria-valuetext', this.note ? `${text}. ${this.note}` : text);
  }
}
