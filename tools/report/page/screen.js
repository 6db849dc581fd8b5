// Which materials pass the view's limits, filter and families, and what each turned away.
// A material without a number for a limited property does not pass that limit.
'use strict';

const { propertyNamed } = require('properties');

function matchesFilter(material, wanted, allFields) {
  if (!wanted) return true;
  if (!allFields) return material.nameText.includes(wanted);
  if (material.allText === null) material.allText = material.fields.join('\n').toLowerCase();
  return material.allText.includes(wanted);
}

function screened(materials, view, columns) {
  const limits = [...view.limits].map(([key, bound]) => {
    const [side, name] = key.split('.');
    const property = propertyNamed(name);
    return { key, side, property, bound, removed: 0, numbers: columns.numbers.get(property.key) };
  });
  const wanted = view.q.trim().toLowerCase();
  const passing = [];
  let filteredOut = 0;
  let familiesOut = 0;
  for (const m of materials) {
    let passes = true;
    for (const limit of limits) {
      const value = limit.numbers[m.index];
      const fails = value !== value || (limit.side === 'min' ? value < limit.bound : value > limit.bound);
      if (fails) {
        limit.removed += 1;
        passes = false;
      }
    }
    if (!matchesFilter(m, wanted, view.allFields)) {
      filteredOut += 1;
      passes = false;
    }
    if (view.families.length && !view.families.includes(m.family)) {
      familiesOut += 1;
      passes = false;
    }
    if (passes) passing.push(m);
  }
  const indices = Int32Array.from(passing, (m) => m.index);
  return { passing, indices, limits, filteredOut, familiesOut };
}

module.exports = { screened };
