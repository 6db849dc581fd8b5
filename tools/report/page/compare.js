// Materials compared side by side: their properties in one table, each row in one notation.
'use strict';

const { byId, element } = require('dom');
const { ALL, baseIndex, FIRST_PROPERTY_FIELD, familyNamed, shownNumberOf } = require('properties');
const { axisTitle } = require('labels');
const { meritValue, meritUnit } = require('indices');
const { formatted, notationFor } = require('format');
const { MOST_PINNED } = require('view');

function fillCompare(view, pinned, merit, unpin) {
  const table = byId('compare');
  byId('compare-section').classList.toggle('empty', pinned.length === 0);
  byId('compare-note').textContent = pinned.length === 0
    ? `Tick Compare in the table for two to ${MOST_PINNED} materials to see them side by side.`
    : pinned.length === 1 ? 'Tick one more material to compare.' : '';
  const head = element('tr');
  head.appendChild(element('th', 'Property'));
  for (const m of pinned) {
    const cell = element('th', m.name);
    cell.scope = 'col';
    const button = element('button', '\u00d7', 'unpin');
    button.type = 'button';
    button.setAttribute('aria-label', `Stop comparing ${m.name}`);
    button.addEventListener('click', () => unpin(m.name));
    cell.appendChild(button);
    head.appendChild(cell);
  }
  const body = element('tbody');
  const addRow = (title, cells) => {
    const row = element('tr');
    const heading = element('th', title);
    heading.scope = 'row';
    row.appendChild(heading);
    for (const { text, number } of cells) {
      row.appendChild(element('td', text, number === undefined ? undefined : number ? 'number' : 'number not-a-number'));
    }
    body.appendChild(row);
  };
  const numbersRow = (values, texts) => {
    const notation = notationFor(values.filter((v) => v !== null && Number.isFinite(v)));
    return values.map((v, i) => (v !== null && Number.isFinite(v) ? { text: formatted(v, notation), number: true } : { text: texts[i], number: false }));
  };
  addRow('Composition', pinned.map((m) => ({ text: m.fields[1] })));
  addRow('Family', pinned.map((m) => ({ text: familyNamed(m.family).label })));
  for (const p of ALL) {
    const base = baseIndex.get(p.key);
    addRow(axisTitle(p, view.textbook), numbersRow(pinned.map((m) => shownNumberOf(m, p, view.textbook)),
      pinned.map((m) => (base === undefined ? 'n/a' : m.fields[FIRST_PROPERTY_FIELD + base]))));
  }
  if (merit) {
    addRow(`${merit.name} (${meritUnit(merit)})`, numbersRow(pinned.map((m) => meritValue(m, merit)), pinned.map(() => 'n/a')));
  }
  const thead = element('thead');
  thead.appendChild(head);
  table.replaceChildren(thead, body);
  table.hidden = pinned.length === 0;
}

module.exports = { fillCompare };
