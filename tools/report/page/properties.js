// The properties the page knows, the families, and the materials read from the page's data.
// A property has its unit in the data's own terms and, where the textbook's differ (density
// in Mg/m³), its textbook unit and the factor between them: shown = data value / factor.
'use strict';

const KG_PER_M3 = [['kg', 1], ['m', -3]];
const MG_PER_M3 = [['Mg/m\u00b3', 1]];
const TEXTBOOK_DENSITY = { factor: 1000, unit: MG_PER_M3 };

const PROPERTIES = [
  // The cost factor is a ratio of prices per kilogram: in a unit of an index it counts as 1.
  { key: 'costFactor', label: 'Cost factor', symbol: 'C', unit: [], unitName: 'relative, per kg' },
  { key: 'youngsModulus', label: "Young's modulus", symbol: 'E', unit: [['GPa', 1]] },
  { key: 'density', label: 'Density', symbol: '\u03c1', unit: KG_PER_M3, textbook: TEXTBOOK_DENSITY },
  { key: 'yieldStrength', label: 'Yield strength', symbol: '\u03c3y', unit: [['MPa', 1]] },
  { key: 'tensileStrength', label: 'Tensile strength', symbol: '\u03c3t', unit: [['MPa', 1]] },
  { key: 'electricalConductivity', label: 'Electrical conductivity', symbol: '\u03c3e', unit: [['S', 1], ['m', -1]] },
  { key: 'thermalConductivity', label: 'Thermal conductivity', symbol: '\u03bb', unit: [['W', 1], ['m', -1], ['K', -1]] },
  { key: 'meltingPoint', label: 'Melting point', symbol: 'Tm', unit: [['\u00b0C', 1]] },
];
// Properties computed from two others; a material has one only where both are numbers.
const DERIVED = [
  { key: 'costPerVolume', label: 'Cost per volume', symbol: 'C\u03c1', compound: true,
    of: ['costFactor', 'density'], value: (c, rho) => c * rho,
    unit: KG_PER_M3, textbook: TEXTBOOK_DENSITY },
  { key: 'specificModulus', label: 'Specific modulus', symbol: 'E/\u03c1', compound: true,
    of: ['youngsModulus', 'density'], value: (e, rho) => e / rho,
    unit: [['GPa', 1], ['m', 3], ['kg', -1]], textbook: { factor: 1 / 1000, unit: [['GPa', 1], ['Mg/m\u00b3', -1]] } },
  { key: 'specificStrength', label: 'Specific strength', symbol: '\u03c3y/\u03c1', compound: true,
    of: ['yieldStrength', 'density'], value: (s, rho) => s / rho,
    unit: [['MPa', 1], ['m', 3], ['kg', -1]], textbook: { factor: 1 / 1000, unit: [['MPa', 1], ['Mg/m\u00b3', -1]] } },
];
const ALL = PROPERTIES.concat(DERIVED);

const FAMILIES = [
  { key: 'metals', label: 'Metals', color: '#1f5fa8' },
  { key: 'polymers', label: 'Polymers', color: '#e8710a' },
  { key: 'ceramics', label: 'Ceramics', color: '#8c564b' },
  { key: 'glasses', label: 'Glasses', color: '#0f9fb4' },
  { key: 'composites', label: 'Composites', color: '#7b4fb0' },
  { key: 'natural', label: 'Natural', color: '#2e8b3a' },
  { key: 'foams', label: 'Foams', color: '#a59a00' },
  { key: 'elastomers', label: 'Elastomers', color: '#d6336c' },
  { key: 'unassigned', label: 'Unassigned', color: '#666666' },
];

const FIELD_LABELS = [
  'Material name', 'Composition', null, null, null, null, null, null, null, null,
  'Natural form', 'Appearance', 'Everyday examples', 'Notable properties',
  'Engineering applications', 'Processes and techniques', 'Also see', 'Notes',
];
const FIRST_PROPERTY_FIELD = 2;
const NOTES_FIELD = 17;

const propertyNamed = (key) => ALL.find((p) => p.key === key);
const familyNamed = (key) => FAMILIES.find((f) => f.key === key);
const baseIndex = new Map(PROPERTIES.map((p, i) => [p.key, i]));

function readMaterials(report) {
  return report.materials.map((m, index) => {
    const material = {
      index,
      fields: m.fields,
      numbers: m.numbers,
      ranges: m.ranges,
      name: m.fields[0],
      family: familyNamed(m.family) ? m.family : 'unassigned',
      nameText: (m.fields[0] + '\n' + m.fields[1]).toLowerCase(),
      allText: null,
    };
    material.derived = DERIVED.map((d) => {
      const [a, b] = d.of.map((key) => m.numbers[baseIndex.get(key)]);
      if (a === null || b === null) return null;
      const value = d.value(a, b);
      return Number.isFinite(value) ? value : null;
    });
    return material;
  });
}

// The materials' numbers as columns, built once: for each property a Float64Array in the
// data's units (NaN where a material has none), and each material's family as its place in
// FAMILIES. What runs over every material reads these rather than the material records.
function columnsOf(materials) {
  const numbers = new Map();
  for (const p of ALL) {
    const column = new Float64Array(materials.length);
    const base = baseIndex.get(p.key);
    const derived = DERIVED.indexOf(p);
    for (let i = 0; i < materials.length; ++i) {
      const value = base !== undefined ? materials[i].numbers[base] : materials[i].derived[derived];
      column[i] = value === null ? NaN : value;
    }
    numbers.set(p.key, column);
  }
  const family = new Uint8Array(materials.length);
  const place = new Map(FAMILIES.map((f, i) => [f.key, i]));
  for (let i = 0; i < materials.length; ++i) family[i] = place.get(materials[i].family);
  return { numbers, family };
}

// A property's number for a material in the data's units, or null.
function numberOf(material, property) {
  const base = baseIndex.get(property.key);
  if (base !== undefined) return material.numbers[base];
  return material.derived[DERIVED.indexOf(property)];
}

// The factor and unit that the page shows a property in.
function shownUnits(property, textbook) {
  if (textbook && property.textbook) return property.textbook;
  return { factor: 1, unit: property.unit };
}

// A property's number as the page shows it (in textbook units when asked), or null.
function shownNumberOf(material, property, textbook) {
  const value = numberOf(material, property);
  if (value === null) return null;
  const { factor } = shownUnits(property, textbook);
  return factor === 1 ? value : value / factor;
}

module.exports = {
  PROPERTIES, DERIVED, ALL, FAMILIES, FIELD_LABELS, FIRST_PROPERTY_FIELD, NOTES_FIELD,
  propertyNamed, familyNamed, baseIndex, readMaterials, columnsOf, numberOf, shownUnits, shownNumberOf,
};
