// How properties are named on the page: with their units, and inside a sentence.
'use strict';

const { shownUnits } = require('properties');
const { unitText } = require('units');

function unitOf(property, textbook) {
  if (property.unitName) return property.unitName;
  return unitText(shownUnits(property, textbook).unit);
}

function axisTitle(property, textbook) {
  const name = property.compound ? `${property.label}, ${property.symbol}` : property.label;
  return `${name} (${unitOf(property, textbook)})`;
}

// A label inside a sentence: lower case, but a name stays as it is.
const inText = (label) => (/^Young/.test(label) ? label : label.charAt(0).toLowerCase() + label.slice(1));

module.exports = { unitOf, axisTitle, inText };
