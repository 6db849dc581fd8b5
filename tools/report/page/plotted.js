// What the chart can draw of every material, kept as columns (typed arrays) so that a change
// of the filter or the axes runs over numbers rather than over the materials' records: for a
// property on a scale, each material's value (a range's middle), the ends of its span, and
// whether it is a span; NaN where it cannot be drawn. Each column set is built once, the first
// time its property, scale and units are drawn.
'use strict';

const { baseIndex, shownUnits, FAMILIES } = require('properties');

function createPlotted(materials, columns) {
  const cache = new Map();

  function drawn(property, log, textbook) {
    const key = `${property.key}|${log}|${textbook}`;
    if (cache.has(key)) return cache.get(key);
    const n = materials.length;
    const value = new Float64Array(n);
    const low = new Float64Array(n);
    const high = new Float64Array(n);
    const span = new Uint8Array(n);
    const numbers = columns.numbers.get(property.key);
    const { factor } = shownUnits(property, textbook);
    const base = baseIndex.get(property.key);
    for (let i = 0; i < n; ++i) {
      const v = factor === 1 ? numbers[i] : numbers[i] / factor;
      if (v === v) {
        const ok = !log || v > 0;
        value[i] = low[i] = high[i] = ok ? v : NaN;
        continue;
      }
      const range = base === undefined ? null : materials[i].ranges[base];
      if (range === null) {
        value[i] = low[i] = high[i] = NaN;
        continue;
      }
      const lowEnd = range[0] / factor;
      const highEnd = range[1] / factor;
      if (log && lowEnd <= 0) {
        value[i] = low[i] = high[i] = NaN;
        continue;
      }
      value[i] = log ? Math.sqrt(lowEnd) * Math.sqrt(highEnd) : lowEnd / 2 + highEnd / 2;
      low[i] = lowEnd;
      high[i] = highEnd;
      span[i] = 1;
    }
    const set = { value, low, high, span };
    cache.set(key, set);
    return set;
  }

  // The passing materials (their places in the data) that have both axes, and the chart's extent over them.
  function plottedOf(passing, onX, onY) {
    const indices = new Int32Array(passing.length);
    let count = 0;
    let spans = 0;
    const ends = [Infinity, -Infinity, Infinity, -Infinity];
    for (const i of passing) {
      if (onX.value[i] !== onX.value[i] || onY.value[i] !== onY.value[i]) continue;
      indices[count++] = i;
      if (onX.span[i] || onY.span[i]) spans += 1;
      if (onX.low[i] < ends[0]) ends[0] = onX.low[i];
      if (onX.high[i] > ends[1]) ends[1] = onX.high[i];
      if (onY.low[i] < ends[2]) ends[2] = onY.low[i];
      if (onY.high[i] > ends[3]) ends[3] = onY.high[i];
    }
    return { indices: indices.subarray(0, count), spans, ends };
  }

  // Many materials: one mark for each cell of the plot and family, with how many it holds and,
  // for a cell of one material, which. `space.in` gives a point's pixels from the lower left.
  function cellsOf(plotted, onX, onY, space, grid, width, height) {
    const [columnsAcross, rowsUp] = grid;
    const size = FAMILIES.length * columnsAcross * rowsUp;
    const counts = new Int32Array(size);
    const first = new Int32Array(size);
    const family = columns.family;
    for (const i of plotted.indices) {
      const u = space.u(onX.value[i]);
      const v = space.v(onY.value[i]);
      const a = Math.max(0, Math.min(columnsAcross - 1, Math.floor((u / width) * columnsAcross)));
      const b = Math.max(0, Math.min(rowsUp - 1, Math.floor((v / height) * rowsUp)));
      const cell = (family[i] * columnsAcross + a) * rowsUp + b;
      if (counts[cell]++ === 0) first[cell] = i;
    }
    const cells = [];
    let most = 0;
    for (let cell = 0; cell < size; ++cell) {
      const count = counts[cell];
      if (!count) continue;
      const b = cell % rowsUp;
      const a = Math.floor(cell / rowsUp) % columnsAcross;
      const f = Math.floor(cell / (rowsUp * columnsAcross));
      cells.push({ family: f, a, b, count, index: count === 1 ? first[cell] : -1,
        u: ((a + 0.5) / columnsAcross) * width, v: ((b + 0.5) / rowsUp) * height });
      if (count > most) most = count;
    }
    return { cells, most };
  }

  return { drawn, plottedOf, cellsOf };
}

module.exports = { createPlotted };
