// Merit indices: Y^a/X on the chart's axes, best high, or X/Y^a, best low (a cost per unit
// strength). The textbook's common ones are named with the design they serve.
'use strict';

const { propertyNamed, shownNumberOf, shownUnits } = require('properties');
const { power } = require('format');
const { product, scaled, unitText } = require('units');

const NAMED_INDICES = [
  { design: 'Tie', aim: 'light and stiff', formula: 'E/\u03c1', x: 'density', y: 'youngsModulus', exponent: 1 },
  { design: 'Beam or column', aim: 'light and stiff', formula: 'E\u00bd/\u03c1', x: 'density', y: 'youngsModulus', exponent: 1 / 2 },
  { design: 'Plate or panel', aim: 'light and stiff', formula: 'E\u2153/\u03c1', x: 'density', y: 'youngsModulus', exponent: 1 / 3 },
  { design: 'Tie', aim: 'light and strong', formula: '\u03c3y/\u03c1', x: 'density', y: 'yieldStrength', exponent: 1 },
  { design: 'Beam', aim: 'light and strong', formula: '\u03c3y\u2154/\u03c1', x: 'density', y: 'yieldStrength', exponent: 2 / 3 },
  { design: 'Plate', aim: 'light and strong', formula: '\u03c3y\u00bd/\u03c1', x: 'density', y: 'yieldStrength', exponent: 1 / 2 },
  { design: 'Spring', aim: 'most elastic energy per volume', formula: '\u03c3y\u00b2/E', x: 'youngsModulus', y: 'yieldStrength', exponent: 2 },
  { design: 'Elastic hinge', aim: 'bends far without yielding', formula: '\u03c3y/E', x: 'youngsModulus', y: 'yieldStrength', exponent: 1 },
  { design: 'Tie', aim: 'cheap and stiff', formula: 'E/(C\u03c1)', x: 'costPerVolume', y: 'youngsModulus', exponent: 1 },
  { design: 'Beam or column', aim: 'cheap and stiff', formula: 'E\u00bd/(C\u03c1)', x: 'costPerVolume', y: 'youngsModulus', exponent: 1 / 2 },
  { design: 'Plate', aim: 'cheap and stiff', formula: 'E\u2153/(C\u03c1)', x: 'costPerVolume', y: 'youngsModulus', exponent: 1 / 3 },
  { design: 'Tie', aim: 'cheap and strong', formula: '\u03c3y/(C\u03c1)', x: 'costPerVolume', y: 'yieldStrength', exponent: 1 },
  { design: 'Beam', aim: 'cheap and strong', formula: '\u03c3y\u2154/(C\u03c1)', x: 'costPerVolume', y: 'yieldStrength', exponent: 2 / 3 },
  { design: 'Plate', aim: 'cheap and strong', formula: '\u03c3y\u00bd/(C\u03c1)', x: 'costPerVolume', y: 'yieldStrength', exponent: 1 / 2 },
  { design: 'Tie', aim: 'cost per unit strength, lowest best', formula: 'C\u03c1/\u03c3y', x: 'costPerVolume', y: 'yieldStrength', exponent: 1, low: true },
  { design: 'Tie', aim: 'cost per unit stiffness, lowest best', formula: 'C\u03c1/E', x: 'costPerVolume', y: 'youngsModulus', exponent: 1, low: true },
  { design: 'Heat spreader', aim: 'cheap', formula: '\u03bb/(C\u03c1)', x: 'costPerVolume', y: 'thermalConductivity', exponent: 1 },
  { design: 'Electrical conductor', aim: 'cheap', formula: '\u03c3e/(C\u03c1)', x: 'costPerVolume', y: 'electricalConductivity', exponent: 1 },
];

const indexText = (index) => `${index.design}, ${index.aim}: ${index.formula}`;

function namedIndexOf(view) {
  if (view.exponent === null) return -1;
  return NAMED_INDICES.findIndex((i) => i.x === view.x && i.y === view.y &&
    Boolean(i.low) === view.low && Math.abs(i.exponent - view.exponent) < 1e-9);
}

const inBrackets = (p) => (p.compound ? `(${p.symbol})` : p.symbol);

// The index that the view ranks by, or null.
function meritOf(view) {
  if (view.exponent === null) return null;
  const x = propertyNamed(view.x);
  const y = propertyNamed(view.y);
  const named = namedIndexOf(view);
  const yPower = view.exponent === 1 ? y.symbol : `${inBrackets(y)}${power(view.exponent)}`;
  const own = view.low ? `${x.symbol}/${view.exponent === 1 ? inBrackets(y) : yPower}` : `${yPower}/${inBrackets(x)}`;
  return {
    exponent: view.exponent, x, y, low: view.low, textbook: view.textbook,
    name: named >= 0 ? NAMED_INDICES[named].formula : own,
    named: named >= 0 ? NAMED_INDICES[named] : null,
  };
}

// Y^a/X from a material's numbers as shown; what the line of constant index holds.
function lineValue(material, merit) {
  const x = shownNumberOf(material, merit.x, merit.textbook);
  const y = shownNumberOf(material, merit.y, merit.textbook);
  if (x === null || y === null || x <= 0 || y < 0) return NaN;
  return Math.pow(y, merit.exponent) / x;
}

// The index as ranked: Y^a/X, or X/Y^a when low is best. A range is no value of a material.
function meritValue(material, merit) {
  const v = lineValue(material, merit);
  if (!merit.low) return v;
  return v > 0 ? 1 / v : NaN;
}

const rankedFromLine = (level, merit) => (merit.low ? 1 / level : level);

function meritUnit(merit) {
  const xUnit = shownUnits(merit.x, merit.textbook).unit;
  const yUnit = shownUnits(merit.y, merit.textbook).unit;
  const unit = merit.low ? product(xUnit, scaled(yUnit, -merit.exponent)) : product(scaled(yUnit, merit.exponent), scaled(xUnit, -1));
  return unitText(unit) || 'no unit';
}

module.exports = { NAMED_INDICES, indexText, namedIndexOf, meritOf, lineValue, meritValue, rankedFromLine, meritUnit };
