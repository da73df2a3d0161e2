// A variable's numbers over the steps of its run, drawn on a canvas as the window's plot: the
// worker reduces the history to buckets of steps (web/VariableHistory.cpp), each with its
// first, last, smallest and largest value, and a drawing gathers the buckets into the canvas's
// pixel columns and draws each column from its smallest to its largest value, joined to the
// next from its last value: the same picture as every point drawn, so no spike is lost. Labelled
// axes ("шаг", "значение"), a dashed line at the step shown, the colours of the page's look.
import { grouped } from './texts.js';

const kTicks = 5;
const kGap = 4;
const kPointsFrom = 8; // pixels between columns from which each point is drawn too

// Round values for an axis from `low` to `high`, about `count` of them: 1, 2 or 5 times a power
// of ten apart; `whole`: whole numbers only.
export function axisTicks(low, high, count, whole) {
  if (!(high >= low) || count < 1) return [];
  const rough = (high - low) / count;
  if (rough <= 0) return [low];
  const power = 10 ** Math.floor(Math.log10(rough));
  let step = [1, 2, 5].map((t) => power * t).find((s) => s >= rough) ?? power * 10;
  if (whole) step = Math.max(1, Math.round(step));
  const ticks = [];
  for (let tick = Math.ceil(low / step); tick * step <= high + step * 1e-9; ++tick) ticks.push(tick * step);
  return ticks;
}

// A number as an axis writes it: no "-0", no digits of the steps' rounding.
function numberText(value) {
  return String(Number((value === 0 ? 0 : value).toPrecision(12)));
}

export class Plot {
  constructor(canvas) {
    this.canvas = canvas;
    this.buckets = [];
    this.points = 0;
    this.complete = false;
    this.read = 0;
    this.size = 0;
    this.current = 0;
    new ResizeObserver(() => this.draw()).observe(canvas);
    matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => this.draw());
  }

  reset() {
    this.buckets = [];
    this.points = 0;
    this.complete = false;
    this.read = 0;
    this.size = 0;
    this.draw();
  }

  // An answer of the worker's (rs_plot): its buckets from `from` on replace those held.
  add({ size, read, complete, points, from, buckets }) {
    this.buckets.length = Math.min(this.buckets.length, from);
    for (const [firstStep, lastStep, first, last, low, high] of buckets) this.buckets.push({ firstStep, lastStep, first, last, low, high });
    Object.assign(this, { size, read, complete, points });
    this.draw();
  }

  setCurrent(step) {
    this.current = step;
    this.draw();
  }

  get firstStep() { return this.buckets.length ? this.buckets[0].firstStep : 0; }
  get lastStep() { return this.buckets.length ? this.buckets[this.buckets.length - 1].lastStep : 0; }

  range() {
    let low = Infinity, high = -Infinity;
    for (const b of this.buckets) {
      low = Math.min(low, b.low);
      high = Math.max(high, b.high);
    }
    const pad = high > low ? 0 : Math.max(1, Math.abs(low) * 0.1);
    return [low - pad, high + pad];
  }

  // The plot's area inside the canvas, in CSS pixels: room for the value labels on the left, the
  // step labels and the axis's name below, the value axis's name above.
  layout(context, width, height) {
    const [low, high] = this.range();
    const ticks = axisTicks(low, high, kTicks, false);
    let labels = context.measureText('значение').width;
    for (const tick of ticks) labels = Math.max(labels, context.measureText(numberText(tick)).width);
    const line = this.lineHeight;
    const left = Math.ceil(labels) + kGap * 3;
    const right = Math.ceil(context.measureText(grouped(this.lastStep)).width / 2) + kGap * 2;
    const top = line * 2 + kGap;
    const bottom = line * 2 + kGap * 3;
    return {
      left, top, width: Math.max(1, width - left - right), height: Math.max(1, height - top - bottom), low, high, ticks,
    };
  }

  xOf(area, step) {
    const steps = Math.max(1, this.lastStep - this.firstStep);
    return area.left + Math.round(((step - this.firstStep) * (area.width - 1)) / steps);
  }

  yOf(area, value) {
    const share = (value - area.low) / (area.high - area.low);
    return area.top + area.height - 1 - Math.round(share * (area.height - 1));
  }

  // The step at a point of the canvas (CSS pixels), or null outside the plot.
  stepAt(x) {
    if (!this.area || this.buckets.length === 0) return null;
    const share = Math.min(1, Math.max(0, (x - this.area.left) / Math.max(1, this.area.width - 1)));
    return this.firstStep + Math.round(share * (this.lastStep - this.firstStep));
  }

  colours() {
    const style = getComputedStyle(this.canvas);
    const get = (name) => style.getPropertyValue(name).trim();
    return { text: get('--text'), background: get('--background'), line: get('--keyword'), current: get('--number'), grid: get('--border') };
  }

  draw() {
    const canvas = this.canvas;
    const width = canvas.clientWidth, height = canvas.clientHeight;
    if (width === 0 || height === 0) return;
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    const context = canvas.getContext('2d');
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    const colours = this.colours();
    const style = getComputedStyle(canvas);
    context.font = `${style.fontSize} ${style.fontFamily}`;
    this.lineHeight = parseFloat(style.fontSize) * 1.25;
    context.fillStyle = colours.background;
    context.fillRect(0, 0, width, height);
    context.fillStyle = colours.text;
    context.textBaseline = 'middle';
    if (this.buckets.length === 0) {
      context.textAlign = 'center';
      context.fillText(this.complete ? 'Нет числовых значений' : 'Читается история…', width / 2, height / 2);
      this.area = null;
      return;
    }
    const area = this.layout(context, width, height);
    this.area = area;
    this.drawAxes(context, area, colours);
    this.drawLine(context, area, colours);
    if (!this.complete) {
      context.textAlign = 'right';
      context.fillStyle = colours.text;
      context.fillText(`прочитано ${grouped(this.read)} из ${grouped(this.size)}`, area.left + area.width - kGap, area.top + this.lineHeight / 2);
    }
  }

  drawAxes(context, area, colours) {
    context.lineWidth = 1;
    context.textAlign = 'right';
    for (const tick of area.ticks) {
      const y = this.yOf(area, tick) + 0.5;
      context.strokeStyle = colours.grid;
      context.beginPath();
      context.moveTo(area.left, y);
      context.lineTo(area.left + area.width, y);
      context.stroke();
      context.fillText(numberText(tick), area.left - kGap * 2, y);
    }
    const bottom = area.top + area.height;
    let lastRight = -Infinity;
    context.textAlign = 'center';
    for (const tick of axisTicks(this.firstStep, this.lastStep, kTicks, true)) {
      const x = this.xOf(area, tick) + 0.5;
      const text = grouped(tick);
      const half = context.measureText(text).width / 2;
      context.strokeStyle = colours.grid;
      context.beginPath();
      context.moveTo(x, area.top);
      context.lineTo(x, bottom);
      context.stroke();
      if (x - half <= lastRight + kGap) continue; // labels never overlap
      context.fillText(text, x, bottom + kGap + this.lineHeight / 2);
      lastRight = x + half;
    }
    context.strokeStyle = colours.text;
    context.beginPath();
    context.moveTo(area.left + 0.5, area.top);
    context.lineTo(area.left + 0.5, bottom + 0.5);
    context.lineTo(area.left + area.width, bottom + 0.5);
    context.stroke();
    context.textAlign = 'right';
    context.fillText('шаг', area.left + area.width, bottom + kGap * 2 + this.lineHeight * 1.5);
    context.textAlign = 'left';
    context.fillText('значение', kGap, kGap + this.lineHeight / 2);
  }

  // The buckets gathered into pixel columns, each drawn from its smallest to its largest value
  // and joined to the one before from its last value to this one's first.
  drawLine(context, area, colours) {
    const columns = [];
    for (const b of this.buckets) {
      const x = this.xOf(area, b.firstStep);
      const column = columns[columns.length - 1];
      if (!column || column.x !== x) {
        columns.push({ x, first: b.first, last: b.last, low: b.low, high: b.high });
        continue;
      }
      column.last = b.last;
      column.low = Math.min(column.low, b.low);
      column.high = Math.max(column.high, b.high);
    }
    if (this.current >= this.firstStep && this.current <= this.lastStep + 1) {
      const x = Math.min(this.xOf(area, this.current), area.left + area.width - 1) + 0.5;
      context.strokeStyle = colours.current;
      context.setLineDash([4, 3]);
      context.beginPath();
      context.moveTo(x, area.top);
      context.lineTo(x, area.top + area.height);
      context.stroke();
      context.setLineDash([]);
    }
    context.strokeStyle = colours.line;
    context.lineWidth = 1.5;
    context.beginPath();
    columns.forEach((column, i) => {
      const y = this.yOf(area, column.first);
      if (i === 0) context.moveTo(column.x, y);
      else context.lineTo(column.x, y);
      if (column.low !== column.high) {
        context.moveTo(column.x, this.yOf(area, column.low));
        context.lineTo(column.x, this.yOf(area, column.high));
      }
      context.moveTo(column.x, this.yOf(area, column.last));
    });
    context.stroke();
    const roomy = this.points === this.buckets.length && columns.length * kPointsFrom <= area.width;
    if (!roomy) return;
    context.fillStyle = colours.line;
    for (const column of columns) {
      context.beginPath();
      context.arc(column.x, this.yOf(area, column.last), 2.5, 0, 2 * Math.PI);
      context.fill();
    }
  }
}
