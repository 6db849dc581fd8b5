// How the page writes numbers: one notation for a whole column, axis or list, either plain
// (0.01, 1000) or, where some number lies outside what plain digits carry readably, every
// number as m×10ⁿ; and powers as a textbook writes them (², ½, ⅓).
'use strict';

// Plain digits from a thousandth to a hundred thousand; beyond, powers of ten.
const PLAIN_LOW = 1e-3;
const PLAIN_HIGH = 1e5;
const DIGITS = '\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079';
const MINUS = '\u207b';
const FRACTIONS = [[1 / 2, '\u00bd'], [1 / 3, '\u2153'], [2 / 3, '\u2154'], [1 / 4, '\u00bc'], [3 / 4, '\u00be']];

function superscriptInteger(n) {
  const digits = String(Math.abs(n)).split('').map((d) => DIGITS[Number(d)]).join('');
  return (n < 0 ? MINUS : '') + digits;
}

// The power a written after a symbol or unit: nothing for 1, ² for 2, ½ for 0.5, ^0.4 else.
function power(a) {
  if (Math.abs(a - 1) < 1e-12) return '';
  if (Number.isInteger(a)) return superscriptInteger(a);
  for (const [value, glyph] of FRACTIONS) if (Math.abs(a - value) < 1e-9) return glyph;
  return `^${Number(a.toPrecision(4))}`;
}

const outsidePlain = (v) => Number.isFinite(v) && v !== 0 && (Math.abs(v) < PLAIN_LOW || Math.abs(v) >= PLAIN_HIGH);

// 'plain' when every number can be written plainly, else 'power'.
function notationFor(values) {
  for (const v of values) if (outsidePlain(v)) return 'power';
  return 'plain';
}

// A number to four significant digits in the notation given (by default its own).
function formatted(value, notation) {
  if (!Number.isFinite(value)) return String(value);
  const wanted = notation || notationFor([value]);
  if (wanted === 'plain' || value === 0) return String(Number(value.toPrecision(4)));
  let exponent = Math.floor(Math.log10(Math.abs(value)));
  let mantissa = Number((value / Math.pow(10, exponent)).toPrecision(4));
  if (!Number.isFinite(mantissa)) mantissa = Number((value * Math.pow(10, -exponent)).toPrecision(4));
  if (Math.abs(mantissa) >= 10) {
    mantissa /= 10;
    exponent += 1;
  }
  return `${Number(mantissa.toPrecision(4))}\u00d710${superscriptInteger(exponent)}`;
}

// The numbers a person may type: digits with a decimal point and an exponent; no comma, no
// unit, no hexadecimal. null for an empty text, NaN for one that is no number.
function typedNumber(text) {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed)) return NaN;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : NaN;
}

// A number as the address or a box holds it: exact enough to come back the same.
const plainText = (value) => String(Number(value.toPrecision(12)));

module.exports = { power, superscriptInteger, notationFor, formatted, typedNumber, plainText, PLAIN_LOW, PLAIN_HIGH };
