// The property chart: what can be drawn of the materials that pass (the state), and the
// Vega-Lite definition that draws it with vega-embed (the drawing). Points in the units the
// page shows, each family a bubble beneath them, names placed where they cover nothing, a
// line of constant merit index that can be dragged.
'use strict';

const { byId, element } = require('dom');
const { FAMILIES, familyNamed, baseIndex, shownNumberOf, shownUnits, propertyNamed } = require('properties');
const { axisTitle, inText, unitOf } = require('labels');
const { lineValue, rankedFromLine } = require('indices');
const { formatted } = require('format');
const { extent, axisOf } = require('axes');
const { bubble, groups } = require('bubbles');
const { createPlotted } = require('plotted');
const { nthSmallest } = require('order');

const LEVEL_STEPS = 400;
// Up to MOST_LABELLED_POINTS materials the chart draws each point in its SVG, with names;
// above, the points go on a canvas beneath it (the table and the ranking still name every
// material), and above MOST_SINGLE_POINTS one mark for each small cell of the plot that
// holds materials of a family.
const MOST_LABELLED_POINTS = 400;
const MOST_SINGLE_POINTS = 4000;
const GRID = [120, 90];
const MOST_NOT_PLOTTED = 500;
const WIDTH = 640;
const HEIGHT = 460;
const BUBBLE_PADDING = 11;
// Materials of a family further apart than this (in pixels) and joined by none between them
// get bubbles of their own.
const BUBBLE_REACH = 70;

// What the chart can draw of a property: its number, or a range drawn as its span around
// its middle; else the reason why not.
function drawable(material, property, log, textbook) {
  const value = shownNumberOf(material, property, textbook);
  const base = baseIndex.get(property.key);
  const found = base === undefined ? (value === null ? 'n/a' : formatted(value)) : material.fields[2 + base];
  if (value !== null) {
    if (log && value <= 0) return { found, why: 'not above zero, which a log scale cannot show' };
    return { found, value, low: value, high: value };
  }
  if (base === undefined) {
    return { found, why: `needs ${property.of.map((k) => inText(propertyNamed(k).label)).join(' and ')} as numbers` };
  }
  const range = material.ranges[base];
  if (range === null) return { found, why: found.trim() === '' ? 'empty' : 'not a number' };
  const { factor } = shownUnits(property, textbook);
  const [lowEnd, highEnd] = range.map((v) => v / factor);
  if (log && lowEnd <= 0) return { found, why: 'a range from zero, which a log scale cannot show' };
  const middle = log ? Math.sqrt(lowEnd) * Math.sqrt(highEnd) : lowEnd / 2 + highEnd / 2;
  return { found, value: middle, low: lowEnd, high: highEnd, span: true, why: 'a range: drawn as its span' };
}

// The points of the materials plotted (by index), as the chart's data gives them.
function plotPoints(materials, indices, axes) {
  const points = [];
  for (const i of indices) {
    const m = materials[i];
    const onX = drawable(m, axes.x, axes.log, axes.textbook);
    const onY = drawable(m, axes.y, axes.log, axes.textbook);
    points.push({
      name: m.name, family: m.family, material: m, x: onX.value, y: onY.value,
      x1: onX.low, x2: onX.high, y1: onY.low, y2: onY.high, span: Boolean(onX.span || onY.span),
      xText: onX.found, yText: onY.found,
    });
  }
  return points;
}

// The passing materials' values that cannot be drawn or are drawn as spans: the first ones
// with their texts and reasons, and how many in all.
function notPlotted(materials, passing, axes, onX, onY) {
  const left = [];
  let count = 0;
  const sides = [[axes.x, onX], [axes.y, onY]];
  for (const i of passing) {
    if (onX.value[i] === onX.value[i] && !onX.span[i] && onY.value[i] === onY.value[i] && !onY.span[i]) continue;
    for (const [property, on] of sides) {
      if (on.value[i] === on.value[i] && !on.span[i]) continue;
      count += 1;
      if (left.length >= MOST_NOT_PLOTTED) continue;
      const m = materials[i];
      const drawn = drawable(m, property, axes.log, axes.textbook);
      left.push({ material: m, property, found: drawn.found, why: drawn.why });
    }
  }
  return { left, count };
}

// The plot's own drawing space, in pixels from its lower left corner, and back.
function drawingSpace(log, xDomain, yDomain) {
  const to = log ? Math.log10 : (v) => v;
  const from = log ? (v) => Math.pow(10, v) : (v) => v;
  const [u0, u1] = xDomain.map(to);
  const [v0, v1] = yDomain.map(to);
  return {
    in: (x, y) => [((to(x) - u0) / (u1 - u0)) * WIDTH, ((to(y) - v0) / (v1 - v0)) * HEIGHT],
    u: (x) => ((to(x) - u0) / (u1 - u0)) * WIDTH,
    v: (y) => ((to(y) - v0) / (v1 - v0)) * HEIGHT,
    out: (u, v) => [from(u0 + (u / WIDTH) * (u1 - u0)), from(v0 + (v / HEIGHT) * (v1 - v0))],
  };
}

function familyBubbles(points, space) {
  const families = new Map();
  for (const p of points) {
    if (p.family === 'unassigned') continue;
    if (!families.has(p.family)) families.set(p.family, []);
    families.get(p.family).push(space.in(p.x, p.y));
  }
  return bubblesAround(families, space, (members) => groups(members, BUBBLE_REACH));
}

// Many materials: each family's bubble wraps the middles of the cells it fills (at most half
// a cell from its materials), one bubble for a family that fills many cells.
const MOST_GROUPED_CELLS = 600;
function cellBubbles(cells, space) {
  const families = new Map();
  for (const c of cells) {
    const family = FAMILIES[c.family].key;
    if (family === 'unassigned') continue;
    if (!families.has(family)) families.set(family, []);
    families.get(family).push([c.u, c.v]);
  }
  return bubblesAround(families, space,
    (members) => (members.length > MOST_GROUPED_CELLS ? [members] : groups(members, BUBBLE_REACH)));
}

function bubblesAround(families, space, grouped) {
  const outline = [];
  const names = [];
  for (const [family, members] of families) {
    // The largest group first: the family's name goes on its bubble.
    grouped(members).forEach((group, k) => {
      const ring = bubble(group, BUBBLE_PADDING);
      let top = ring[0];
      ring.forEach(([u, v], order) => {
        if (v > top[1]) top = [u, v];
        const [x, y] = space.out(u, v);
        if (Number.isFinite(x) && Number.isFinite(y)) outline.push({ family, bubble: `${family} ${k}`, order, x, y });
      });
      if (k > 0) return;
      const [x, y] = space.out(top[0], top[1]);
      if (Number.isFinite(x) && Number.isFinite(y)) names.push({ family, name: familyNamed(family).label, x, y });
    });
  }
  return { outline, names };
}

// The chart's definition. `plot` holds the domains and the family bubbles; with many
// materials (`plot.many`) the points are not given to the chart: they are drawn on a canvas
// beneath it (drawCells), and the chart draws the axes, bubbles, line and names over them.
function chartDefinition(axes, points, pinned, merit, level, plot) {
  const scaleType = axes.log ? 'log' : 'linear';
  const { xDomain, yDomain, many, bubbles } = plot;
  const xAxis = axisOf(xDomain, axes.log);
  const yAxis = axisOf(yDomain, axes.log);
  const titled = (property, factor) => {
    const name = property.compound ? `${property.label}, ${property.symbol}` : property.label;
    return `${name} (${factor ? `${factor} ` : ''}${unitOf(property, axes.textbook)})`;
  };
  const x = {
    field: 'x', type: 'quantitative', title: titled(axes.x, xAxis.factor),
    scale: { type: scaleType, domain: xDomain, nice: false, ...(axes.log ? {} : { zero: false }) }, axis: xAxis.axis,
  };
  const y = {
    field: 'y', type: 'quantitative', title: titled(axes.y, yAxis.factor),
    scale: { type: scaleType, domain: yDomain, nice: false, ...(axes.log ? {} : { zero: false }) }, axis: yAxis.axis,
  };
  const colour = {
    field: 'family', type: 'nominal', legend: null,
    scale: { domain: FAMILIES.map((f) => f.key), range: FAMILIES.map((f) => f.color) },
  };
  const shown = many ? [] : points;
  const layers = [];
  layers.push({
    name: 'envelopes',
    data: { values: bubbles.outline },
    mark: { type: 'line', strokeWidth: 1.2, strokeOpacity: 0.75, clip: true, tooltip: false, aria: false },
    encoding: { x, y, color: colour, detail: { field: 'bubble' }, order: { field: 'order', type: 'quantitative' } },
  });
  if (!many) {
    const span = { type: 'rule', strokeWidth: 2, opacity: 0.5, aria: false };
    layers.push({
      name: 'xspans', transform: [{ filter: 'datum.x1 < datum.x2' }], mark: span,
      encoding: { x: { ...x, field: 'x1' }, x2: { field: 'x2' }, y, color: colour },
    });
    layers.push({
      name: 'yspans', transform: [{ filter: 'datum.y1 < datum.y2' }], mark: span,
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
      mark: { type: 'line', clip: true, tooltip: false, aria: false, ...mark },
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
    { field: 'xText', type: 'nominal', title: axisTitle(axes.x, axes.textbook) },
    { field: 'yText', type: 'nominal', title: axisTitle(axes.y, axes.textbook) },
  ]).concat(merit && !many ? [{ field: 'merit', type: 'quantitative', title: merit.name, format: '.3~g' }] : []);
  layers.push({
    name: 'points',
    mark: { type: 'point', filled: true, cursor: 'pointer', ...(many ? {} : { size: 40 }) },
    encoding: {
      x, y, color: colour, tooltip,
      opacity: { condition: { test: 'datum.span', value: 0.45 }, value: many ? 0.7 : 0.9 },
    },
  });
  layers.push({
    name: 'pinned',
    data: { values: pinned },
    // An empty mark that a screen reader is told of would have nothing to say.
    mark: { type: 'point', shape: 'diamond', size: 220, filled: false, strokeWidth: 2.5, color: '#000', clip: true, aria: pinned.length > 0 },
    encoding: { x, y, tooltip: [{ field: 'name', type: 'nominal', title: 'Compared' }] },
  });
  // The names last, each kept clear of the points and of the names placed before it (the
  // compared materials' first); a name with no free place is hidden, and its point's tooltip
  // and the table still give it.
  layers.push({
    name: 'pinnedlabels',
    data: { values: pinned },
    mark: { type: 'text', fontSize: 11, fontWeight: 'bold', color: '#000', aria: false },
    encoding: { x, y, text: { field: 'name', type: 'nominal' } },
  });
  if (!many && points.length <= MOST_LABELLED_POINTS) {
    layers.push({
      name: 'labels',
      mark: { type: 'text', fontSize: 10, color: '#222', aria: false },
      encoding: { x, y, text: { field: 'name', type: 'nominal' } },
    });
  }
  layers.push({
    name: 'familylabels',
    data: { values: bubbles.names },
    mark: { type: 'text', fontSize: 11, fontStyle: 'italic', aria: false },
    encoding: { x, y, text: { field: 'name', type: 'nominal' }, color: colour },
  });
  // The material whose row has the focus or the pointer in the table.
  const markedFrom = many ? { data: { name: 'markedpoint', values: [] } } : { transform: [{ filter: 'datum.name === markedName' }] };
  layers.push({
    name: 'marked',
    ...markedFrom,
    mark: { type: 'point', size: 320, strokeWidth: 3, filled: false, color: '#000', aria: false, tooltip: false },
    encoding: { x, y },
  });
  layers.push({
    name: 'markedlabel',
    ...markedFrom,
    mark: { type: 'text', fontSize: 12, fontWeight: 'bold', dy: -16, color: '#000', aria: false },
    encoding: { x, y, text: { field: 'name', type: 'nominal' } },
  });
  const familiesDrawn = plot.families.map((f) => familyNamed(f).label);
  return {
    $schema: 'https://vega.github.io/schema/vega-lite/v6.json',
    title: `${axes.y.label} against ${inText(axes.x.label)}`,
    description: `Chart of ${inText(axes.y.label)} against ${inText(axes.x.label)}, ${axes.log ? 'log' : 'linear'} scales: ` +
      `${plot.count} materials, in ${familiesDrawn.length} families (${familiesDrawn.join(', ')}) each in its own colour and bubble. ` +
      'The table of the materials that pass holds the same values.',
    width: WIDTH,
    height: HEIGHT,
    params: [{ name: 'meritLevel', value: level }, { name: 'markedName', value: '' }],
    data: {
      values: shown.map((p) => {
        const value = merit && !many ? lineValue(p.material, merit) : NaN;
        const ranked = Number.isFinite(value) && value > 0 ? rankedFromLine(value, merit) : NaN;
        return {
          name: p.name, family: p.family, familyLabel: familyNamed(p.family).label,
          x: p.x, y: p.y, x1: p.x1, x2: p.x2, y1: p.y1, y2: p.y2, span: p.span,
          xText: p.xText, yText: p.yText, count: p.count,
          merit: Number.isFinite(ranked) ? ranked : null,
        };
      }),
    },
    layer: layers,
    // With many materials the canvas of points shows through the chart's background.
    ...(many ? { background: null } : {}),
    config: { font: 'Liberation Sans, Arial, Helvetica, sans-serif', view: { stroke: '#888' } },
  };
}

const ANCHORS = ['right', 'left', 'top', 'bottom', 'top-right', 'bottom-right', 'top-left', 'bottom-left'];

// What Vega-Lite leaves to Vega, added to the Vega chart that it compiles. The bubbles are
// filled and closed. The label transform places each name beside its point, away from the
// points and from the names placed before, and hides a name with no free place (opacity 0).
// Dragging the merit line: while the pointer that went down on the line moves, the line
// passes through the pointer, Y^a/X taken at the pointer's place.
// A mark with no items cannot be avoided (the label transform fails on it): only marks that
// hold something are named.
function patchChart(vegaChart, merit, filled) {
  const placed = (filled.has('points') ? ['points_marks'] : []).concat(filled.has('pinned') ? ['pinned_marks'] : []);
  // A compared material's name may go a little further from its point to find a free place.
  const labelled = (avoid, far) => [{
    type: 'label', size: { signal: '[width, height]' }, avoidMarks: avoid.slice(),
    anchor: far ? ANCHORS.concat(ANCHORS, ANCHORS) : ANCHORS,
    offset: far ? ANCHORS.map(() => 6).concat(ANCHORS.map(() => 14), ANCHORS.map(() => 24)) : [4],
  }];
  const visit = (marks) => {
    for (const mark of marks || []) {
      if (mark.name === 'envelopes_marks') {
        const update = mark.encode.update;
        update.fill = update.stroke;
        update.fillOpacity = { value: 0.16 };
        update.interpolate = { value: 'linear-closed' };
      } else if (['pinnedlabels_marks', 'labels_marks', 'familylabels_marks'].includes(mark.name)) {
        mark.transform = labelled(placed, mark.name === 'pinnedlabels_marks');
        if (filled.has(mark.name.replace(/_marks$/, ''))) placed.push(mark.name);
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

// The list as last drawn: a redraw that leaves it the same leaves its rows alone.
let notPlottedShown = null;
function fillNotPlotted({ left, count }) {
  const body = byId('not-plotted').tBodies[0];
  const shown = `${count}\n${left.map((e) => `${e.material.index} ${e.property.key} ${e.found} ${e.why}`).join('\n')}`;
  if (shown === notPlottedShown) return;
  notPlottedShown = shown;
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
  byId('not-plotted').hidden = count === 0;
  byId('not-plotted-none').hidden = count !== 0;
  byId('not-plotted-more').textContent = count > MOST_NOT_PLOTTED
    ? `${count} in all; the first ${MOST_NOT_PLOTTED} are listed.` : '';
}

// Many materials: each cell a disc of its family's colour, its area growing with the square
// root of how many it holds, as a sqrt size scale from 8 to 160 square pixels would draw it.
function drawCells(canvas, cells, most) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(WIDTH * ratio);
  canvas.height = Math.round(HEIGHT * ratio);
  const context = canvas.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.clearRect(0, 0, WIDTH, HEIGHT);
  context.globalAlpha = 0.7;
  for (let f = 0; f < FAMILIES.length; ++f) {
    context.fillStyle = FAMILIES[f].color;
    context.beginPath();
    for (const c of cells) {
      if (c.family !== f) continue;
      const radius = Math.sqrt((8 + 152 * Math.sqrt(c.count / most)) / Math.PI);
      context.moveTo(c.u + radius, HEIGHT - c.v);
      context.arc(c.u, HEIGHT - c.v, radius, 0, 2 * Math.PI);
    }
    context.fill();
  }
}

// Up to a few thousand materials on the canvas: each its own disc and the bars of its span;
// a disc that would fall on the very pixel of one of its family's already drawn is left out.
function drawPoints(canvas, points, space) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(WIDTH * ratio);
  canvas.height = Math.round(HEIGHT * ratio);
  const context = canvas.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  context.clearRect(0, 0, WIDTH, HEIGHT);
  const radius = Math.sqrt(40 / Math.PI);
  const taken = new Set();
  const colours = new Map(FAMILIES.map((f) => [f.key, f.color]));
  context.lineWidth = 2;
  for (const p of points) {
    if (!p.span) continue;
    context.globalAlpha = 0.5;
    context.strokeStyle = colours.get(p.family);
    const [u1, v1] = space.in(p.x1, p.y);
    const [u2] = space.in(p.x2, p.y);
    const [, w1] = space.in(p.x, p.y1);
    const [, w2] = space.in(p.x, p.y2);
    const [u, v] = space.in(p.x, p.y);
    context.beginPath();
    if (u1 < u2) {
      context.moveTo(u1, HEIGHT - v1);
      context.lineTo(u2, HEIGHT - v1);
    }
    if (w1 < w2) {
      context.moveTo(u, HEIGHT - w1);
      context.lineTo(u, HEIGHT - w2);
    }
    context.stroke();
  }
  for (const p of points) {
    const [u, v] = space.in(p.x, p.y);
    const pixel = `${p.family} ${Math.round(u)} ${Math.round(v)}`;
    if (taken.has(pixel)) continue;
    taken.add(pixel);
    context.globalAlpha = p.span ? 0.45 : 0.9;
    context.fillStyle = colours.get(p.family);
    context.beginPath();
    context.arc(u, HEIGHT - v, radius, 0, 2 * Math.PI);
    context.fill();
  }
}

function createChart(materials, columns, onPointClicked) {
  const state = { view: null, draws: 0, generation: 0, merit: null, marked: '', cells: null };
  const plotted = createPlotted(materials, columns);
  const indexByName = new Map();
  materials.forEach((m, i) => { if (!indexByName.has(m.name)) indexByName.set(m.name, i); });

  // The index value box shows the index as ranked: X/Y^a when low is best.
  const showValue = (level) => formatted(state.merit ? rankedFromLine(level, state.merit) : level);

  // The line starts through the middle of the materials; the slider moves it over all of them.
  function setLevelRange(values) {
    const slider = byId('merit-level');
    const field = byId('merit-value');
    slider.disabled = field.disabled = values.length === 0;
    if (!values.length) return 1;
    let least = Infinity;
    let most = -Infinity;
    for (const v of values) {
      if (v < least) least = v;
      if (v > most) most = v;
    }
    const lowEnd = Math.log10(least) - 0.5;
    const highEnd = Math.log10(most) + 0.5;
    slider.min = String(lowEnd);
    slider.max = String(highEnd);
    slider.step = String((highEnd - lowEnd) / LEVEL_STEPS);
    const middle = nthSmallest(values, Math.floor(values.length / 2));
    slider.value = String(Math.log10(middle));
    field.value = showValue(middle);
    return middle;
  }

  function showLevel(level) {
    if (!Number.isFinite(level) || level <= 0) return;
    byId('merit-level').value = String(Math.log10(level));
    byId('merit-value').value = showValue(level);
  }

  function moveLine(level) {
    if (state.view && Number.isFinite(level) && level > 0) state.view.signal('meritLevel', level).runAsync();
  }

  // The line through an index value typed as the ranking gives it.
  function moveLineToRanked(value) {
    if (!state.merit || !Number.isFinite(value) || value <= 0) return;
    const level = rankedFromLine(value, state.merit);
    byId('merit-level').value = String(Math.log10(level));
    moveLine(level);
  }

  function moveLineToSlider(logLevel) {
    const level = Math.pow(10, logLevel);
    byId('merit-value').value = showValue(level);
    moveLine(level);
  }

  // Y^a/X of the plotted materials drawn as points (not spans), as a Float64Array.
  function levelValues(indices, onX, onY, merit) {
    const values = new Float64Array(indices.length);
    let count = 0;
    if (merit) {
      const xs = columns.numbers.get(merit.x.key);
      const ys = columns.numbers.get(merit.y.key);
      const xFactor = shownUnits(merit.x, merit.textbook).factor;
      const yFactor = shownUnits(merit.y, merit.textbook).factor;
      for (const i of indices) {
        if (onX.span[i] || onY.span[i]) continue;
        const x = xs[i] / xFactor;
        const y = ys[i] / yFactor;
        if (!(x > 0) || !(y >= 0)) continue;
        const v = Math.pow(y, merit.exponent) / x;
        if (Number.isFinite(v) && v > 0) values[count++] = v;
      }
    }
    return values.subarray(0, count);
  }

  // With many materials the marked one has a data set of its own in the chart.
  function markedPoints(name) {
    const i = indexByName.get(name);
    if (!state.cells || i === undefined) return [];
    const { onX, onY } = state.cells;
    return onX.value[i] === onX.value[i] && onY.value[i] === onY.value[i]
      ? [{ name, x: onX.value[i], y: onY.value[i] }] : [];
  }

  function mark(name) {
    state.marked = name;
    if (!state.view) return;
    if (state.cells) state.view.data('markedpoint', markedPoints(name)).runAsync();
    else state.view.signal('markedName', name).runAsync();
  }

  // The mark on the canvas beneath the chart nearest the pointer, within a few pixels; with
  // `single`, only a mark of one material.
  function markAt(canvas, event, single) {
    if (!state.cells) return null;
    const box = canvas.getBoundingClientRect();
    const u = ((event.clientX - box.left) / box.width) * WIDTH;
    const v = HEIGHT - ((event.clientY - box.top) / box.height) * HEIGHT;
    let best = null;
    for (const c of state.cells.cells) {
      const d = (c.u - u) ** 2 + (c.v - v) ** 2;
      if ((!single || c.index >= 0) && d <= 36 && (!best || d < best.d)) best = { d, c };
    }
    return best ? best.c : null;
  }

  // A click on the canvas: the material of a mark that holds one.
  function cellClicked(canvas, event) {
    const c = markAt(canvas, event, true);
    if (c) onPointClicked(materials[c.index].name);
  }

  // The pointer over a mark on the canvas tells what it holds, as the chart's own tooltips do.
  function showTip(canvas, event, axes) {
    let tip = byId('points-tooltip');
    const c = markAt(canvas, event, false);
    if (!c) {
      if (tip) tip.classList.remove('visible');
      return;
    }
    if (!tip) {
      tip = element('div');
      tip.id = 'points-tooltip';
      tip.setAttribute('aria-hidden', 'true');
      document.body.appendChild(tip);
    }
    const rows = [];
    if (c.index >= 0) {
      const m = materials[c.index];
      rows.push(['Material', m.name], ['Family', familyNamed(m.family).label]);
      rows.push([axisTitle(axes.x, axes.textbook), drawable(m, axes.x, axes.log, axes.textbook).found]);
      rows.push([axisTitle(axes.y, axes.textbook), drawable(m, axes.y, axes.log, axes.textbook).found]);
    } else {
      rows.push(['Material', `${c.count} materials`], ['Family', FAMILIES[c.family].label]);
    }
    const table = element('table');
    for (const [key, value] of rows) {
      const row = element('tr');
      row.append(element('td', key, 'key'), element('td', value, 'value'));
      table.appendChild(row);
    }
    tip.replaceChildren(table);
    tip.style.left = `${event.clientX + 10}px`;
    tip.style.top = `${event.clientY + 10}px`;
    tip.classList.add('visible');
  }

  // `passing`: the materials that pass, and `indices` their places in the data.
  async function draw(view, passing, indices, merit, pinnedMaterials) {
    const axes = { x: propertyNamed(view.x), y: propertyNamed(view.y), log: view.log, textbook: view.textbook };
    state.merit = merit;
    const tip = byId('points-tooltip');
    if (tip) tip.classList.remove('visible');
    const onX = plotted.drawn(axes.x, axes.log, axes.textbook);
    const onY = plotted.drawn(axes.y, axes.log, axes.textbook);
    const shown = plotted.plottedOf(indices, onX, onY);
    const count = shown.indices.length;
    const many = count > MOST_SINGLE_POINTS;
    // Past the points that get names, the points go on a canvas beneath the chart.
    const onCanvas = count > MOST_LABELLED_POINTS;
    const points = many ? [] : plotPoints(materials, shown.indices, axes);
    const level = setLevelRange(levelValues(shown.indices, onX, onY, merit));
    fillNotPlotted(notPlotted(materials, indices, axes, onX, onY));
    const spans = shown.spans;
    byId('plotted-count').textContent =
      `${count} of ${passing.length} passing materials plotted` +
      (spans ? `, ${spans} of them as a span` : '') +
      (many ? '; so many that each mark stands for the materials of one family in a small cell of the chart (its size)' : '');
    const [x0, x1, y0, y1] = shown.ends;
    const xDomain = extent([x0], [x1], axes.log);
    const yDomain = extent([y0], [y1], axes.log);
    const space = drawingSpace(axes.log, xDomain, yDomain);
    let cells = null;
    let bubbles;
    if (many) {
      cells = plotted.cellsOf(shown, onX, onY, space, GRID, WIDTH, HEIGHT);
      bubbles = cellBubbles(cells.cells, space);
    } else {
      bubbles = familyBubbles(points, space);
      if (onCanvas) {
        cells = {
          cells: points.map((p) => {
            const [u, v] = space.in(p.x, p.y);
            return { u, v, index: p.material.index };
          }),
        };
      }
    }
    const familiesDrawn = new Uint8Array(FAMILIES.length);
    for (const i of shown.indices) familiesDrawn[columns.family[i]] = 1;
    const plot = {
      xDomain, yDomain, many: onCanvas, bubbles, count,
      families: FAMILIES.filter((f, k) => familiesDrawn[k]).map((f) => f.key),
    };
    const holder = byId('chart');
    const pinned = [];
    for (const m of pinnedMaterials) {
      const onX = drawable(m, axes.x, axes.log, axes.textbook);
      const onY = drawable(m, axes.y, axes.log, axes.textbook);
      if (onX.value !== undefined && onY.value !== undefined) pinned.push({ name: m.name, x: onX.value, y: onY.value });
    }
    document.body.dataset.chart = 'drawing';
    holder.dataset.points = String(count);
    holder.dataset.marks = String(many ? cells.cells.length : count);
    // The view may change again before the chart is drawn: only the latest drawing is shown.
    const generation = ++state.generation;
    let result = null;
    let content;
    const filled = new Set(pinned.length ? ['pinned', 'pinnedlabels'] : []);
    if (!onCanvas) filled.add('points');
    if (!onCanvas) filled.add('labels');
    let canvas = null;
    if (!count) {
      content = element('p', 'No material that passes has both of these properties as numbers.', 'hint');
    } else {
      content = element('div');
      try {
        let target = content;
        if (onCanvas) {
          // The points on a canvas beneath the chart, which draws the rest over them.
          content.className = 'plot-stack';
          canvas = element('canvas', null, 'points-canvas');
          canvas.setAttribute('aria-hidden', 'true');
          target = element('div');
          content.append(canvas, target);
          if (many) drawCells(canvas, cells.cells, cells.most);
          else drawPoints(canvas, points, space);
        }
        result = await vegaEmbed(target, chartDefinition(axes, points, pinned, merit, level, plot), {
          renderer: 'svg',
          actions: false,
          // Expressions are interpreted instead of compiled, so the page needs no eval.
          ast: true,
          defaultStyle: false,
          tooltip: { disableDefaultStyle: true },
          patch: (vegaChart) => patchChart(vegaChart, merit, filled),
        });
      } catch (error) {
        content = element('p', `The chart cannot be drawn: ${error.message}`, 'warning');
      }
    }
    const drawn = result ? result.view : null;
    if (generation !== state.generation) {
      if (drawn) drawn.finalize();
      return;
    }
    state.cells = onCanvas ? { ...cells, onX, onY } : null;
    if (drawn && canvas) {
      // The canvas lies where the chart's plot lies, in proportion if the chart is scaled.
      const svg = content.querySelector('svg');
      const [left, top] = drawn.origin();
      const total = [Number(svg.getAttribute('width')), Number(svg.getAttribute('height'))];
      canvas.style.left = `${(left / total[0]) * 100}%`;
      canvas.style.top = `${(top / total[1]) * 100}%`;
      canvas.style.width = `${(WIDTH / total[0]) * 100}%`;
      canvas.style.height = `${(HEIGHT / total[1]) * 100}%`;
      drawn.addEventListener('click', (event, item) => {
        if (!item || !item.mark || item.mark.name !== 'points_marks') cellClicked(canvas, event);
      });
      drawn.addEventListener('pointermove', (event, item) => {
        if (item && item.mark && item.mark.name === 'pinned_marks') showTip(canvas, { clientX: -1e9, clientY: -1e9 }, axes);
        else showTip(canvas, event, axes);
      });
      drawn.addEventListener('pointerout', () => showTip(canvas, { clientX: -1e9, clientY: -1e9 }, axes));
    }
    if (drawn) {
      drawn.addSignalListener('meritLevel', (name, value) => showLevel(value));
      drawn.addEventListener('click', (event, item) => {
        const name = item && item.datum && item.datum.name;
        if (item && item.mark && item.mark.name === 'points_marks' && name) onPointClicked(name);
      });
      if (state.marked && onCanvas) drawn.data('markedpoint', markedPoints(state.marked)).runAsync();
      else if (state.marked) drawn.signal('markedName', state.marked).runAsync();
    }
    if (state.view) state.view.finalize();
    state.view = drawn;
    holder.replaceChildren(content);
    state.draws += 1;
    document.body.dataset.draws = String(state.draws);
    document.body.dataset.chart = result || !count ? 'drawn' : 'failed';
  }

  function save(view) {
    if (!state.view) return;
    state.view.toSVG().then((drawing) => {
      let svg = drawing;
      const canvas = byId('chart').querySelector('canvas');
      if (state.cells && canvas) {
        // The points on the canvas go into the saved chart as its lowest layer, a picture.
        const [left, top] = state.view.origin();
        const picture = `<image x="${left}" y="${top}" width="${WIDTH}" height="${HEIGHT}" href="${canvas.toDataURL('image/png')}"/>`;
        const open = svg.indexOf('>', svg.indexOf('<svg')) + 1;
        svg = svg.slice(0, open) + picture + svg.slice(open);
      }
      const link = element('a');
      link.href = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
      link.download = `${view.y}-against-${view.x}.svg`;
      document.body.appendChild(link);
      link.click();
      link.remove();
    });
  }

  return { draw, save, mark, moveLineToRanked, moveLineToSlider };
}

module.exports = { createChart, MOST_SINGLE_POINTS };
