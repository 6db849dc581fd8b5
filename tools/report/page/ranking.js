// The ranking beside the chart: the materials that pass, best first by the view's index
// (highest Y^a/X, or lowest X/Y^a), in the index's own units.
'use strict';

const { byId, element } = require('dom');
const { meritValue, meritUnit } = require('indices');
const { formatted, notationFor } = require('format');

const MOST_RANKED = 200;

function rankedBy(passing, merit) {
  const ranked = [];
  for (const m of passing) {
    const value = meritValue(m, merit);
    if (Number.isFinite(value)) ranked.push({ name: m.name, merit: value, index: m.index });
  }
  const order = merit.low ? (a, b) => a.merit - b.merit : (a, b) => b.merit - a.merit;
  return ranked.sort((a, b) => order(a, b) || a.index - b.index);
}

function fillRanking(passing, merit) {
  const list = byId('ranking');
  list.replaceChildren();
  byId('ranking-heading').textContent = merit ? `Ranking by ${merit.name}` : 'Ranking';
  byId('ranking-unit').textContent = '';
  if (!merit) {
    list.appendChild(element('li', 'Choose a merit index to rank the materials.', 'hint'));
    return;
  }
  const ranked = rankedBy(passing, merit);
  const best = merit.low ? 'lowest first' : 'highest first';
  byId('ranking-unit').textContent =
    `${merit.name}${merit.named && merit.low ? ` (${merit.named.aim.replace(/, lowest best$/, '')})` : ''} in ${meritUnit(merit)}, ${best}; ` +
    `${ranked.length} of ${passing.length} passing materials have both numbers.` +
    (ranked.length > MOST_RANKED ? ` The best ${MOST_RANKED} are listed.` : '');
  const listed = ranked.slice(0, MOST_RANKED);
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
