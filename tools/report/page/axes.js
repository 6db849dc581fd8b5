// The chart's axes: their range, worked out in the scale's own terms (powers of ten on a log
// scale) so that no end overflows, and their ticks: plain numbers where every tick can be one
// (0.01, 1000), else every tick a power of ten (10⁻¹⁴) or, on a linear axis, a common factor
// ×10ⁿ in the axis title. The ticks are given to the chart as values with their labels.
'use strict';

const { formatted, superscriptInteger, PLAIN_LOW, PLAIN_HIGH } = require('format');

const low = (values) => values.reduce((a, b) => (b < a ? b : a), Infinity);
const high = (values) => values.reduce((a, b) => (b > a ? b : a), -Infinity);
const MOST_TICKS = 12;

function extent(lows, highs, log) {
  const a = low(lows);
  const b = high(highs);
  if (log) {
    const la = Math.log10(a) - 0.2;
    const lb = Math.min(Math.log10(b) + 0.2, Math.log10(Number.MAX_VALUE) - 0.001);
    return [Math.pow(10, Math.max(la, -323)), Math.pow(10, Math.max(lb, la + 0.4))];
  }
  const span = b / 2 - a / 2;
  const pad = span * 0.1 || Math.abs(b) * 0.05 || 1;
  // Magnitudes that are never negative are read against zero on a linear scale, as a textbook
  // draws them: the axis starts there, however far above it the smallest value lies.
  const start = a >= 0 ? 0 : a - pad;
  const end = Math.min(b + pad, Number.MAX_VALUE);
  return [Math.max(start, -Number.MAX_VALUE), end];
}

const plainRange = (values) => values.every((v) => v === 0 || (Math.abs(v) >= PLAIN_LOW && Math.abs(v) < PLAIN_HIGH));

function logTicks([a, b]) {
  const first = Math.ceil(Math.log10(a) - 1e-9);
  const last = Math.floor(Math.log10(b) + 1e-9);
  if (last - first >= 3) {
    const every = Math.ceil((last - first + 1) / MOST_TICKS);
    const powers = [];
    for (let n = first; n <= last; n += every) powers.push(n);
    const values = powers.map((n) => Math.pow(10, n));
    if (plainRange(values)) return { values, labels: values.map((v) => formatted(v, 'plain')) };
    return { values, labels: powers.map((n) => `10${superscriptInteger(n)}`) };
  }
  // A few decades or less: steps of 1, 2 and 5, or of every digit.
  for (const steps of [[1, 2, 5], [1, 2, 3, 4, 5, 6, 7, 8, 9]]) {
    const values = [];
    for (let n = first - 1; n <= last; ++n) {
      for (const s of steps) {
        const v = s * Math.pow(10, n);
        if (v >= a && v <= b) values.push(v);
      }
    }
    if (values.length >= 3 || steps.length === 9) {
      const notation = plainRange(values) ? 'plain' : 'power';
      return { values, labels: values.map((v) => formatted(v, notation)) };
    }
  }
  return { values: [], labels: [] };
}

function linearTicks([a, b]) {
  const span = b / 2 - a / 2;
  const rough = (span * 2) / 6;
  const magnitude = Math.pow(10, Math.floor(Math.log10(rough)));
  const step = [1, 2, 5, 10].map((s) => s * magnitude).find((s) => rough <= s * 1.5) || 10 * magnitude;
  const values = [];
  for (let v = Math.ceil(a / step) * step; v <= b + step * 1e-9 && values.length < 50; v += step) values.push(Math.abs(v) < step * 1e-9 ? 0 : v);
  if (plainRange(values)) return { values, labels: values.map((v) => formatted(v, 'plain')) };
  const largest = high(values.map(Math.abs));
  const k = Math.floor(Math.log10(largest));
  const scale = Math.pow(10, k);
  return {
    values,
    labels: values.map((v) => String(Number((v / scale).toPrecision(4)))),
    factor: `\u00d710${superscriptInteger(k)}`,
  };
}

// Vega's label of a tick: the tick's value picked out by the points between the ticks.
function labelExpression(values, labels, log) {
  if (!values.length) return "''";
  let expression = `'${labels[labels.length - 1]}'`;
  for (let i = values.length - 2; i >= 0; --i) {
    const between = log ? Math.sqrt(values[i]) * Math.sqrt(values[i + 1]) : values[i] / 2 + values[i + 1] / 2;
    expression = `datum.value < ${between} ? '${labels[i]}' : ${expression}`;
  }
  return expression;
}

function axisOf(domain, log) {
  const ticks = log ? logTicks(domain) : linearTicks(domain);
  return {
    axis: { values: ticks.values, labelExpr: labelExpression(ticks.values, ticks.labels, log), labelOverlap: false },
    factor: ticks.factor || '',
    labels: ticks.labels,
  };
}

module.exports = { extent, axisOf };
