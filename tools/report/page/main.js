// The materials report's own script: it reads the view from the page's address, and each
// change of a control changes the view, which the address, the table, the ranking, the
// comparison and the chart then show. The view is the one state; the parts only draw it.
'use strict';

const { byId, element } = require('dom');
const { ALL, readMaterials, columnsOf } = require('properties');
const { axisTitle } = require('labels');
const { NAMED_INDICES, indexText, namedIndexOf, meritOf } = require('indices');
const { defaultView, viewFromAddress, addressOf, MOST_PINNED } = require('view');
const { screened } = require('screen');
const { createTable } = require('table');
const { fillRanking } = require('ranking');
const { fillCompare } = require('compare');
const { createLegend } = require('legend');
const { createLimits } = require('limits');
const { createChart } = require('chart');
const { describeScreen, describeView } = require('summary');
const { typedNumber, plainText } = require('format');

const report = JSON.parse(byId('materials-data').textContent);
const materials = readMaterials(report);
const columns = columnsOf(materials);
const byName = new Map();
for (const m of materials) if (!byName.has(m.name)) byName.set(m.name, m);

let view = defaultView();
let addressShown = '';
let lastScreen = null;
// An exponent of one's own stays open to change, whatever named index it equals.
let ownIndex = false;

function showViewInAddress() {
  addressShown = addressOf(view);
  if (location.hash !== addressShown) history.replaceState(null, '', addressShown);
}

function showAddressProblems(problems) {
  const box = byId('address-problems');
  const list = element('ul');
  for (const text of problems) list.appendChild(element('li', text));
  box.replaceChildren(element('p', 'The address asks for what this page cannot show:'), list);
  box.hidden = problems.length === 0;
}

function readAddress() {
  const { view: next, problems } = viewFromAddress(location.hash, (name) => byName.has(name));
  view = next;
  ownIndex = false;
  showAddressProblems(problems);
  limits.showValues(view);
}

// ---- Controls that draw the view ----

function fillChoices() {
  for (const id of ['x-property', 'y-property']) {
    const choice = byId(id);
    for (const p of ALL) {
      const option = element('option');
      option.value = p.key;
      choice.appendChild(option);
    }
  }
  const index = byId('merit-index');
  const none = element('option', 'None');
  none.value = 'none';
  index.appendChild(none);
  NAMED_INDICES.forEach((named, i) => {
    const option = element('option', indexText(named));
    option.value = String(i);
    index.appendChild(option);
  });
  const own = element('option', 'Your own on the axes chosen: exponent a and best beside');
  own.value = 'own';
  index.appendChild(own);
}

function showControls(screen, merit) {
  for (const id of ['x-property', 'y-property']) {
    for (const option of byId(id).options) option.textContent = axisTitle(ALL.find((p) => p.key === option.value), view.textbook);
  }
  byId('x-property').value = view.x;
  byId('y-property').value = view.y;
  byId('log-scales').checked = view.log;
  byId('filter').value = view.q;
  byId('all-fields').checked = view.allFields;
  byId('textbook-units').checked = view.textbook;
  const named = namedIndexOf(view);
  byId('merit-index').value = view.exponent === null ? 'none' : ownIndex || named < 0 ? 'own' : String(named);
  const exponent = byId('merit-exponent');
  if (view.exponent !== null) exponent.value = plainText(view.exponent);
  const own = byId('merit-index').value === 'own';
  exponent.disabled = !own;
  byId('merit-best').value = view.low ? 'low' : 'high';
  byId('merit-best').disabled = !own;
  legend.show(view.families);
  limits.show(view, screen);
  byId('screen-count').textContent = describeScreen(screen, view, materials.length);
  byId('chart-screen').textContent = byId('screen-count').textContent;
  byId('view-text').textContent = describeView(view, merit);
}

// Every change draws at once: from here until the chart and the ranking show it, the body
// says data-chart="drawing", then "drawn" (or "failed").
function refresh({ table = true } = {}) {
  document.body.dataset.chart = 'drawing';
  showViewInAddress();
  // The changes that leave the table as it is (axes, scales, index, pins) leave the
  // screening as it is too.
  const screen = table || !lastScreen ? screened(materials, view, columns) : lastScreen;
  lastScreen = screen;
  const merit = meritOf(view);
  showControls(screen, merit);
  if (table) tableView.fill(view, screen.passing);
  fillRanking(materials, screen, merit, columns);
  fillCompare(view, view.pins.map((name) => byName.get(name)), merit, togglePin);
  chart.draw(view, screen.passing, screen.indices, merit, view.pins.map((name) => byName.get(name)));
}

// A limit or the filter as it is typed: the page redraws at once, at every size.
const refreshSoon = () => refresh();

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
  tableView.showPins(view.pins);
  return true;
}

const chart = createChart(materials, columns, (name) => {
  if (byName.has(name)) togglePin(name);
});
const tableView = createTable(materials, columns, {
  togglePin,
  mark: (name) => chart.mark(name),
  sortBy: (sort) => {
    view.sort = sort;
    showViewInAddress();
    tableView.fill(view, lastScreen.passing);
  },
});
const legend = createLegend(materials, (families) => {
  view.families = families;
  refresh();
});
const limits = createLimits((key, value, now) => {
  if (value === null) view.limits.delete(key);
  else view.limits.set(key, value);
  if (now) refreshSoon();
});

function start() {
  let summary = `${materials.length} materials from ${report.source}, written ${report.written}.`;
  summary += report.families
    ? ` Families from ${report.families}.`
    : ' No families file (VELSTROM-families.csv beside the data file): every material is unassigned.';
  byId('summary').textContent = summary;
  // The tool says which materials a page holds when it cannot hold them all.
  if (report.selection) {
    byId('left-out').textContent = report.selection;
    byId('left-out').hidden = false;
  }
  fillChoices();
  readAddress();

  byId('filter').addEventListener('input', (event) => {
    view.q = event.target.value;
    refreshSoon();
  });
  byId('all-fields').addEventListener('change', (event) => {
    view.allFields = event.target.checked;
    refresh();
  });
  byId('textbook-units').addEventListener('change', (event) => {
    view.textbook = event.target.checked;
    limits.showValues(view);
    refresh();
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
    ownIndex = value === 'own';
    if (value === 'none') {
      view.exponent = null;
    } else if (value === 'own') {
      const a = typedNumber(byId('merit-exponent').value);
      view.exponent = Number.isFinite(a) && a !== 0 ? a : 1;
      view.low = byId('merit-best').value === 'low';
    } else {
      const named = NAMED_INDICES[Number(value)];
      view.x = named.x;
      view.y = named.y;
      view.exponent = named.exponent;
      view.low = Boolean(named.low);
    }
    refresh({ table: false });
  });
  byId('merit-exponent').addEventListener('change', (event) => {
    const a = typedNumber(event.target.value);
    if (Number.isFinite(a) && a !== 0) {
      view.exponent = a;
      refresh({ table: false });
    }
  });
  byId('merit-best').addEventListener('change', (event) => {
    view.low = event.target.value === 'low';
    refresh({ table: false });
  });
  byId('merit-level').addEventListener('input', (event) => chart.moveLineToSlider(Number(event.target.value)));
  byId('merit-value').addEventListener('change', (event) => chart.moveLineToRanked(typedNumber(event.target.value)));
  byId('clear-limits').addEventListener('click', () => {
    view.limits.clear();
    limits.showValues(view);
    refresh();
  });
  byId('save-chart').addEventListener('click', () => chart.save(view));
  for (const form of document.querySelectorAll('form')) {
    form.addEventListener('submit', (event) => event.preventDefault());
  }
  // An address typed or pasted, or the browser's Back: its view is shown.
  window.addEventListener('hashchange', () => {
    if (location.hash === addressShown) return;
    readAddress();
    refresh();
  });
  refresh();
}

start();
