// The view: every choice the page offers, and the address (after #) that holds it, so that a
// view bookmarked or sent opens again as it was. Reading an address tells what it holds that
// the page cannot use, rather than dropping it without a word.
'use strict';

const { ALL, FAMILIES, propertyNamed, familyNamed } = require('properties');
const { typedNumber, plainText } = require('format');

const MOST_PINNED = 5;
// The table's columns that can be sorted, as the address names them.
const SORT_KEYS = ['name', 'composition', 'family'].concat(ALL.slice(0, 9).map((p) => p.key));
const KEYS = ['x', 'y', 'scale', 'index', 'best', 'q', 'fields', 'units', 'sort', 'family', 'pin'];
const REPEATABLE = new Set(['family', 'pin']);

function defaultView() {
  return {
    x: 'density', y: 'youngsModulus', log: true, exponent: 1, low: false,
    limits: new Map(), // 'min.density' -> a number in the data's units
    q: '', allFields: false, textbook: false,
    sort: { key: 'name', descending: false },
    families: [], pins: [],
  };
}

// The view an address holds, and a sentence for each part of it that the page cannot use.
function viewFromAddress(hash, materialNamed) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  const view = defaultView();
  const problems = [];
  const seen = new Set();
  const told = (name, value, why) => problems.push(`${name}=${value}: ${why}`);
  for (const [name, value] of params) {
    const limit = /^(min|max)\.(.*)$/.exec(name);
    if (seen.has(name) && !REPEATABLE.has(name)) {
      told(name, value, `${name} is given more than once; the first is used.`);
      continue;
    }
    seen.add(name);
    if (limit) {
      const property = propertyNamed(limit[2]);
      const number = typedNumber(value);
      if (!property) told(name, value, `the page has no property "${limit[2]}" to limit; no limit is set.`);
      else if (number === null || Number.isNaN(number)) told(name, value, 'not a number; no limit is set.');
      else view.limits.set(`${limit[1]}.${property.key}`, number);
      continue;
    }
    switch (name) {
      case 'x':
      case 'y':
        if (propertyNamed(value)) view[name] = value;
        else told(name, value, `no property of that name; the ${name === 'x' ? 'X' : 'Y'} axis shows ${view[name]}.`);
        break;
      case 'scale':
        if (value === 'log' || value === 'linear') view.log = value === 'log';
        else told(name, value, 'the scale is log or linear; log is shown.');
        break;
      case 'index': {
        const a = typedNumber(value);
        if (value === 'none') view.exponent = null;
        else if (a !== null && Number.isFinite(a) && a !== 0) view.exponent = a;
        else told(name, value, 'the index is an exponent a (a number other than 0) or none; a = 1 is used.');
        break;
      }
      case 'best':
        if (value === 'low' || value === 'high') view.low = value === 'low';
        else told(name, value, 'best is low or high; high is used.');
        break;
      case 'q':
        view.q = value;
        break;
      case 'fields':
        if (value === 'all' || value === 'name') view.allFields = value === 'all';
        else told(name, value, 'fields is all (the filter looks in every field) or name; name and composition are used.');
        break;
      case 'units':
        if (value === 'textbook' || value === 'data') view.textbook = value === 'textbook';
        else told(name, value, "units is textbook or data; the data's units are used.");
        break;
      case 'sort': {
        const descending = value.startsWith('-');
        const key = descending ? value.slice(1) : value;
        if (SORT_KEYS.includes(key)) view.sort = { key, descending };
        else told(name, value, `the table sorts by ${SORT_KEYS.join(', ')} (a - before it for descending); it is sorted by name.`);
        break;
      }
      case 'family':
        if (!familyNamed(value)) told(name, value, `no family of that name (${FAMILIES.map((f) => f.key).join(', ')}); left out.`);
        else if (!view.families.includes(value)) view.families.push(value);
        break;
      case 'pin':
        if (!materialNamed(value)) told(name, value, 'no material of that name in this page; left out.');
        else if (view.pins.length >= MOST_PINNED) told(name, value, `at most ${MOST_PINNED} materials are compared; left out.`);
        else if (!view.pins.includes(value)) view.pins.push(value);
        break;
      default:
        told(name, value, `the page knows no key "${name}"; it is left out. It knows ${KEYS.join(', ')}, min.PROPERTY and max.PROPERTY.`);
    }
  }
  for (const p of ALL) {
    const low = view.limits.get(`min.${p.key}`);
    const high = view.limits.get(`max.${p.key}`);
    if (low !== undefined && high !== undefined && low > high) {
      problems.push(`min.${p.key}=${plainText(low)} lies above max.${p.key}=${plainText(high)}: neither limit is set.`);
      view.limits.delete(`min.${p.key}`);
      view.limits.delete(`max.${p.key}`);
    }
  }
  // Families in the legend's order, as the page itself writes them.
  view.families = FAMILIES.map((f) => f.key).filter((k) => view.families.includes(k));
  return { view, problems };
}

function addressOf(view) {
  const params = new URLSearchParams();
  params.append('x', view.x);
  params.append('y', view.y);
  params.append('scale', view.log ? 'log' : 'linear');
  params.append('index', view.exponent === null ? 'none' : plainText(view.exponent));
  if (view.low) params.append('best', 'low');
  for (const p of ALL) {
    for (const side of ['min', 'max']) {
      const key = `${side}.${p.key}`;
      if (view.limits.has(key)) params.append(key, plainText(view.limits.get(key)));
    }
  }
  if (view.q) params.append('q', view.q);
  if (view.allFields) params.append('fields', 'all');
  if (view.textbook) params.append('units', 'textbook');
  if (view.sort.key !== 'name' || view.sort.descending) params.append('sort', (view.sort.descending ? '-' : '') + view.sort.key);
  for (const f of view.families) params.append('family', f);
  for (const name of view.pins) params.append('pin', name);
  return '#' + params.toString().replace(/\+/g, '%20');
}

module.exports = { MOST_PINNED, SORT_KEYS, defaultView, viewFromAddress, addressOf };
