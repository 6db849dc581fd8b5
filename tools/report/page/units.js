// Units as lists of symbols and powers (kg/m³ is [['kg', 1], ['m', -3]]), so that the unit of
// any index Y^a/X or X/Y^a can be worked out and written as a textbook writes it:
// MPa·m³/kg, GPa½/(Mg/m³), W·m²/(kg·K). A symbol that is itself a quotient (Mg/m³, the
// textbook's density) stays whole, in brackets where it divides or is divided.
'use strict';

const { power } = require('format');

function scaled(unit, a) {
  return unit.map(([symbol, p]) => [symbol, p * a]);
}

// The product of units, powers of the same symbol added, in the order first met.
function product(...units) {
  const powers = new Map();
  for (const unit of units) {
    for (const [symbol, p] of unit) powers.set(symbol, (powers.get(symbol) || 0) + p);
  }
  return [...powers].filter(([, p]) => Math.abs(p) > 1e-12);
}

// Y^a/X: the unit of a higher-is-better index.
const quotient = (yUnit, a, xUnit) => product(scaled(yUnit, a), scaled(xUnit, -1));

const isBlock = (symbol) => symbol.includes('/');
const factor = ([symbol, p]) => {
  const shown = isBlock(symbol) && Math.abs(Math.abs(p) - 1) > 1e-12 ? `(${symbol})` : symbol;
  return shown + power(Math.abs(p));
};

function unitText(unit) {
  const over = unit.filter(([, p]) => p > 0);
  const under = unit.filter(([, p]) => p < 0);
  const plainUnder = under.filter(([s]) => !isBlock(s));
  const blockUnder = under.filter(([s]) => isBlock(s));
  let text = over.map(factor).join('\u00b7');
  if (over.length === 1 && isBlock(over[0][0]) && under.length) text = `(${text})`;
  if (!text) text = under.length ? '1' : '';
  if (plainUnder.length === 1) text += `/${factor(plainUnder[0])}`;
  else if (plainUnder.length > 1) text += `/(${plainUnder.map(factor).join('\u00b7')})`;
  for (const block of blockUnder) text += `/(${factor(block)})`;
  return text;
}

module.exports = { scaled, product, quotient, unitText };
