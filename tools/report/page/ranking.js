// The ranking beside the chart: the materials that pass, best first by the view's index
// (highest Y^a/X, or lowest X/Y^a), in the index's own units.
'use strict';

const { byId, element } = require('dom');
const { meritUnit } = require('indices');
const { shownUnits } = require('properties');
const { nthSmallest } = require('order');
const { formatted, notationFor } = require('format');

const MOST_RANKED = 200;

// The index of every passing material from the columns of numbers (NaN where it has none).
function meritValues(passing, merit, columns) {
  const xs = columns.numbers.get(merit.x.key);
  const ys = columns.numbers.get(merit.y.key);
  const xFactor = shownUnits(merit.x, merit.textbook).factor;
  const yFactor = shownUnits(merit.y, merit.textbook).factor;
  const values = new Float64Array(passing.length);
  passing.forEach((m, k) => {
    const x = xs[m.index] / xFactor;
    const y = ys[m.index] / yFactor;
    const v = x > 0 && y >= 0 ? Math.pow(y, merit.exponent) / x : NaN;
    values[k] = merit.low ? (v > 0 ? 1 / v : NaN) : v;
  });
  return values;
}

// The best `most` of the passing materials that have the index, best first (equals in the
// data's order), and how many have it. Only the best are sorted: the rest are cut off at the
// value the `most`-th best has.
function rankedBy(passing, merit, columns, most) {
  const values = meritValues(passing, merit, columns);
  const finite = values.filter((v) => Number.isFinite(v));
  let cut = merit.low ? Infinity : -Infinity;
  if (finite.length > most) cut = nthSmallest(finite, merit.low ? most - 1 : finite.length - most);
  const ranked = [];
  passing.forEach((m, k) => {
    const value = values[k];
    if (Number.isFinite(value) && (merit.low ? value <= cut : value >= cut)) ranked.push({ name: m.name, merit: value, index: m.index });
  });
  const order = merit.low ? (a, b) => a.merit - b.merit : (a, b) => b.merit - a.merit;
  return { ranked: ranked.sort((a, b) => order(a, b) || a.index - b.index).slice(0, most), count: finite.length };
}

function fillRanking(passing, merit, columns) {
  const list = byId('ranking');
  list.replaceChildren();
  byId('ranking-heading').textContent = merit ? `Ranking by ${merit.name}` : 'Ranking';
  byId('ranking-unit').textContent = '';
  if (!merit) {
    list.appendChild(element('li', 'Choose a merit index to rank the materials.', 'hint'));
    return;
  }
  const { ranked: listed, count } = rankedBy(passing, merit, columns, MOST_RANKED);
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
