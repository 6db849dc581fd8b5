// The materials report's own script: it fills the table, builds the chart's Vega-Lite
// definition from the chosen controls and hands it to vega-embed. Every text from the data
// file reaches the page through textContent, never as markup.
(function () {
  'use strict';

  const PROPERTIES = [
    { key: 'costFactor', label: 'Cost factor', unit: 'relative', symbol: 'c' },
    { key: 'youngsModulus', label: "Young's modulus", unit: 'GPa', symbol: 'E' },
    { key: 'density', label: 'Density', unit: 'kg/m\u00b3', symbol: '\u03c1' },
    { key: 'yieldStrength', label: 'Yield strength', unit: 'MPa', symbol: '\u03c3y' },
    { key: 'tensileStrength', label: 'Tensile strength', unit: 'MPa', symbol: '\u03c3t' },
    { key: 'electricalConductivity', label: 'Electrical conductivity', unit: 'S/m', symbol: '\u03c3e' },
    { key: 'thermalConductivity', label: 'Thermal conductivity', unit: 'W/mK', symbol: '\u03bb' },
    { key: 'meltingPoint', label: 'Melting point', unit: '\u00b0C', symbol: 'Tm' },
  ];
  const FIELD_LABELS = [
    'Material name', 'Composition', null, null, null, null, null, null, null, null,
    'Natural form', 'Appearance', 'Everyday examples', 'Notable properties',
    'Engineering applications', 'Processes and techniques', 'Also see', 'Notes',
  ];
  const FIRST_PROPERTY_FIELD = 2;
  // The indices that materials selection uses most, for the pairs of axes they belong to;
  // every pair also offers Y/X and an index of the user's own exponent.
  const COMMON_INDICES = [
    { x: 'density', y: 'youngsModulus', exponent: 1, name: 'E/\u03c1' },
    { x: 'density', y: 'youngsModulus', exponent: 1 / 2, name: 'E\u00bd/\u03c1' },
    { x: 'density', y: 'youngsModulus', exponent: 1 / 3, name: 'E\u2153/\u03c1' },
    { x: 'density', y: 'yieldStrength', exponent: 1, name: '\u03c3y/\u03c1' },
    { x: 'density', y: 'yieldStrength', exponent: 2 / 3, name: '\u03c3y\u2154/\u03c1' },
    { x: 'density', y: 'yieldStrength', exponent: 1 / 2, name: '\u03c3y\u00bd/\u03c1' },
    { x: 'density', y: 'tensileStrength', exponent: 1, name: '\u03c3t/\u03c1' },
    { x: 'density', y: 'tensileStrength', exponent: 2 / 3, name: '\u03c3t\u2154/\u03c1' },
  ];
  const LEVEL_STEPS = 400;

  const report = JSON.parse(document.getElementById('materials-data').textContent);
  const materials = report.materials.map((m, index) => ({
    index,
    fields: m.fields,
    numbers: m.numbers,
    ranges: m.ranges,
    name: m.fields[0],
    searchText: m.fields.join('\n').toLowerCase(),
  }));
  const byId = (id) => document.getElementById(id);
  const element = (tag, text, className) => {
    const node = document.createElement(tag);
    if (text !== undefined && text !== null) node.textContent = text;
    if (className) node.className = className;
    return node;
  };
  const propertyNamed = (key) => PROPERTIES.find((p) => p.key === key);
  const number = (material, key) => material.numbers[PROPERTIES.indexOf(propertyNamed(key))];
  const text = (material, key) =>
    material.fields[FIRST_PROPERTY_FIELD + PROPERTIES.indexOf(propertyNamed(key))];
  const axisTitle = (p) => `${p.label} (${p.unit})`;
  const formatted = (value) =>
    Math.abs(value) >= 1e5 || (value !== 0 && Math.abs(value) < 1e-3)
      ? value.toExponential(2)
      : String(Number(value.toPrecision(4)));

  // ---- The table of all materials ----

  const tableState = { column: 0, descending: false, filter: '' };
  const columns = [
    { title: 'Material', field: 0 },
    { title: 'Composition', field: 1 },
    ...PROPERTIES.map((p, i) => ({ title: `${p.label} (${p.unit})`, property: i })),
  ];

  function cellValue(material, column) {
    return column.property === undefined ? material.fields[column.field] : material.numbers[column.property];
  }

  function compareRows(a, b) {
    const column = columns[tableState.column];
    const va = cellValue(a, column);
    const vb = cellValue(b, column);
    let order;
    if (column.property !== undefined) {
      // Texts that are no numbers sort after every number, whichever the direction.
      if (va === null || vb === null) {
        if (va === null && vb === null) return a.index - b.index;
        return va === null ? 1 : -1;
      }
      order = va - vb;
    } else {
      order = va.localeCompare(vb, undefined, { sensitivity: 'base', numeric: true });
    }
    if (order === 0) order = a.index - b.index;
    return tableState.descending ? -order : order;
  }

  function buildTableHead() {
    const row = byId('materials').tHead.rows[0];
    columns.forEach((column, i) => {
      const cell = element('th');
      cell.scope = 'col';
      if (column.property !== undefined) cell.className = 'number';
      const button = element('button', column.title);
      button.type = 'button';
      button.addEventListener('click', () => {
        tableState.descending = tableState.column === i ? !tableState.descending : false;
        tableState.column = i;
        fillTable();
      });
      cell.appendChild(button);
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

  function fillTable() {
    const body = byId('materials').tBodies[0];
    body.replaceChildren();
    const wanted = tableState.filter.toLowerCase();
    const shown = materials.filter((m) => m.searchText.includes(wanted)).sort(compareRows);
    for (const material of shown) {
      const row = element('tr', null, 'material');
      row.tabIndex = 0;
      row.setAttribute('aria-expanded', 'false');
      row.dataset.index = String(material.index);
      columns.forEach((column) => {
        const cell = element(column.field === 0 ? 'th' : 'td');
        if (column.field === 0) cell.scope = 'row';
        if (column.property !== undefined) {
          cell.className = material.numbers[column.property] === null ? 'number not-a-number' : 'number';
          cell.textContent = material.fields[FIRST_PROPERTY_FIELD + column.property];
        } else {
          cell.textContent = material.fields[column.field];
        }
        row.appendChild(cell);
      });
      row.addEventListener('click', () => toggleRecord(row, material));
      row.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          toggleRecord(row, material);
        }
      });
      body.appendChild(row);
    }
    byId('materials').tHead.rows[0].querySelectorAll('th').forEach((cell, i) => {
      if (i === tableState.column) {
        cell.setAttribute('aria-sort', tableState.descending ? 'descending' : 'ascending');
      } else {
        cell.removeAttribute('aria-sort');
      }
    });
    byId('row-count').textContent =
      shown.length === materials.length
        ? `${materials.length} materials`
        : `${shown.length} of ${materials.length} materials`;
  }

  // ---- The chart ----

  const chartState = { view: null, draws: 0, generation: 0 };

  function chosen() {
    const x = propertyNamed(byId('x-property').value);
    const y = propertyNamed(byId('y-property').value);
    const log = byId('log-scales').checked;
    return { x, y, log };
  }

  // What the chart can draw of a property: its number, or a range drawn as its span around
  // its middle; else the reason why not.
  function drawable(material, property, log) {
    const i = PROPERTIES.indexOf(property);
    const found = material.fields[FIRST_PROPERTY_FIELD + i];
    const value = material.numbers[i];
    if (value !== null) {
      if (log && value <= 0) return { found, why: 'not above zero, which a log scale cannot show' };
      return { found, value, low: value, high: value };
    }
    const range = material.ranges[i];
    if (range === null) return { found, why: found.trim() === '' ? 'empty' : 'not a number' };
    const [low, high] = range;
    if (log && low <= 0) return { found, why: 'a range from zero, which a log scale cannot show' };
    const middle = log ? Math.sqrt(low * high) : (low + high) / 2;
    return { found, value: middle, low, high, span: true, why: 'a range: drawn as its span' };
  }

  // Each material gets a point (with a span for a range) or is listed with the reason why not;
  // a range is listed too, so that the student sees it is no single number.
  function plotPoints(axes) {
    const points = [];
    const left = [];
    for (const m of materials) {
      const onX = drawable(m, axes.x, axes.log);
      const onY = drawable(m, axes.y, axes.log);
      for (const [property, drawn] of [[axes.x, onX], [axes.y, onY]]) {
        if (drawn.why) left.push({ material: m, property, found: drawn.found, why: drawn.why });
      }
      if (onX.value !== undefined && onY.value !== undefined) {
        points.push({
          name: m.name, x: onX.value, y: onY.value, x1: onX.low, x2: onX.high, y1: onY.low,
          y2: onY.high, span: Boolean(onX.span || onY.span), xText: onX.found, yText: onY.found,
        });
      }
    }
    return { points, left };
  }

  function indicesFor(axes) {
    const common = COMMON_INDICES.filter((i) => i.x === axes.x.key && i.y === axes.y.key);
    const plain = `${axes.y.symbol}/${axes.x.symbol}`;
    const list = common.length ? common.slice() : [{ exponent: 1, name: plain }];
    list.push({ exponent: null, name: `${axes.y.symbol}^a/${axes.x.symbol}, a set below` });
    return list;
  }

  function fillIndexChoice(axes) {
    const choice = byId('merit-index');
    const before = choice.value;
    choice.replaceChildren(element('option', 'None'));
    choice.options[0].value = 'none';
    indicesFor(axes).forEach((index, i) => {
      const option = element('option', index.name);
      option.value = String(i);
      choice.appendChild(option);
    });
    choice.value = [...choice.options].some((o) => o.value === before) ? before : '0';
  }

  function meritChoice(axes) {
    const value = byId('merit-index').value;
    if (value === 'none') return null;
    const index = indicesFor(axes)[Number(value)];
    const field = byId('merit-exponent');
    if (index.exponent !== null) {
      field.value = String(Number(index.exponent.toPrecision(6)));
      field.disabled = true;
      return { exponent: index.exponent, name: index.name };
    }
    field.disabled = false;
    const exponent = Number(field.value);
    if (!Number.isFinite(exponent) || exponent === 0) return null;
    return { exponent, name: `${axes.y.symbol}^${field.value}/${axes.x.symbol}` };
  }

  // A span's middle is no value of the material: spans are not ranked.
  const meritOf = (point, exponent) => (point.span ? NaN : Math.pow(point.y, exponent) / point.x);

  function extent(values, log) {
    let low = Math.min(...values);
    let high = Math.max(...values);
    if (log) {
      low /= 1.6;
      high *= 1.6;
    } else {
      const pad = (high - low) * 0.05 || Math.abs(high) * 0.1 || 1;
      low = Math.min(0, low - pad);
      high += pad;
    }
    return [low, high];
  }

  function chartDefinition(axes, points, merit, level) {
    const scaleType = axes.log ? 'log' : 'linear';
    const xDomain = extent(points.flatMap((p) => [p.x1, p.x2]), axes.log);
    const yDomain = extent(points.flatMap((p) => [p.y1, p.y2]), axes.log);
    const x = {
      field: 'x', type: 'quantitative', title: axisTitle(axes.x),
      scale: { type: scaleType, domain: xDomain, nice: false },
    };
    const y = {
      field: 'y', type: 'quantitative', title: axisTitle(axes.y),
      scale: { type: scaleType, domain: yDomain, nice: false },
    };
    const meritLayers = [];
    if (merit) {
      // A line of constant Y^a/X = level: Y = (level X)^(1/a), drawn across the X domain.
      const [low, high] = xDomain;
      const along = axes.log ? `${low} * pow(${high / low}, datum.t)` : `${low} + ${high - low} * datum.t`;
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
      meritLayers.push(line('merit', { color: '#c0392b', strokeDash: [6, 4] }));
      // A wide line that cannot be seen, for the pointer to take hold of the line by.
      meritLayers.push(line('meritgrip', { color: '#c0392b', strokeWidth: 14, strokeOpacity: 0.001, cursor: 'move' }));
    }
    const span = { type: 'rule', color: '#1f5fa8', strokeWidth: 2, opacity: 0.5 };
    const layers = [
      {
        name: 'xspans',
        transform: [{ filter: 'datum.x1 < datum.x2' }],
        mark: span,
        encoding: { x: { ...x, field: 'x1' }, x2: { field: 'x2' }, y },
      },
      {
        name: 'yspans',
        transform: [{ filter: 'datum.y1 < datum.y2' }],
        mark: span,
        encoding: { x, y: { ...y, field: 'y1' }, y2: { field: 'y2' } },
      },
      ...meritLayers,
      {
        name: 'points',
        mark: { type: 'point', filled: true, size: 40, color: '#1f5fa8', cursor: 'pointer' },
        encoding: {
          x, y,
          opacity: { condition: { test: 'datum.span', value: 0.45 }, value: 1 },
          tooltip: [
            { field: 'name', type: 'nominal', title: 'Material' },
            { field: 'xText', type: 'nominal', title: axisTitle(axes.x) },
            { field: 'yText', type: 'nominal', title: axisTitle(axes.y) },
          ].concat(merit ? [{ field: 'merit', type: 'quantitative', title: merit.name, format: '.3~g' }] : []),
        },
      },
      {
        name: 'labels',
        mark: { type: 'text', fontSize: 10, color: '#222' },
        encoding: { x, y, text: { field: 'name', type: 'nominal' } },
      },
    ];
    return {
      $schema: 'https://vega.github.io/schema/vega-lite/v6.json',
      title: `${axes.y.label} against ${axes.x.label.toLowerCase()}`,
      width: 640,
      height: 460,
      params: [{ name: 'meritLevel', value: level }],
      data: {
        values: points.map((p) => {
          const value = merit ? meritOf(p, merit.exponent) : NaN;
          return { ...p, merit: Number.isFinite(value) ? value : null };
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

  function fillRanking(points, merit) {
    const list = byId('ranking');
    list.replaceChildren();
    byId('ranking-heading').textContent = merit ? `Ranking by ${merit.name}` : 'Ranking';
    if (!merit) {
      list.appendChild(element('li', 'Choose a merit index to rank the materials.', 'hint'));
      return;
    }
    const ranked = points
      .map((p) => ({ name: p.name, merit: meritOf(p, merit.exponent) }))
      .filter((r) => Number.isFinite(r.merit))
      .sort((a, b) => b.merit - a.merit);
    ranked.forEach((r, i) => {
      const item = element('li');
      item.appendChild(element('span', `${i + 1}.`, 'rank'));
      item.appendChild(element('span', r.name, 'name'));
      item.appendChild(element('span', formatted(r.merit), 'value'));
      list.appendChild(item);
    });
  }

  function fillNotPlotted(left) {
    const body = byId('not-plotted').tBodies[0];
    body.replaceChildren();
    for (const entry of left) {
      const row = element('tr');
      row.appendChild(element('td', entry.material.name));
      row.appendChild(element('td', entry.property.label));
      row.appendChild(element('td', entry.found === '' ? '(empty)' : entry.found, 'found'));
      row.appendChild(element('td', entry.why));
      body.appendChild(row);
    }
    byId('not-plotted').hidden = left.length === 0;
    byId('not-plotted-none').hidden = left.length !== 0;
  }

  // The line starts through the middle of the materials; the slider moves it over all of them.
  function setLevelRange(points, merit) {
    const slider = byId('merit-level');
    const field = byId('merit-value');
    const values = merit
      ? points.map((p) => meritOf(p, merit.exponent)).filter((v) => Number.isFinite(v) && v > 0)
      : [];
    slider.disabled = field.disabled = values.length === 0;
    if (!values.length) return 1;
    values.sort((a, b) => a - b);
    const low = Math.log10(values[0]) - 0.5;
    const high = Math.log10(values[values.length - 1]) + 0.5;
    slider.min = String(low);
    slider.max = String(high);
    slider.step = String((high - low) / LEVEL_STEPS);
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

  async function drawChart() {
    const axes = chosen();
    const merit = meritChoice(axes);
    const { points, left } = plotPoints(axes);
    const level = setLevelRange(points, merit);
    fillNotPlotted(left);
    fillRanking(points, merit);
    const spans = points.filter((p) => p.span).length;
    byId('plotted-count').textContent =
      `${points.length} of ${materials.length} materials plotted` +
      (spans ? `, ${spans} of them as a span` : '');
    document.body.dataset.chart = 'drawing';
    // A control may change again before the chart is drawn: only the latest drawing is shown.
    const generation = ++chartState.generation;
    const holder = byId('chart');
    let view = null;
    let content;
    if (!points.length) {
      content = element('p', 'No material has both of these properties as numbers.', 'hint');
    } else {
      content = element('div');
      const result = await vegaEmbed(content, chartDefinition(axes, points, merit, level), {
        renderer: 'svg',
        actions: false,
        // Expressions are interpreted instead of compiled, so the page needs no eval.
        ast: true,
        defaultStyle: false,
        tooltip: { disableDefaultStyle: true },
        patch: (vegaChart) => patchChart(vegaChart, merit),
      });
      view = result.view;
      view.addSignalListener('meritLevel', (name, value) => showLevel(value));
    }
    if (generation !== chartState.generation) {
      if (view) view.finalize();
      return;
    }
    if (chartState.view) chartState.view.finalize();
    chartState.view = view;
    holder.replaceChildren(content);
    chartState.draws += 1;
    document.body.dataset.draws = String(chartState.draws);
    document.body.dataset.chart = 'drawn';
  }

  function saveChart() {
    if (!chartState.view) return;
    chartState.view.toSVG().then((svg) => {
      const link = element('a');
      link.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
      const axes = chosen();
      link.download = `${axes.y.key}-against-${axes.x.key}.svg`;
      document.body.appendChild(link);
      link.click();
      link.remove();
    });
  }

  function fillAxisChoices() {
    for (const [id, initial] of [['x-property', 'density'], ['y-property', 'youngsModulus']]) {
      const choice = byId(id);
      for (const p of PROPERTIES) {
        const option = element('option', axisTitle(p));
        option.value = p.key;
        choice.appendChild(option);
      }
      choice.value = initial;
    }
  }

  function start() {
    byId('summary').textContent =
      `${materials.length} materials from ${report.source}, written ${report.written}.`;
    buildTableHead();
    fillTable();
    byId('filter').addEventListener('input', (event) => {
      tableState.filter = event.target.value;
      fillTable();
    });
    fillAxisChoices();
    fillIndexChoice(chosen());
    const redraw = () => { drawChart(); };
    for (const id of ['x-property', 'y-property']) {
      byId(id).addEventListener('change', () => {
        fillIndexChoice(chosen());
        redraw();
      });
    }
    byId('log-scales').addEventListener('change', redraw);
    byId('merit-index').addEventListener('change', redraw);
    byId('merit-exponent').addEventListener('change', redraw);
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
    byId('save-chart').addEventListener('click', saveChart);
    byId('chart-controls').addEventListener('submit', (event) => event.preventDefault());
    redraw();
  }

  start();
})();
