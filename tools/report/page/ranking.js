// The ranking beside the chart: the materials that pass, best first by the view's index
// (highest Y^a/X, or lowest X/Y^a), in the index's own units.
'use strict';

const { byId, element } = require('dom');
const { meritUnit } = require('indices');
const { shownUnits } = require('properties');
const { nthSmallest } = require('order');
const { formatted, notationFor } = require('format');

const MOST_RANKED = 200;

// The index of every passing material (by its place in the data) from the columns of
// numbers; NaN where it has none.
function meritValues(indices, merit, columns) {
  const xs = columns.numbers.get(merit.x.key);
  const ys = columns.numbers.get(merit.y.key);
  const xFactor = shownUnits(merit.x, merit.textbook).factor;
  const yFactor = shownUnits(merit.y, merit.textbook).factor;
  const a = merit.exponent;
  const values = new Float64Array(indices.length);
  for (let k = 0; k < indices.length; ++k) {
    const x = xs[indices[k]] / xFactor;
    const y = ys[indices[k]] / yFactor;
    const v = x > 0 && y >= 0 ? Math.pow(y, a) / x : NaN;
    values[k] = merit.low ? (v > 0 ? 1 / v : NaN) : v;
  }
  return values;
}

// The best `most` of the passing materials that have the index, best first (equals in the
// data's order), and how many have it. Only the best are sorted: the rest are cut off at the
// value the `most`-th best has.
function rankedBy(materials, indices, merit, columns, most) {
  const values = meritValues(indices, merit, columns);
  const finite = new Float64Array(values.length);
  let count = 0;
  for (const v of values) if (Number.isFinite(v)) finite[count++] = v;
  let cut = merit.low ? Infinity : -Infinity;
  if (count > most) cut = nthSmallest(finite.subarray(0, count), merit.low ? most - 1 : count - most);
  const ranked = [];
  for (let k = 0; k < indices.length; ++k) {
    const value = values[k];
    if (Number.isFinite(value) && (merit.low ? value <= cut : value >= cut)) {
      ranked.push({ name: materials[indices[k]].name, merit: value, index: indices[k] });
    }
  }
  const order = merit.low ? (p, q) => p.merit - q.merit : (p, q) => q.merit - p.merit;
  return { ranked: ranked.sort((p, q) => order(p, q) || p.index - q.index).slice(0, most), count };
}

function fillRanking(materials, screen, merit, columns) {
  const passing = screen.passing;
  const list = byId('ranking');
  list.replaceChildren();
  byId('ranking-heading').textContent = merit ? `Ranking by ${merit.name}` : 'Ranking';
  byId('ranking-unit').textContent = '';
  if (!merit) {
    list.appendChild(element('li', 'Choose a merit index to rank the materials.', 'hint'));
    return;
  }
  const { ranked: listed, count } = rankedBy(materials, screen.indices, merit, columns, MOST_RANKED);
  const best = merit.low ? 'lowest first' : 'highest first';
  byId('ranking-unit').textContent =
    `${merit.name}${merit.named && merit.low ? ` (${merit.named.aim.replace(/, lowest best$/, '')})` : ''} in ${meritUnit(merit)}, ${best}; ` +
    `${count} of ${passing.length} passing materials have both numbers.` +
    (count > MOST_RANKED ? ` The best ${MOST_RANKED} are listed.` : '');
  const notation = notationFor(listed.map((r) => r.merit));
  const items = document.createDocumentFragment();
  for (const r of listed) {
    const item = element('li');
    item.appendChild(element('span', r.name, 'name'));
    item.appendChild(element('span', formatted(r.merit, notation), 'value'));
    items.appendChild(item);
  }
  list.appendChild(items);
}

module.exports = { fillRanking, MOST_RANKED };
