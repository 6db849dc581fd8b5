// The limits: a minimum and a maximum for every property, derived ones too, in the units the
// page shows. A limit applies as it is typed; a text that is no number, or a minimum above
// its maximum, is told beside its box and leaves the view as it was.
'use strict';

const { byId, element } = require('dom');
const { ALL, shownUnits } = require('properties');
const { axisTitle, inText } = require('labels');
const { typedNumber, plainText } = require('format');

const sides = ['min', 'max'];
const sideName = (side) => (side === 'min' ? 'minimum' : 'maximum');

function createLimits(setLimit) {
  let view = null;
  const body = byId('limits').tBodies[0];

  const toData = (property, value) => Number((value * shownUnits(property, view.textbook).factor).toPrecision(15));
  const toShown = (property, value) => plainText(value / shownUnits(property, view.textbook).factor);

  function tell(field, message) {
    const note = byId(`${field.id}-message`);
    note.textContent = message;
    note.hidden = !message;
    if (message) {
      field.setAttribute('aria-invalid', 'true');
      field.setAttribute('aria-describedby', note.id);
    } else {
      field.removeAttribute('aria-invalid');
      field.removeAttribute('aria-describedby');
    }
  }

  // What the box's text asks for: a number in the data's units, null for no limit, or a
  // sentence saying why it cannot be used.
  function reading(property, side) {
    const field = byId(`${side}-${property.key}`);
    const value = typedNumber(field.value);
    if (value === null) return { value: null };
    if (Number.isNaN(value)) {
      return { why: `"${field.value.trim()}" is no number (write 3.5, not 3,5); the ${sideName(side)} stays ${currentText(property, side)}.` };
    }
    return { value: toData(property, value) };
  }

  function currentText(property, side) {
    const key = `${side}.${property.key}`;
    return view.limits.has(key) ? toShown(property, view.limits.get(key)) : 'unset';
  }

  function typed(property, side) {
    const field = byId(`${side}-${property.key}`);
    const other = sides.find((s) => s !== side);
    const mine = reading(property, side);
    if (mine.why) {
      tell(field, mine.why);
      return;
    }
    const theirs = view.limits.get(`${other}.${property.key}`);
    const [low, high] = side === 'min' ? [mine.value, theirs] : [theirs, mine.value];
    if (low !== null && low !== undefined && high !== null && high !== undefined && low > high) {
      tell(field, `The minimum lies above the maximum (${toShown(property, low)} > ${toShown(property, high)}); ` +
        `the ${sideName(side)} stays ${currentText(property, side)}.`);
      return;
    }
    tell(field, '');
    // The other box may have waited for this one: a minimum above the old maximum.
    const otherField = byId(`${other}-${property.key}`);
    if (otherField.getAttribute('aria-invalid') === 'true') {
      const theirReading = reading(property, other);
      const [l, h] = side === 'min' ? [mine.value, theirReading.value] : [theirReading.value, mine.value];
      if (!theirReading.why && (l === null || h === null || l <= h)) {
        tell(otherField, '');
        setLimit(`${other}.${property.key}`, theirReading.value, false);
      }
    }
    setLimit(`${side}.${property.key}`, mine.value, true);
  }

  for (const p of ALL) {
    const row = element('tr');
    const heading = element('th');
    heading.scope = 'row';
    row.appendChild(heading);
    for (const side of sides) {
      const cell = element('td');
      const field = element('input');
      field.type = 'text';
      field.inputMode = 'decimal';
      field.size = 9;
      field.id = `${side}-${p.key}`;
      field.addEventListener('input', () => typed(p, side));
      cell.appendChild(field);
      const note = element('span', '', 'limit-message');
      note.id = `${field.id}-message`;
      note.hidden = true;
      cell.appendChild(note);
      row.appendChild(cell);
    }
    row.appendChild(element('td', null, 'removed'));
    body.appendChild(row);
  }

  // The boxes as the view holds them: after an address is read, the units change, or Clear.
  function showValues(next) {
    view = next;
    for (const p of ALL) {
      for (const side of sides) {
        const field = byId(`${side}-${p.key}`);
        const key = `${side}.${p.key}`;
        field.value = view.limits.has(key) ? toShown(p, view.limits.get(key)) : '';
        tell(field, '');
      }
    }
  }

  function show(next, screen) {
    view = next;
    const removedBy = new Map();
    for (const l of screen.limits) removedBy.set(l.property.key, (removedBy.get(l.property.key) || 0) + l.removed);
    [...body.rows].forEach((row, i) => {
      const p = ALL[i];
      row.cells[0].textContent = axisTitle(p, view.textbook);
      for (const side of sides) {
        byId(`${side}-${p.key}`).setAttribute('aria-label', `${side === 'min' ? 'Minimum' : 'Maximum'} ${inText(p.label)}`);
      }
      const count = removedBy.get(p.key);
      row.cells[3].textContent = count === undefined ? '' : `${count} removed`;
    });
  }

  return { showValues, show };
}

module.exports = { createLimits };
