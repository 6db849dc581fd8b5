// The materials report's own script: it keeps the view (axes, index, limits, filter, families,
// pinned materials) in the page's address, fills the table, the ranking and the comparison
// from the materials that pass, and builds the chart's Vega-Lite definition for vega-embed.
// Every text from the data file reaches the page through textContent, never as markup.
(function () {
  'use strict';

  const PROPERTIES = [
    { key: 'costFactor', label: 'Cost factor', unit: 'relative, per kg', symbol: 'C' },
    { key: 'youngsModulus', label: "Young's modulus", unit: 'GPa', symbol: 'E' },
    { key: 'density', label: 'Density', unit: 'kg/m\u00b3', symbol: '\u03c1' },
    { key: 'yieldStrength', label: 'Yield strength', unit: 'MPa', symbol: '\u03c3y' },
    { key: 'tensileStrength', label: 'Tensile strength', unit: 'MPa', symbol: '\u03c3t' },
    { key: 'electricalConductivity', label: 'Electrical conductivity', unit: 'S/m', symbol: '\u03c3e' },
    { key: 'thermalConductivity', label: 'Thermal conductivity', unit: 'W/mK', symbol: '\u03bb' },
    { key: 'meltingPoint', label: 'Melting point', unit: '\u00b0C', symbol: 'Tm' },
  ];
  // Properties computed from two others; a material has one only where both are numbers.
  const DERIVED = [
    { key: 'costPerVolume', label: 'Cost per volume', unit: 'relative \u00d7 kg/m\u00b3', symbol: 'C\u03c1',
      of: ['costFactor', 'density'], value: (c, rho) => c * rho, textbook: 1000, textbookUnit: 'relative \u00d7 Mg/m\u00b3' },
    { key: 'specificModulus', label: "Specific modulus (E/\u03c1)", unit: 'GPa/(kg/m\u00b3)', symbol: 'E/\u03c1',
      of: ['youngsModulus', 'density'], value: (e, rho) => e / rho },
    { key: 'specificStrength', label: 'Specific strength (\u03c3y/\u03c1)', unit: 'MPa/(kg/m\u00b3)', symbol: '\u03c3y/\u03c1',
      of: ['yieldStrength', 'density'], value: (s, rho) => s / rho },
  ];
  const ALL = PROPERTIES.concat(DERIVED);
  const LIMITED = PROPERTIES.concat(DERIVED.slice(0, 1));
  const FIELD_LABELS = [
    'Material name', 'Composition', null, null, null, null, null, null, null, null,
    'Natural form', 'Appearance', 'Everyday examples', 'Notable properties',
    'Engineering applications', 'Processes and techniques', 'Also see', 'Notes',
  ];
  const FIRST_PROPERTY_FIELD = 2;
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
  // The indices that materials selection uses most: Y^a/X on the axes they belong to.
  const NAMED_INDICES = [
    { name: 'Light stiff tie', formula: 'E/\u03c1', x: 'density', y: 'youngsModulus', exponent: 1 },
    { name: 'Light stiff beam', formula: 'E\u00bd/\u03c1', x: 'density', y: 'youngsModulus', exponent: 1 / 2 },
    { name: 'Light stiff plate', formula: 'E\u2153/\u03c1', x: 'density', y: 'youngsModulus', exponent: 1 / 3 },
    { name: 'Light strong tie', formula: '\u03c3y/\u03c1', x: 'density', y: 'yieldStrength', exponent: 1 },
    { name: 'Light strong beam', formula: '\u03c3y\u2154/\u03c1', x: 'density', y: 'yieldStrength', exponent: 2 / 3 },
    { name: 'Light strong plate', formula: '\u03c3y\u00bd/\u03c1', x: 'density', y: 'yieldStrength', exponent: 1 / 2 },
    { name: 'Cheap stiff tie', formula: 'E/(C\u03c1)', x: 'costPerVolume', y: 'youngsModulus', exponent: 1 },
    { name: 'Cheap stiff beam', formula: 'E\u00bd/(C\u03c1)', x: 'costPerVolume', y: 'youngsModulus', exponent: 1 / 2 },
    { name: 'Cheap stiff plate', formula: 'E\u2153/(C\u03c1)', x: 'costPerVolume', y: 'youngsModulus', exponent: 1 / 3 },
    { name: 'Cheap strong tie', formula: '\u03c3y/(C\u03c1)', x: 'costPerVolume', y: 'yieldStrength', exponent: 1 },
    { name: 'Cheap strong beam', formula: '\u03c3y\u2154/(C\u03c1)', x: 'costPerVolume', y: 'yieldStrength', exponent: 2 / 3 },
  ];
  const LEVEL_STEPS = 400;
  // Above these counts the chart draws on a canvas, names no points and, further up, draws one
  // mark for each small cell of the plot that holds materials of a family.
  const MOST_SVG_POINTS = 2000;
  const MOST_LABELLED_POINTS = 400;
  const MOST_SINGLE_POINTS = 4000;
  const GRID = [120, 90];
  const TABLE_PAGE = 500;
  const MOST_RANKED = 200;
  const MOST_NOT_PLOTTED = 500;
  const MOST_PINNED = 5;

  const report = JSON.parse(document.getElementById('materials-data').textContent);
  const byId = (id) => document.getElementById(id);
  const element = (tag, text, className) => {
    const node = document.createElement(tag);
    if (text !== undefined && text !== null) node.textContent = text;
    if (className) node.className = className;
    return node;
  };
  const propertyNamed = (key) => ALL.find((p) => p.key === key);
  const baseIndex = new Map(PROPERTIES.map((p, i) => [p.key, i]));
  const familyNamed = (key) => FAMILIES.find((f) => f.key === key);

  const materials = report.materials.map((m, index) => {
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
  const byName = new Map();
  for (const m of materials) if (!byName.has(m.name)) byName.set(m.name, m);

  // A property's number for a material, or null.
  function numberOf(material, property) {
    const base = baseIndex.get(property.key);
    if (base !== undefined) return material.numbers[base];
    return material.derived[DERIVED.indexOf(property)];
  }
  function textOf(material, property) {
    const base = baseIndex.get(property.key);
    if (base !== undefined) return material.fields[FIRST_PROPERTY_FIELD + base];
    const value = numberOf(material, property);
    return value === null ? 'n/a' : formatted(value);
  }
  const axisTitle = (p) => `${p.label} (${p.unit})`;
  // A label inside a sentence: lower case, but a name stays as it is.
  const inText = (label) => (/^Young/.test(label) ? label : label.charAt(0).toLowerCase() + label.slice(1));
  function formatted(value) {
    if (!Number.isFinite(value)) return String(value);
    return Math.abs(value) >= 1e5 || (value !== 0 && Math.abs(value) < 1e-3)
      ? value.toExponential(2)
      : String(Number(value.toPrecision(4)));
  }
  const low = (values) => values.reduce((a, b) => (b < a ? b : a), Infinity);
  const high = (values) => values.reduce((a, b) => (b > a ? b : a), -Infinity);

  // ---- The view, as the address holds it ----

  const view = {
    x: 'density', y: 'youngsModulus', log: true, exponent: 1,
    limits: new Map(), // 'min.density' -> number
    q: '', allFields: false, families: [], pins: [], textbook: false,
  };

  function viewFromAddress() {
    const params = new URLSearchParams(location.hash.replace(/^#/, ''));
    const next = {
      x: 'density', y: 'youngsModulus', log: true, exponent: 1, limits: new Map(),
      q: '', allFields: view.allFields, families: [], pins: [], textbook: view.textbook,
    };
    if (propertyNamed(params.get('x'))) next.x = params.get('x');
    if (propertyNamed(params.get('y'))) next.y = params.get('y');
    if (params.get('scale') === 'linear') next.log = false;
    if (params.has('index')) {
      const a = Number(params.get('index'));
      next.exponent = params.get('index') !== '' && Number.isFinite(a) && a !== 0 ? a : null;
    }
    for (const [name, value] of params) {
      const match = /^(min|max)\.(\w+)$/.exec(name);
      if (match && LIMITED.some((p) => p.key === match[2]) && value.trim() !== '' && Number.isFinite(Number(value))) {
        next.limits.set(name, Number(value));
      }
    }
    next.q = params.get('q') || '';
    next.families = [...new Set(params.getAll('family').filter((f) => familyNamed(f)))];
    next.pins = [...new Set(params.getAll('pin').filter((name) => byName.has(name)))].slice(0, MOST_PINNED);
    return next;
  }

  function addressOf(v) {
    const params = new URLSearchParams();
    params.append('x', v.x);
    params.append('y', v.y);
    params.append('scale', v.log ? 'log' : 'linear');
    params.append('index', v.exponent === null ? 'none' : String(Number(v.exponent.toPrecision(10))));
    for (const p of LIMITED) {
      for (const side of ['min', 'max']) {
        const key = `${side}.${p.key}`;
        if (v.limits.has(key)) params.append(key, String(v.limits.get(key)));
      }
    }
    if (v.q) params.append('q', v.q);
    for (const f of v.families) params.append('family', f);
    for (const name of v.pins) params.append('pin', name);
    return '#' + params.toString().replace(/\+/g, '%20');
  }

  let addressShown = '';
  function showViewInAddress() {
    addressShown = addressOf(view);
    if (location.hash !== addressShown) history.replaceState(null, '', addressShown);
  }

  // ---- Which materials pass ----

  const familyShown = (m) => view.families.length === 0 || view.families.includes(m.family);

  function matchesFilter(m, wanted) {
    if (!wanted) return true;
    if (!view.allFields) return m.nameText.includes(wanted);
    if (m.allText === null) m.allText = m.fields.join('\n').toLowerCase();
    return m.allText.includes(wanted);
  }

  // Each limit with the number of materials it turns away; a material without a number for a
  // limited property does not pass it.
  function screened() {
    const limits = [...view.limits].map(([key, bound]) => {
      const [side, name] = key.split('.');
      return { key, side, property: propertyNamed(name), bound, removed: 0 };
    });
    const wanted = view.q.trim().toLowerCase();
    const passing = [];
    let filteredOut = 0;
    let familiesOut = 0;
    for (const m of materials) {
      let passes = true;
      for (const limit of limits) {
        const value = numberOf(m, limit.property);
        const fails = value === null || (limit.side === 'min' ? value < limit.bound : value > limit.bound);
        if (fails) {
          limit.removed += 1;
          passes = false;
        }
      }
      if (!matchesFilter(m, wanted)) {
        filteredOut += 1;
        passes = false;
      }
      if (!familyShown(m)) {
        familiesOut += 1;
        passes = false;
      }
      if (passes) passing.push(m);
    }
    return { passing, limits, filteredOut, familiesOut };
  }

  function describeScreen(screen) {
    const parts = [`${screen.passing.length} of ${materials.length} materials pass`];
    const reasons = screen.limits.map((l) =>
      `${l.side === 'min' ? 'minimum' : 'maximum'} ${inText(l.property.label)} ${l.side === 'min' ? '\u2265' : '\u2264'} ${l.bound}: ${l.removed} removed`);
    if (screen.filteredOut) reasons.push(`filter "${view.q}": ${screen.filteredOut} removed`);
    if (screen.familiesOut) reasons.push(`families not shown: ${screen.familiesOut} removed`);
    if (reasons.length) parts.push(reasons.join('; '));
    return parts.join(' \u2014 ') + (screen.limits.length > 1 || reasons.length > 1 ? ' (a material may fail more than one)' : '');
  }

  // ---- The table of the materials that pass ----

  const tableState = { column: 0, descending: false, page: 0 };
  const columns = [
    { title: 'Material', field: 0 },
    { title: 'Composition', field: 1 },
    { title: 'Family', family: true },
    ...ALL.slice(0, PROPERTIES.length + 1).map((p) => ({ title: axisTitle(p), property: p })),
    { title: 'Compare', pin: true },
  ];
  const collator = new Intl.Collator(undefined, { sensitivity: 'base', numeric: true });

  function compareRows(a, b) {
    const column = columns[tableState.column];
    let order;
    if (column.property) {
      const va = numberOf(a, column.property);
      const vb = numberOf(b, column.property);
      // Texts that are no numbers sort after every number, whichever the direction.
      if (va === null || vb === null) {
        if (va === null && vb === null) return a.index - b.index;
        return va === null ? 1 : -1;
      }
      order = va - vb;
    } else if (column.family) {
      order = collator.compare(a.family, b.family);
    } else {
      order = collator.compare(a.fields[column.field], b.fields[column.field]);
    }
    if (order === 0) order = a.index - b.index;
    return tableState.descending ? -order : order;
  }

  function buildTableHead() {
    const row = byId('materials').tHead.rows[0];
    columns.forEach((column, i) => {
      const cell = element('th');
      cell.scope = 'col';
      if (column.property) cell.className = 'number';
      if (column.pin) {
        cell.textContent = column.title;
      } else {
        const button = element('button', column.title);
        button.type = 'button';
        button.addEventListener('click', () => {
          tableState.descending = tableState.column === i ? !tableState.descending : false;
          tableState.column = i;
          tableState.page = 0;
          fillTable();
        });
        cell.appendChild(button);
        // A repeated heading on a printed page does not show a button's text.
        cell.appendChild(element('span', column.title, 'print-only'));
      }
      row.appendChild(cell);
    });
  }

  function recordDetails(material) {
    const list = element('dl', null, 'record');
    material.fields.forEach((value, i) => {
      let label = FIELD_LABELS[i];
      if (label === null) label = axisTitle(PROPERTIES[i - FIRST_PROPERTY_FIELD]);
      list.appendChild(element('dt', label));
      list.appendChild(element('dd', value, i === 17 ? 'notes' : undefined));
    });
    return list;
  }

  function toggleRecord(row, material) {
    const next = row.nextElementSibling;
    if (next && next.classList.contains('record-row')) {
      next.remove();
      row.setAttribute('aria-expanded', 'false');
      return;
    }
    const detail = element('tr', null, 'record-row');
    const cell = element('td');
    cell.colSpan = columns.length;
    cell.appendChild(recordDetails(material));
    detail.appendChild(cell);
    row.after(detail);
    row.setAttribute('aria-expanded', 'true');
  }

  let sortedPassing = [];
  function sortPassing(passing) {
    sortedPassing = passing.slice().sort(compareRows);
  }

  function tableRow(material) {
    const row = element('tr', null, 'material');
    row.tabIndex = 0;
    row.setAttribute('aria-expanded', 'false');
    row.dataset.index = String(material.index);
    for (const column of columns) {
      let cell;
      if (column.field === 0) {
        cell = element('th', material.name);
        cell.scope = 'row';
      } else if (column.field !== undefined) {
        cell = element('td', material.fields[column.field]);
      } else if (column.family) {
        cell = element('td', familyNamed(material.family).label, 'family');
        cell.dataset.family = material.family;
      } else if (column.property) {
        cell = element('td', textOf(material, column.property),
          numberOf(material, column.property) === null ? 'number not-a-number' : 'number');
      } else {
        cell = element('td', null, 'pin');
        const box = element('input');
        box.type = 'checkbox';
        box.checked = view.pins.includes(material.name);
        box.setAttribute('aria-label', `Compare ${material.name}`);
        box.addEventListener('click', (event) => {
          event.stopPropagation();
          if (!togglePin(material.name)) box.checked = false;
        });
        cell.appendChild(box);
      }
      row.appendChild(cell);
    }
    row.addEventListener('click', () => toggleRecord(row, material));
    row.addEventListener('keydown', (event) => {
      if (event.target === row && (event.key === 'Enter' || event.key === ' ')) {
        event.preventDefault();
        toggleRecord(row, material);
      }
    });
    return row;
  }

  function fillTable(passing) {
    if (passing) sortPassing(passing);
    else sortedPassing.sort(compareRows);
    const pages = Math.max(1, Math.ceil(sortedPassing.length / TABLE_PAGE));
    tableState.page = Math.min(tableState.page, pages - 1);
    const first = tableState.page * TABLE_PAGE;
    const shown = sortedPassing.slice(first, first + TABLE_PAGE);
    const body = byId('materials').tBodies[0];
    const rows = document.createDocumentFragment();
    for (const material of shown) rows.appendChild(tableRow(material));
    body.replaceChildren(rows);
    byId('materials').tHead.rows[0].querySelectorAll('th').forEach((cell, i) => {
      if (i === tableState.column) {
        cell.setAttribute('aria-sort', tableState.descending ? 'descending' : 'ascending');
      } else {
        cell.removeAttribute('aria-sort');
      }
    });
    const count = sortedPassing.length === materials.length
      ? `${materials.length} materials`
      : `${sortedPassing.length} of ${materials.length} materials`;
    byId('row-count').textContent = pages > 1
      ? `${count}; rows ${first + 1} to ${first + shown.length} shown`
      : count;
    const pager = byId('table-pager');
    pager.hidden = pages === 1;
    byId('page-number').textContent = `page ${tableState.page + 1} of ${pages}`;
    byId('page-back').disabled = tableState.page === 0;
    byId('page-on').disabled = tableState.page === pages - 1;
  }

  // ---- Compare ----

  function togglePin(name) {
    const at = view.pins.indexOf(name);
    if (at >= 0) {
      view.pins.splice(at, 1);
    } else if (view.pins.length >= MOST_PINNED) {
      byId('compare-note').textContent = `At most ${MOST_PINNED} materials are compared; unpin one first.`;
      return false;
    } else {
      view.pins.push(name);
    }
    refresh({ table: false });
    for (const box of document.querySelectorAll('#materials td.pin input')) {
      const m = materials[Number(box.closest('tr').dataset.index)];
      box.checked = view.pins.includes(m.name);
    }
    return true;
  }

  function fillCompare() {
    const table = byId('compare');
    const pinned = view.pins.map((name) => byName.get(name));
    byId('compare-section').classList.toggle('empty', pinned.length === 0);
    byId('compare-note').textContent = pinned.length === 0
      ? `Tick Compare in the table for two to ${MOST_PINNED} materials to see them side by side.`
      : pinned.length === 1 ? 'Tick one more material to compare.' : '';
    const head = element('tr');
    head.appendChild(element('th', 'Property'));
    for (const m of pinned) {
      const cell = element('th', m.name);
      cell.scope = 'col';
      const unpin = element('button', '\u00d7', 'unpin');
      unpin.type = 'button';
      unpin.setAttribute('aria-label', `Stop comparing ${m.name}`);
      unpin.addEventListener('click', () => togglePin(m.name));
      cell.appendChild(unpin);
      head.appendChild(cell);
    }
    const body = element('tbody');
    const addRow = (title, cells, numeric) => {
      const row = element('tr');
      const heading = element('th', title);
      heading.scope = 'row';
      row.appendChild(heading);
      for (const text of cells) row.appendChild(element('td', text, numeric ? 'number' : undefined));
      body.appendChild(row);
    };
    addRow('Composition', pinned.map((m) => m.fields[1]));
    addRow('Family', pinned.map((m) => familyNamed(m.family).label));
    for (const p of ALL) addRow(axisTitle(p), pinned.map((m) => textOf(m, p)), true);
    const merit = meritChoice();
    if (merit) {
      addRow(`${merit.name} (${meritUnit(merit)})`, pinned.map((m) => {
        const value = meritValue(m, merit);
        return Number.isFinite(value) ? formatted(value * meritScale(merit)) : 'n/a';
      }), true);
    }
    const thead = element('thead');
    thead.appendChild(head);
    table.replaceChildren(thead, body);
    table.hidden = pinned.length === 0;
  }

  // ---- The merit index ----

  function namedIndexOf(v) {
    return NAMED_INDICES.findIndex((i) => i.x === v.x && i.y === v.y && v.exponent !== null &&
      Math.abs(i.exponent - v.exponent) < 1e-9);
  }

  function superscript(a) {
    return String(Number(a.toPrecision(4)));
  }

  function meritChoice() {
    if (view.exponent === null) return null;
    const x = propertyNamed(view.x);
    const y = propertyNamed(view.y);
    const named = namedIndexOf(view);
    const own = view.exponent === 1 ? `${y.symbol}/${x.symbol}` : `${y.symbol}^${superscript(view.exponent)}/${x.symbol}`;
    return {
      exponent: view.exponent, x, y,
      name: named >= 0 ? NAMED_INDICES[named].formula : own,
    };
  }

  // The textbook's units put density in Mg/m3, which makes an index on density 1000 times larger.
  function meritScale(merit) {
    if (!view.textbook) return 1;
    const onX = merit.x.key === 'density' ? 1000 : merit.x.textbook || 1;
    return onX;
  }

  function unitPower(unit, a) {
    const plain = /^[\w\u00b0]+$/.test(unit) ? unit : `(${unit})`;
    if (Math.abs(a - 1) < 1e-12) return plain;
    return `${plain}^${superscript(a)}`;
  }

  function meritUnit(merit) {
    const xUnit = view.textbook && merit.x.key === 'density' ? 'Mg/m\u00b3'
      : view.textbook && merit.x.textbookUnit ? merit.x.textbookUnit : merit.x.unit;
    return `${unitPower(merit.y.unit, merit.exponent)}/${/^[\w\u00b0]+$/.test(xUnit) ? xUnit : `(${xUnit})`}`;
  }

  // A material's index from its own numbers: a range's middle is no value of the material.
  function meritValue(material, merit) {
    const x = numberOf(material, merit.x);
    const y = numberOf(material, merit.y);
    if (x === null || y === null || x <= 0 || y < 0) return NaN;
    return Math.pow(y, merit.exponent) / x;
  }

  function fillIndexChoice() {
    const choice = byId('merit-index');
    choice.replaceChildren();
    const none = element('option', 'None');
    none.value = 'none';
    choice.appendChild(none);
    NAMED_INDICES.forEach((index, i) => {
      const option = element('option', `${index.name}: ${index.formula}`);
      option.value = String(i);
      choice.appendChild(option);
    });
    const own = element('option', 'Y^a/X on the axes chosen, a set beside');
    own.value = 'own';
    choice.appendChild(own);
  }

  function showIndexChoice() {
    const named = namedIndexOf(view);
    byId('merit-index').value = view.exponent === null ? 'none' : named >= 0 ? String(named) : 'own';
    const field = byId('merit-exponent');
    if (view.exponent !== null) field.value = String(Number(view.exponent.toPrecision(6)));
    field.disabled = view.exponent === null || named >= 0;
  }

  // ---- The chart ----

  const chartState = { view: null, draws: 0, generation: 0 };

  // What the chart can draw of a property: its number, or a range drawn as its span around
  // its middle; else the reason why not.
  function drawable(material, property, log) {
    const value = numberOf(material, property);
    const base = baseIndex.get(property.key);
    const found = textOf(material, property);
    if (value !== null) {
      if (log && value <= 0) return { found, why: 'not above zero, which a log scale cannot show' };
      return { found, value, low: value, high: value };
    }
    if (base === undefined) {
      return { found, why: `needs ${property.of.map((k) => inText(propertyNamed(k).label)).join(' and ')} as numbers` };
    }
    const range = material.ranges[base];
    if (range === null) return { found, why: found.trim() === '' ? 'empty' : 'not a number' };
    const [lowEnd, highEnd] = range;
    if (log && lowEnd <= 0) return { found, why: 'a range from zero, which a log scale cannot show' };
    const middle = log ? Math.sqrt(lowEnd) * Math.sqrt(highEnd) : lowEnd / 2 + highEnd / 2;
    return { found, value: middle, low: lowEnd, high: highEnd, span: true, why: 'a range: drawn as its span' };
  }

  function plotPoints(passing, axes) {
    const points = [];
    const left = [];
    for (const m of passing) {
      const onX = drawable(m, axes.x, axes.log);
      const onY = drawable(m, axes.y, axes.log);
      for (const [property, drawn] of [[axes.x, onX], [axes.y, onY]]) {
        if (drawn.why) left.push({ material: m, property, found: drawn.found, why: drawn.why });
      }
      if (onX.value !== undefined && onY.value !== undefined) {
        points.push({
          name: m.name, family: m.family, material: m, x: onX.value, y: onY.value,
          x1: onX.low, x2: onX.high, y1: onY.low, y2: onY.high, span: Boolean(onX.span || onY.span),
          xText: onX.found, yText: onY.found,
        });
      }
    }
    return { points, left };
  }

  // The plot's range, worked out in the scale's own terms (powers of ten for a log scale), so
  // that no end overflows however large a value that fits a field is.
  function extent(lows, highs, log) {
    let a = low(lows);
    let b = high(highs);
    if (log) {
      const la = Math.log10(a) - 0.2;
      const lb = Math.min(Math.log10(b) + 0.2, Math.log10(Number.MAX_VALUE) - 0.001);
      return [Math.pow(10, Math.max(la, -323)), Math.pow(10, Math.max(lb, la + 0.4))];
    }
    const span = b / 2 - a / 2;
    const pad = span * 0.1 || Math.abs(b) * 0.05 || 1;
    const start = a >= 0 && a - pad < 0 ? 0 : a - pad;
    const end = Math.min(b + pad, Number.MAX_VALUE);
    return [Math.max(start, -Number.MAX_VALUE), end];
  }

  // One axis's numbers written alike: all plain or all with an exponent.
  function axisFormat(domain, log) {
    const largest = Math.max(Math.abs(domain[0]), Math.abs(domain[1]));
    if (log) return domain[0] >= 1e-3 && largest < 1e5 ? '~g' : '.0e';
    return largest >= 1e-3 && largest < 1e5 ? '~f' : '.2~e';
  }

  // Convex hull (Andrew's monotone chain) of points given as [u, v] in the plot's own terms.
  function hull(points) {
    if (points.length < 3) return points.slice();
    const sorted = points.slice().sort((p, q) => p[0] - q[0] || p[1] - q[1]);
    const cross = (o, a, b) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    const lower = [];
    for (const p of sorted) {
      while (lower.length >= 2 && cross(lower[lower.length - 2], lower[lower.length - 1], p) <= 0) lower.pop();
      lower.push(p);
    }
    const upper = [];
    for (let i = sorted.length - 1; i >= 0; --i) {
      const p = sorted[i];
      while (upper.length >= 2 && cross(upper[upper.length - 2], upper[upper.length - 1], p) <= 0) upper.pop();
      upper.push(p);
    }
    upper.pop();
    lower.pop();
    return lower.concat(upper);
  }

  function envelopes(points, log, xDomain, yDomain) {
    const to = log ? Math.log10 : (v) => v;
    const from = log ? (v) => Math.pow(10, v) : (v) => v;
    const groups = new Map();
    for (const p of points) {
      if (p.family === 'unassigned') continue;
      if (!groups.has(p.family)) groups.set(p.family, []);
      groups.get(p.family).push([to(p.x), to(p.y)]);
    }
    // A family of one or two materials gets a small ring around them, so that it shows.
    const du = (to(xDomain[1]) - to(xDomain[0])) * 0.012;
    const dv = (to(yDomain[1]) - to(yDomain[0])) * 0.016;
    const outline = [];
    for (const [family, members] of groups) {
      let corners = members;
      if (members.length < 3) {
        corners = [];
        for (const [u, v] of members) {
          for (let k = 0; k < 8; ++k) {
            corners.push([u + du * Math.cos(k * Math.PI / 4), v + dv * Math.sin(k * Math.PI / 4)]);
          }
        }
      }
      const ring = hull(corners);
      ring.push(ring[0]);
      ring.forEach(([u, v], order) => outline.push({ family, order, x: from(u), y: from(v) }));
    }
    return outline.filter((p) => Number.isFinite(p.x) && Number.isFinite(p.y));
  }

  // Many materials: one mark for each cell of the plot and family, sized by how many it holds.
  function aggregated(points, log, xDomain, yDomain) {
    const to = log ? Math.log10 : (v) => v;
    const from = log ? (v) => Math.pow(10, v) : (v) => v;
    const [u0, u1] = xDomain.map(to);
    const [v0, v1] = yDomain.map(to);
    const cells = new Map();
    for (const p of points) {
      const i = Math.min(GRID[0] - 1, Math.floor(((to(p.x) - u0) / (u1 - u0)) * GRID[0]));
      const j = Math.min(GRID[1] - 1, Math.floor(((to(p.y) - v0) / (v1 - v0)) * GRID[1]));
      const key = `${p.family}|${i}|${j}`;
      let cell = cells.get(key);
      if (!cell) {
        cell = { family: p.family, i, j, count: 0, name: p.name };
        cells.set(key, cell);
      }
      cell.count += 1;
    }
    return [...cells.values()].map((c) => ({
      family: c.family, count: c.count,
      name: c.count === 1 ? c.name : `${c.count} materials`,
      x: from(u0 + ((c.i + 0.5) / GRID[0]) * (u1 - u0)),
      y: from(v0 + ((c.j + 0.5) / GRID[1]) * (v1 - v0)),
      span: false, xText: '', yText: '',
    }));
  }

  function chartDefinition(axes, points, pinned, merit, level) {
    const scaleType = axes.log ? 'log' : 'linear';
    const xDomain = extent(points.map((p) => p.x1), points.map((p) => p.x2), axes.log);
    const yDomain = extent(points.map((p) => p.y1), points.map((p) => p.y2), axes.log);
    const x = {
      field: 'x', type: 'quantitative', title: axisTitle(axes.x),
      scale: { type: scaleType, domain: xDomain, nice: false },
      axis: { format: axisFormat(xDomain, axes.log) },
    };
    const y = {
      field: 'y', type: 'quantitative', title: axisTitle(axes.y),
      scale: { type: scaleType, domain: yDomain, nice: false },
      axis: { format: axisFormat(yDomain, axes.log) },
    };
    const colour = {
      field: 'family', type: 'nominal', legend: null,
      scale: { domain: FAMILIES.map((f) => f.key), range: FAMILIES.map((f) => f.color) },
    };
    const many = points.length > MOST_SINGLE_POINTS;
    const shown = many ? aggregated(points, axes.log, xDomain, yDomain) : points;
    const layers = [];
    layers.push({
      name: 'envelopes',
      data: { values: envelopes(points, axes.log, xDomain, yDomain) },
      mark: { type: 'line', strokeWidth: 1.5, opacity: 0.7, clip: true, tooltip: false },
      encoding: { x, y, color: colour, detail: { field: 'family' }, order: { field: 'order', type: 'quantitative' } },
    });
    if (!many) {
      const span = { type: 'rule', strokeWidth: 2, opacity: 0.5 };
      layers.push({
        name: 'xspans',
        transform: [{ filter: 'datum.x1 < datum.x2' }],
        mark: span,
        encoding: { x: { ...x, field: 'x1' }, x2: { field: 'x2' }, y, color: colour },
      });
      layers.push({
        name: 'yspans',
        transform: [{ filter: 'datum.y1 < datum.y2' }],
        mark: span,
        encoding: { x, y: { ...y, field: 'y1' }, y2: { field: 'y2' }, color: colour },
      });
    }
    if (merit) {
      // A line of constant Y^a/X = level: Y = (level X)^(1/a), drawn across the X domain in
      // steps even on the scale.
      const [a, b] = xDomain;
      const along = axes.log
        ? `pow(10, ${Math.log10(a)} + ${Math.log10(b) - Math.log10(a)} * datum.t)`
        : `${a} + (${b / 2 - a / 2}) * 2 * datum.t`;
      const line = (name, mark) => ({
        name,
        data: { sequence: { start: 0, stop: 1.0001, step: 0.0025, as: 't' } },
        transform: [
          { calculate: along, as: 'x' },
          { calculate: `pow(meritLevel * datum.x, 1 / ${merit.exponent})`, as: 'y' },
          { filter: `isFinite(datum.y) && datum.y >= ${yDomain[0]} && datum.y <= ${yDomain[1]}` },
        ],
        mark: { type: 'line', clip: true, tooltip: false, ...mark },
        encoding: { x, y },
      });
      layers.push(line('merit', { color: '#c0392b', strokeDash: [6, 4] }));
      // A wide line that cannot be seen, for the pointer to take hold of the line by.
      layers.push(line('meritgrip', { color: '#c0392b', strokeWidth: 14, strokeOpacity: 0.001, cursor: 'move' }));
    }
    const tooltip = [
      { field: 'name', type: 'nominal', title: 'Material' },
      { field: 'familyLabel', type: 'nominal', title: 'Family' },
    ].concat(many ? [] : [
      { field: 'xText', type: 'nominal', title: axisTitle(axes.x) },
      { field: 'yText', type: 'nominal', title: axisTitle(axes.y) },
    ]).concat(merit && !many ? [{ field: 'merit', type: 'quantitative', title: merit.name, format: '.3~g' }] : []);
    layers.push({
      name: 'points',
      mark: { type: 'point', filled: true, cursor: 'pointer', ...(many ? {} : { size: 40 }) },
      encoding: {
        x, y, color: colour, tooltip,
        opacity: { condition: { test: 'datum.span', value: 0.45 }, value: many ? 0.7 : 0.9 },
        ...(many ? { size: { field: 'count', type: 'quantitative', legend: null, scale: { type: 'sqrt', range: [8, 160] } } } : {}),
      },
    });
    layers.push({
      name: 'pinned',
      data: { values: pinned },
      mark: { type: 'point', shape: 'diamond', size: 220, filled: false, strokeWidth: 2.5, color: '#000', clip: true },
      encoding: { x, y, tooltip: [{ field: 'name', type: 'nominal', title: 'Compared' }] },
    });
    layers.push({
      name: 'pinnedlabels',
      data: { values: pinned },
      mark: { type: 'text', fontSize: 11, fontWeight: 'bold', dx: 9, dy: -9, align: 'left', color: '#000', clip: true },
      encoding: { x, y, text: { field: 'name', type: 'nominal' } },
    });
    // The names come last: they keep clear of every mark drawn before them.
    if (!many && points.length <= MOST_LABELLED_POINTS) {
      layers.push({
        name: 'labels',
        mark: { type: 'text', fontSize: 10, color: '#222' },
        encoding: { x, y, text: { field: 'name', type: 'nominal' } },
      });
    }
    return {
      $schema: 'https://vega.github.io/schema/vega-lite/v6.json',
      title: `${axes.y.label} against ${inText(axes.x.label)}`,
      width: 640,
      height: 460,
      params: [{ name: 'meritLevel', value: level }],
      data: {
        values: shown.map((p) => {
          const value = merit && !many ? meritValue(p.material, merit) : NaN;
          return {
            name: p.name, family: p.family, familyLabel: familyNamed(p.family).label,
            x: p.x, y: p.y, x1: p.x1, x2: p.x2, y1: p.y1, y2: p.y2, span: p.span,
            xText: p.xText, yText: p.yText, count: p.count,
            merit: Number.isFinite(value) ? value : null,
          };
        }),
      },
      layer: layers,
      config: { font: 'Liberation Sans, Arial, Helvetica, sans-serif', view: { stroke: '#888' } },
    };
  }

  // Two things that Vega-Lite leaves to Vega, added to the Vega chart that Vega-Lite compiles.
  // Labels: Vega's label transform places each name beside its point, away from the points
  // and from other names, and hides a name that has no free place (opacity 0).
  // Dragging the merit line: while the pointer that went down on the line moves, the line
  // passes through the pointer, Y^a/X taken at the pointer's place.
  function patchChart(vegaChart, merit) {
    const visit = (marks) => {
      for (const mark of marks || []) {
        if (mark.name === 'labels_marks') {
          mark.transform = [{
            type: 'label',
            size: { signal: '[width, height]' },
            avoidMarks: ['points_marks'],
            anchor: ['right', 'left', 'top', 'bottom', 'top-right', 'bottom-right', 'top-left', 'bottom-left'],
            offset: [4],
          }];
        }
        visit(mark.marks);
      }
    };
    visit(vegaChart.marks);
    const level = (vegaChart.signals || []).find((signal) => signal.name === 'meritLevel');
    if (merit && level) {
      const atX = "invert('x', x())";
      const atY = "invert('y', y())";
      level.on = [{
        events: '[@meritgrip_marks:pointerdown, window:pointerup] > window:pointermove',
        update: `${atX} > 0 && ${atY} > 0 ? pow(${atY}, ${merit.exponent}) / ${atX} : meritLevel`,
      }];
    }
    return vegaChart;
  }

  function fillRanking(passing, merit) {
    const list = byId('ranking');
    list.replaceChildren();
    byId('ranking-heading').textContent = merit ? `Ranking by ${merit.name}` : 'Ranking';
    byId('ranking-unit').textContent = '';
    if (!merit) {
      list.appendChild(element('li', 'Choose a merit index to rank the materials.', 'hint'));
      return;
    }
    const scale = meritScale(merit);
    const ranked = [];
    for (const m of passing) {
      const value = meritValue(m, merit);
      if (Number.isFinite(value)) ranked.push({ name: m.name, merit: value * scale, index: m.index });
    }
    ranked.sort((a, b) => b.merit - a.merit || a.index - b.index);
    byId('ranking-unit').textContent =
      `${merit.name} in ${meritUnit(merit)}; ${ranked.length} of ${passing.length} passing materials have both numbers.`;
    const items = document.createDocumentFragment();
    ranked.slice(0, MOST_RANKED).forEach((r) => {
      const item = element('li');
      item.appendChild(element('span', r.name, 'name'));
      item.appendChild(element('span', formatted(r.merit), 'value'));
      items.appendChild(item);
    });
    list.appendChild(items);
    if (ranked.length > MOST_RANKED) {
      byId('ranking-unit').textContent += ` The best ${MOST_RANKED} are listed.`;
    }
  }

  function fillNotPlotted(left) {
    const body = byId('not-plotted').tBodies[0];
    const rows = document.createDocumentFragment();
    for (const entry of left.slice(0, MOST_NOT_PLOTTED)) {
      const row = element('tr');
      row.appendChild(element('td', entry.material.name));
      row.appendChild(element('td', entry.property.label));
      row.appendChild(element('td', entry.found === '' ? '(empty)' : entry.found, 'found'));
      row.appendChild(element('td', entry.why));
      rows.appendChild(row);
    }
    body.replaceChildren(rows);
    byId('not-plotted').hidden = left.length === 0;
    byId('not-plotted-none').hidden = left.length !== 0;
    byId('not-plotted-more').textContent = left.length > MOST_NOT_PLOTTED
      ? `${left.length} in all; the first ${MOST_NOT_PLOTTED} are listed.` : '';
  }

  // The line starts through the middle of the materials; the slider moves it over all of them.
  function setLevelRange(points, merit) {
    const slider = byId('merit-level');
    const field = byId('merit-value');
    const values = [];
    if (merit) {
      for (const p of points) {
        const v = p.span ? NaN : meritValue(p.material, merit);
        if (Number.isFinite(v) && v > 0) values.push(v);
      }
    }
    slider.disabled = field.disabled = values.length === 0;
    if (!values.length) return 1;
    values.sort((a, b) => a - b);
    const lowEnd = Math.log10(values[0]) - 0.5;
    const highEnd = Math.log10(values[values.length - 1]) + 0.5;
    slider.min = String(lowEnd);
    slider.max = String(highEnd);
    slider.step = String((highEnd - lowEnd) / LEVEL_STEPS);
    const middle = values[Math.floor(values.length / 2)];
    slider.value = String(Math.log10(middle));
    field.value = formatted(middle);
    return middle;
  }

  function showLevel(level) {
    if (!Number.isFinite(level) || level <= 0) return;
    byId('merit-level').value = String(Math.log10(level));
    byId('merit-value').value = formatted(level);
  }

  function moveLine(level) {
    if (chartState.view && Number.isFinite(level) && level > 0) {
      chartState.view.signal('meritLevel', level).runAsync();
    }
  }

  async function drawChart(passing) {
    const axes = { x: propertyNamed(view.x), y: propertyNamed(view.y), log: view.log };
    const merit = meritChoice();
    const { points, left } = plotPoints(passing, axes);
    const level = setLevelRange(points, merit);
    fillNotPlotted(left);
    const spans = points.filter((p) => p.span).length;
    byId('plotted-count').textContent =
      `${points.length} of ${passing.length} passing materials plotted` +
      (spans ? `, ${spans} of them as a span` : '') +
      (points.length > MOST_SINGLE_POINTS ? '; so many that each mark stands for the materials of one family in a small cell of the chart (its size)' : '');
    const pinned = [];
    for (const name of view.pins) {
      const m = byName.get(name);
      const onX = drawable(m, axes.x, axes.log);
      const onY = drawable(m, axes.y, axes.log);
      if (onX.value !== undefined && onY.value !== undefined) pinned.push({ name, x: onX.value, y: onY.value });
    }
    document.body.dataset.chart = 'drawing';
    // The view may change again before the chart is drawn: only the latest drawing is shown.
    const generation = ++chartState.generation;
    const holder = byId('chart');
    let result = null;
    let content;
    if (!points.length) {
      content = element('p', 'No material that passes has both of these properties as numbers.', 'hint');
    } else {
      content = element('div');
      try {
        result = await vegaEmbed(content, chartDefinition(axes, points, pinned, merit, level), {
          renderer: points.length > MOST_SVG_POINTS ? 'canvas' : 'svg',
          actions: false,
          // Expressions are interpreted instead of compiled, so the page needs no eval.
          ast: true,
          defaultStyle: false,
          tooltip: { disableDefaultStyle: true },
          patch: (vegaChart) => patchChart(vegaChart, merit),
        });
      } catch (error) {
        content = element('p', `The chart cannot be drawn: ${error.message}`, 'warning');
      }
    }
    const drawn = result ? result.view : null;
    if (generation !== chartState.generation) {
      if (drawn) drawn.finalize();
      return;
    }
    if (drawn) {
      drawn.addSignalListener('meritLevel', (name, value) => showLevel(value));
      drawn.addEventListener('click', (event, item) => {
        const name = item && item.datum && item.datum.name;
        if (item && item.mark && item.mark.name === 'points_marks' && byName.has(name)) togglePin(name);
      });
    }
    if (chartState.view) chartState.view.finalize();
    chartState.view = drawn;
    holder.replaceChildren(content);
    chartState.draws += 1;
    document.body.dataset.draws = String(chartState.draws);
    document.body.dataset.chart = result ? 'drawn' : 'failed';
    if (!result && !points.length) document.body.dataset.chart = 'drawn';
  }

  function saveChart() {
    if (!chartState.view) return;
    chartState.view.toSVG().then((svg) => {
      const link = element('a');
      link.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
      link.download = `${view.y}-against-${view.x}.svg`;
      document.body.appendChild(link);
      link.click();
      link.remove();
    });
  }

  // ---- Controls ----

  function fillAxisChoices() {
    for (const id of ['x-property', 'y-property']) {
      const choice = byId(id);
      for (const p of ALL) {
        const option = element('option', axisTitle(p));
        option.value = p.key;
        choice.appendChild(option);
      }
    }
  }

  function buildLimits() {
    const body = byId('limits').tBodies[0];
    for (const p of LIMITED) {
      const row = element('tr');
      const heading = element('th', axisTitle(p));
      heading.scope = 'row';
      row.appendChild(heading);
      for (const side of ['min', 'max']) {
        const cell = element('td');
        const field = element('input');
        field.type = 'text';
        field.inputMode = 'decimal';
        field.size = 9;
        field.id = `${side}-${p.key}`;
        field.setAttribute('aria-label', `${side === 'min' ? 'Minimum' : 'Maximum'} ${inText(p.label)}`);
        field.addEventListener('change', () => {
          const key = `${side}.${p.key}`;
          const text = field.value.trim();
          const value = Number(text);
          field.classList.toggle('bad', text !== '' && !Number.isFinite(value));
          if (text === '' || !Number.isFinite(value)) view.limits.delete(key);
          else view.limits.set(key, value);
          refresh();
        });
        cell.appendChild(field);
        row.appendChild(cell);
      }
      row.appendChild(element('td', null, 'removed'));
      body.appendChild(row);
    }
  }

  function buildLegend() {
    const legend = byId('families');
    for (const f of FAMILIES) {
      const button = element('button', null, 'family');
      button.type = 'button';
      button.dataset.family = f.key;
      const swatch = element('span', null, 'swatch');
      swatch.style.setProperty('--family-colour', f.color);
      button.appendChild(swatch);
      button.appendChild(element('span', f.label, 'label'));
      button.appendChild(element('span', '', 'count'));
      button.addEventListener('click', () => {
        // The first click shows this family alone; later clicks add or take away families.
        const shown = view.families.length ? view.families.slice() : [];
        const at = shown.indexOf(f.key);
        if (at >= 0) shown.splice(at, 1);
        else shown.push(f.key);
        view.families = shown.length === FAMILIES.length ? [] : FAMILIES.map((g) => g.key).filter((k) => shown.includes(k));
        refresh();
      });
      legend.appendChild(button);
    }
    byId('all-families').addEventListener('click', () => {
      view.families = [];
      refresh();
    });
  }

  function showControls(screen) {
    byId('x-property').value = view.x;
    byId('y-property').value = view.y;
    byId('log-scales').checked = view.log;
    byId('filter').value = view.q;
    byId('all-fields').checked = view.allFields;
    byId('textbook-units').checked = view.textbook;
    showIndexChoice();
    for (const p of LIMITED) {
      for (const side of ['min', 'max']) {
        const field = byId(`${side}-${p.key}`);
        const key = `${side}.${p.key}`;
        if (!field.classList.contains('bad') || view.limits.has(key)) {
          field.value = view.limits.has(key) ? String(view.limits.get(key)) : '';
          field.classList.remove('bad');
        }
      }
    }
    const removedBy = new Map();
    for (const l of screen.limits) {
      removedBy.set(l.property.key, (removedBy.get(l.property.key) || 0) + l.removed);
    }
    [...byId('limits').tBodies[0].rows].forEach((row, i) => {
      const count = removedBy.get(LIMITED[i].key);
      row.cells[3].textContent = count === undefined ? '' : `${count} removed`;
    });
    const counts = new Map(FAMILIES.map((f) => [f.key, 0]));
    for (const m of materials) counts.set(m.family, counts.get(m.family) + 1);
    for (const button of byId('families').querySelectorAll('button.family')) {
      const key = button.dataset.family;
      const on = view.families.length === 0 || view.families.includes(key);
      button.setAttribute('aria-pressed', String(on));
      button.querySelector('.count').textContent = ` ${counts.get(key)}`;
      button.hidden = counts.get(key) === 0;
    }
    byId('screen-count').textContent = describeScreen(screen);
    byId('chart-screen').textContent = describeScreen(screen);
  }

  function describeView() {
    const merit = meritChoice();
    const parts = [
      `${axisTitle(propertyNamed(view.y))} against ${axisTitle(propertyNamed(view.x))}, ${view.log ? 'log' : 'linear'} scales`,
      merit ? `ranked by ${merit.name} (${meritUnit(merit)})` : 'no index',
    ];
    const limits = [...view.limits].map(([key, bound]) => {
      const [side, name] = key.split('.');
      return `${inText(propertyNamed(name).label)} ${side === 'min' ? '\u2265' : '\u2264'} ${bound}`;
    });
    parts.push(limits.length ? `limits: ${limits.join(', ')}` : 'no limits');
    parts.push(view.q ? `filter "${view.q}" in ${view.allFields ? 'all fields' : 'name and composition'}` : 'no filter');
    parts.push(view.families.length ? `families: ${view.families.map((f) => inText(familyNamed(f).label)).join(', ')}` : 'all families');
    if (view.pins.length) parts.push(`compared: ${view.pins.join(', ')}`);
    return `This view: ${parts.join('; ')}.`;
  }

  function refresh(what = {}) {
    showViewInAddress();
    const screen = screened();
    showControls(screen);
    byId('view-text').textContent = describeView();
    if (what.table !== false) {
      tableState.page = 0;
      fillTable(screen.passing);
    }
    fillRanking(screen.passing, meritChoice());
    fillCompare();
    drawChart(screen.passing);
  }

  function start() {
    let summary = `${materials.length} materials from ${report.source}, written ${report.written}.`;
    summary += report.families
      ? ` Families from ${report.families}.`
      : ` No families file (VELSTROM-families.csv beside the data file): every material is unassigned.`;
    byId('summary').textContent = summary;
    if (report.leftOut > 0) {
      byId('left-out').textContent =
        `The data file holds ${materials.length + report.leftOut} materials; this page holds the first ${materials.length} and leaves out ${report.leftOut}.`;
      byId('left-out').hidden = false;
    }
    buildTableHead();
    fillAxisChoices();
    fillIndexChoice();
    buildLimits();
    buildLegend();
    Object.assign(view, viewFromAddress());

    // With many materials each refresh takes a moment: the filter waits for a pause in the typing.
    let typing = null;
    byId('filter').addEventListener('input', (event) => {
      view.q = event.target.value;
      clearTimeout(typing);
      if (materials.length > MOST_SINGLE_POINTS) typing = setTimeout(refresh, 300);
      else refresh();
    });
    byId('all-fields').addEventListener('change', (event) => {
      view.allFields = event.target.checked;
      refresh();
    });
    byId('textbook-units').addEventListener('change', (event) => {
      view.textbook = event.target.checked;
      refresh({ table: false });
    });
    for (const [id, key] of [['x-property', 'x'], ['y-property', 'y']]) {
      byId(id).addEventListener('change', (event) => {
        view[key] = event.target.value;
        refresh({ table: false });
      });
    }
    byId('log-scales').addEventListener('change', (event) => {
      view.log = event.target.checked;
      refresh({ table: false });
    });
    byId('merit-index').addEventListener('change', (event) => {
      const value = event.target.value;
      if (value === 'none') {
        view.exponent = null;
      } else if (value === 'own') {
        const a = Number(byId('merit-exponent').value);
        view.exponent = Number.isFinite(a) && a !== 0 ? a : 1;
      } else {
        const named = NAMED_INDICES[Number(value)];
        view.x = named.x;
        view.y = named.y;
        view.exponent = named.exponent;
      }
      refresh({ table: false });
      if (value === 'own') {
        // The exponent of one's own stays open to change, whatever index it equals.
        byId('merit-index').value = 'own';
        byId('merit-exponent').disabled = false;
      }
    });
    byId('merit-exponent').addEventListener('change', (event) => {
      const a = Number(event.target.value);
      if (Number.isFinite(a) && a !== 0) {
        view.exponent = a;
        refresh({ table: false });
      }
    });
    byId('merit-level').addEventListener('input', (event) => {
      const level = Math.pow(10, Number(event.target.value));
      byId('merit-value').value = formatted(level);
      moveLine(level);
    });
    byId('merit-value').addEventListener('change', (event) => {
      const level = Number(event.target.value);
      if (Number.isFinite(level) && level > 0) {
        byId('merit-level').value = String(Math.log10(level));
        moveLine(level);
      }
    });
    byId('clear-limits').addEventListener('click', () => {
      view.limits.clear();
      for (const field of byId('limits').querySelectorAll('input')) field.classList.remove('bad');
      refresh();
    });
    byId('page-back').addEventListener('click', () => {
      tableState.page -= 1;
      fillTable();
    });
    byId('page-on').addEventListener('click', () => {
      tableState.page += 1;
      fillTable();
    });
    byId('save-chart').addEventListener('click', saveChart);
    for (const form of document.querySelectorAll('form')) {
      form.addEventListener('submit', (event) => event.preventDefault());
    }
    // An address typed or pasted, or the browser's Back: its view is shown.
    window.addEventListener('hashchange', () => {
      if (location.hash === addressShown) return;
      Object.assign(view, viewFromAddress());
      refresh();
    });
    refresh();
  }

  start();
})();
