// The families' legend: a button for each family that the data holds, pressed while it is
// shown; the first click shows one family alone, later ones add or take away families.
'use strict';

const { byId, element } = require('dom');
const { FAMILIES } = require('properties');

function createLegend(materials, setFamilies) {
  const counts = new Map(FAMILIES.map((f) => [f.key, 0]));
  for (const m of materials) counts.set(m.family, counts.get(m.family) + 1);
  let current = [];
  const legend = byId('families');
  for (const f of FAMILIES) {
    const button = element('button', null, 'family');
    button.type = 'button';
    button.dataset.family = f.key;
    const swatch = element('span', null, 'swatch');
    swatch.style.setProperty('--family-colour', f.color);
    button.appendChild(swatch);
    button.appendChild(element('span', f.label, 'label'));
    button.appendChild(element('span', ` ${counts.get(f.key)}`, 'count'));
    button.hidden = counts.get(f.key) === 0;
    button.addEventListener('click', () => {
      const shown = current.slice();
      const at = shown.indexOf(f.key);
      if (at >= 0) shown.splice(at, 1);
      else shown.push(f.key);
      setFamilies(shown.length === FAMILIES.length ? [] : FAMILIES.map((g) => g.key).filter((k) => shown.includes(k)));
    });
    legend.appendChild(button);
  }
  byId('all-families').addEventListener('click', () => setFamilies([]));

  function show(families) {
    current = families.slice();
    for (const button of legend.querySelectorAll('button.family')) {
      const on = families.length === 0 || families.includes(button.dataset.family);
      button.setAttribute('aria-pressed', String(on));
    }
  }
  return { show };
}

module.exports = { createLegend };
