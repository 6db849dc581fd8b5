// The sentences that state the view and what the screening did, on the screen and on paper.
'use strict';

const { propertyNamed, familyNamed, shownUnits } = require('properties');
const { axisTitle, inText } = require('labels');
const { meritUnit } = require('indices');
const { plainText } = require('format');

const shownBound = (property, bound, textbook) => plainText(bound / shownUnits(property, textbook).factor);

function describeScreen(screen, view, total) {
  const parts = [`${screen.passing.length} of ${total} materials pass`];
  const reasons = screen.limits.map((l) =>
    `${l.side === 'min' ? 'minimum' : 'maximum'} ${inText(l.property.label)} ${l.side === 'min' ? '\u2265' : '\u2264'} ` +
    `${shownBound(l.property, l.bound, view.textbook)}: ${l.removed} removed`);
  if (screen.filteredOut) reasons.push(`filter "${view.q}": ${screen.filteredOut} removed`);
  if (screen.familiesOut) reasons.push(`families not shown: ${screen.familiesOut} removed`);
  if (reasons.length) parts.push(reasons.join('; '));
  return parts.join(' \u2014 ') + (screen.limits.length > 1 || reasons.length > 1 ? ' (a material may fail more than one)' : '');
}

function describeView(view, merit) {
  const t = view.textbook;
  const parts = [
    `${axisTitle(propertyNamed(view.y), t)} against ${axisTitle(propertyNamed(view.x), t)}, ${view.log ? 'log' : 'linear'} scales`,
    merit ? `ranked by ${merit.name} (${meritUnit(merit)}), ${merit.low ? 'lowest' : 'highest'} first` : 'no index',
  ];
  const limits = [...view.limits].map(([key, bound]) => {
    const [side, name] = key.split('.');
    const p = propertyNamed(name);
    return `${inText(p.label)} ${side === 'min' ? '\u2265' : '\u2264'} ${shownBound(p, bound, t)}`;
  });
  parts.push(limits.length ? `limits: ${limits.join(', ')}` : 'no limits');
  parts.push(view.q ? `filter "${view.q}" in ${view.allFields ? 'all fields' : 'name and composition'}` : 'no filter');
  parts.push(view.families.length ? `families: ${view.families.map((f) => inText(familyNamed(f).label)).join(', ')}` : 'all families');
  if (view.pins.length) parts.push(`compared: ${view.pins.join(', ')}`);
  if (t) parts.push('textbook units');
  return `This view: ${parts.join('; ')}.`;
}

module.exports = { describeScreen, describeView };
